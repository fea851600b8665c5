#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The options of the debt-collection commands: switches without a value
// ("--no-pdf") and options with exactly one value ("--student 12"), the
// words before and between them kept in order.
struct CollectionArgs {
    QStringList words;
    QSet<QString> switches;
    QMap<QString, QString> values;
    QString problem; // Polish, empty when the arguments are usable

    bool has(const QString& name) const { return switches.contains(name) || values.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
};
CollectionArgs parseCollectionArgs(const QStringList& args, const QStringList& switches, const QStringList& valued);
