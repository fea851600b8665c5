#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Options of a command: "--name value..." (the values up to the next
// option) and the words before the first option.
struct CliOptions {
    QStringList words;
    QMap<QString, QStringList> values;

    bool has(const QString& name) const { return values.contains(name); }
    // The option's single value; empty when it is absent.
    QString value(const QString& name) const { return values.value(name).value(0); }

    // Refuses (with a Polish message on stderr) an option not in `known` or
    // given without a value.
    static std::optional<CliOptions> parse(const QStringList& args, const QStringList& known);
};

// A key given on the command line: digits only, above zero.
std::optional<qint64> parseKey(const QString& text);
