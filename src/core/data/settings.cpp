#include "core/data/settings.h"

#include "core/util/program_folder.h"

#include <QSettings>

QString Settings::filePath()
{
    return programFolder() + QStringLiteral("solvarenta.ini");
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
    const int v = s.value(key).toInt(&ok);
    return ok ? v : defaultValue;
}

void Settings::setText(const QString& key, const QString& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(key, value);
}
