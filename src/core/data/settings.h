#pragma once

#include <QString>
#include <QVariant>

// Values left to configuration (university data, operator codes, gateways,
// servers, mail): one INI file, solvarenta.ini in the program folder. Secrets
// live here too, never in the code; readers must not log them.
class Settings {
public:
    // Reads programFolder()/solvarenta.ini; a missing file gives the defaults.
    static QString text(const QString& key, const QString& defaultValue = {});
    static int number(const QString& key, int defaultValue = 0);
    static void setText(const QString& key, const QString& value);
    static QString filePath();
};
