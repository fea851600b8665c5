/*
 * Reads a password from standard input. On a terminal it shows two hidden prompts on stderr, and
 * the two typings must match. Otherwise the first line is taken as is.
 */
#include "cli/password_input.h"

#include "cli/cli_context.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
// One line of standard input without its line end.
std::optional<QString> readLine()
{
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    // End of input before any character means no input. A last line without a newline is still
    // returned.
    if (c == EOF && line.empty())
        return std::nullopt;
    // Drops a carriage return so that CRLF input gives the same password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// Echo stays off only while one line is typed, and is back on whatever happens.
std::optional<QString> readHidden(const char* prompt)
{
    err() << QString::fromUtf8(prompt) << Qt::flush;
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards input typed before the prompt appeared. When stdin is not a terminal,
        // tcgetattr fails and echo is not touched.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<QString> line = readLine();
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter key was not echoed, so this newline moves the cursor on.
    err() << "\n" << Qt::flush;
    return line;
}
}

std::optional<QString> readPassword()
{
    if (!isatty(STDIN_FILENO)) {
        std::optional<QString> line = readLine();
        if (!line)
            err() << "Nie podano hasła na standardowym wejściu.\n";
        return line;
    }
    const std::optional<QString> first = readHidden("Hasło: ");
    const std::optional<QString> second = first ? readHidden("Powtórz hasło: ") : std::nullopt;
    if (!first || !second) {
        err() << "Nie wpisano hasła.\n";
        return std::nullopt;
    }
    if (*first != *second) {
        err() << "Hasła się różnią.\n";
        return std::nullopt;
    }
    return first;
}
