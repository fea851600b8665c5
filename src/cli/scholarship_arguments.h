#pragma once

#include "cli/cli_context.h"
#include "cli/cli_options.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The scholarship commands' arguments: words, options with one or more
// values (--student 1 2 3), bare switches, and --json anywhere.
struct ScholarshipArguments {
    QStringList words;
    QMap<QString, QStringList> options;
    QStringList flags;

    bool parse(CliContext& context, const QStringList& valued, const QStringList& bare)
    {
        QString current;
        for (const QString& arg : context.args) {
            if (arg == QLatin1String("--json")) {
                context.json = true;
                current.clear();
            } else if (arg.startsWith(QLatin1String("--"))) {
                const QString name = arg.mid(2);
                current.clear();
                if (bare.contains(name))
                    flags << name;
                else if (valued.contains(name))
                    current = name, options[name];
                else
                    return false;
            } else if (!current.isEmpty()) {
                options[current] << arg;
                // Only the students are a list; any other option takes one value.
                if (current != QLatin1String("student"))
                    current.clear();
            } else {
                words << arg;
            }
        }
        for (const QStringList& values : options)
            if (values.isEmpty())
                return false;
        return true;
    }
    bool flag(const char* name) const { return flags.contains(QString::fromLatin1(name)); }
    bool has(const char* name) const { return options.contains(QString::fromLatin1(name)); }
    QString value(const char* name) const { return options.value(QString::fromLatin1(name)).value(0); }
    QStringList values(const char* name) const { return options.value(QString::fromLatin1(name)); }
};

// The Polish refusal on stderr; exit code 1.
inline int refusedWith(const QString& message)
{
    err() << message << "\n";
    return 1;
}

inline const QString cliWho = QStringLiteral("solvarenta-cli");

// One JSON object on one line.
inline void printJsonLine(const QJsonObject& o)
{
    out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
}
