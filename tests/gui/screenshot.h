#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves what a window shows when SOLVARENTA_SCREENSHOTS names a folder.
inline void screenshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("SOLVARENTA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
