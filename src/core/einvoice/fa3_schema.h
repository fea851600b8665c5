#pragma once

#include <QByteArray>
#include <QString>

// Checks a document against the official FA(3) schema, which the program
// carries with it; no network is used. Empty when valid, otherwise the
// schema's complaints (line and message).
QString validateFa3(const QByteArray& xml);
