#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes, or "<brak>" when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes the bytes as the whole file, making its folders.
void writeBytes(const QString& path, const QByteArray& bytes);
