/*
 * Reads and writes single INI values, opening a fresh QSettings on the chosen file for each call,
 * so every read sees the file as it is now.
 */
#include "core/data/settings.h"

#include "core/util/program_folder.h"

#include <QFileInfo>
#include <QSettings>

QString Settings::filePath()
{
    // A packaged install's read-only folder keeps its own file; what the
    // program stores goes to the user's folder instead.
    const QString beside = programFolder() + QStringLiteral("solvarenta.ini");
    if (QFileInfo::exists(beside) && QFileInfo(beside).isWritable())
        return beside;
    const QString own = writableFolder() + QStringLiteral("solvarenta.ini");
    // The beside file exists but cannot be written: the user's file wins once it exists, and until
    // then the read-only beside file is still read.
    return QFileInfo::exists(own) || !QFileInfo::exists(beside) ? own : beside;
}

QString Settings::text(const QString& key, const QString& defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key, defaultValue).toString();
}

int Settings::number(const QString& key, int defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    bool ok = false;
    // A missing key gives an invalid value, so ok stays false and the default is returned; text
    // that is not a number does the same.
    const int v = s.value(key).toInt(&ok);
    return ok ? v : defaultValue;
}

void Settings::setText(const QString& key, const QString& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(key, value);
}
