/*
 * Prints one student's event history or change log as tab-separated text or JSON lines, after
 * checking that exactly one positive student number remains once --changes is removed.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/register/history.h"

#include <QJsonDocument>
#include <QJsonObject>

// history ID [--changes]: the student's event history, newest first, or
// with --changes the change log of "Historia zmian", oldest first.
int commandHistory(CliContext& context)
{
    QStringList args = context.args;
    const bool changes = args.removeAll(QStringLiteral("--changes")) > 0;
    bool ok = false;
    // Any count other than one argument leaves ok false. history 0 or a negative number parses but
    // fails id <= 0. Both cases exit with 2 before the database is opened.
    const qint64 id = args.size() == 1 ? args[0].toLongLong(&ok) : 0;
    if (!ok || id <= 0) {
        err() << "Użycie: history ID [--changes]\n";
        return 2;
    }
    auto db = context.openDatabase();
    // Changes are stamped with the date only and events with date and time, in both output modes.
    const auto stamp = [](const QDateTime& d, bool withTime) {
        return d.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    };
    if (changes) {
        for (const HistoryChange& c : studentChanges(*db, id)) {
            // In text mode the reason column is added only when it is non-empty, so such lines
            // have three fields instead of four.
            if (context.json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("data"), stamp(c.data, false)},
                                                   {QStringLiteral("kto"), c.kto},
                                                   {QStringLiteral("co"), c.co},
                                                   {QStringLiteral("powod"), c.powod}})
                             .toJson(QJsonDocument::Compact)
                      << "\n";
            else
                out() << stamp(c.data, false) << "\t" << c.kto << "\t" << c.co << (c.powod.isEmpty() ? QString() : QStringLiteral("\t") + c.powod)
                      << "\n";
        }
        return 0;
    }
    for (const HistoryEvent& e : studentEvents(*db, id)) {
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("data"), stamp(e.data, true)},
                                               {QStringLiteral("zdarzenie"), e.zdarzenie},
                                               {QStringLiteral("kto"), e.kto}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << stamp(e.data, true) << "\t" << e.kto << "\t" << e.zdarzenie << "\n";
    }
    return 0;
}
