#pragma once

#include <QByteArray>
#include <QString>

// Windows-1250, the code page of Polish bank files, whatever the code page of
// the computer the program runs on.

// Every byte as its character; the five unassigned bytes become U+FFFD.
QString fromWindows1250(const QByteArray& bytes);

// The character's byte, or 0 for a character the code page cannot hold (and
// for NUL itself, which no text file carries).
char toWindows1250(QChar c);

// The text's bytes; empty with `bad` set to the first character the code
// page cannot hold (then the text cannot be written as it is).
QByteArray toWindows1250(const QString& text, QChar* bad = nullptr);
