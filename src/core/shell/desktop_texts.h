#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The desktop's rules that do not need a window.

// Tiles are larger on a screen wider than 1199 pixels.
struct TileMetrics {
    int size;
    int gap;
    int fontSize;
};
TileMetrics tileMetrics(int screenWidth);

// "Hasło wygaśnie za N dni." ("dzień." for one), N whole days from now.
QString expiryLine(const QDateTime& now, const QDateTime& expiry);
// "O. logowanie: 5 marca 2025 r. 14:07"
QString lastLoginLine(const QDateTime& lastLogin);
// "Wersja: ...\nSerwer: ...\nBaza: ..."
QString versionBlock(const QString& edition, const QString& server, const QString& database);

// The years of the year pickers: the old fixed 2005..2015, then 2019 through
// next year.
QStringList yearPickerItems(int currentYear);

// The colours of the tiles, in order, as RGB.
const QList<unsigned>& tileColours();
