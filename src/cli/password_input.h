#pragma once

#include <QString>
#include <optional>

// A password for the tool, never from its command line (where every user of
// the computer can read it in the process list): typed twice on the terminal
// without echo, or the first line of standard input when that is not a
// terminal (a script). Empty when it could not be read or the two typings
// differ; the reason is said on stderr.
std::optional<QString> readPassword();
