/*
 * Counts the rows of a fixed list of tables in the opened database. It prints them with the data
 * source and the schema version, either as one compact JSON object or as aligned text lines. A
 * table that does not exist counts as 0, so no count query runs against it.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/data/schema.h"

#include <QJsonDocument>
#include <QJsonObject>

int commandInfo(CliContext& context)
{
    auto db = context.openDatabase();
    static const char* const tables[] = {"studenci", "obciazenia", "wplaty", "faktury", "platnicy", "plany",
                                         "specjalnosci", "procenty", "historia", "errorLog"};
    QJsonObject counts;
    for (const char* table : tables) {
        const QString name = QString::fromLatin1(table);
        counts.insert(name, db->tableExists(name) ? db->scalar(QStringLiteral("select count(*) from ") + name).toLongLong() : 0);
    }
    if (context.json) {
        QJsonObject all{{QStringLiteral("database"), db->settings().dataSource},
                        {QStringLiteral("schema"), schemaVersion(*db)},
                        {QStringLiteral("tables"), counts}};
        out() << QJsonDocument(all).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    out() << "Baza: " << db->settings().dataSource << " (schemat " << schemaVersion(*db) << ")\n";
    // The text lines walk the array, not the JSON object, so rows keep the array's order; a
    // QJsonObject iterates its keys in sorted order.
    for (const char* table : tables)
        out() << QString::fromLatin1(table).leftJustified(16) << counts.value(QString::fromLatin1(table)).toInteger() << "\n";
    return 0;
}
