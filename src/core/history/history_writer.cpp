/*
 * Writes and reads a student's two history tables through Database. DodajHis adds a timestamped
 * row to `historia` and catches DbError itself, recording it in the log file and the error log.
 * Historia adds a row to `historiasolvarenta` dated by day only, and lets DbError reach its
 * caller. Both cut their texts to the HistoryWidths limits before binding them. The two readers
 * run the shared SQL constants with the `ids` parameter, and those queries set the order of the
 * results.
 */
#include "core/history/history_writer.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

// Each text is cut with left() to its column width, so an event of 300 characters is stored as its
// first 250.
void DodajHis(Database& db, const QString& who, const QString& zdarzenie, qint64 studentId)
{
    try {
        db.exec(QStringLiteral("insert into historia (idstudenta, data, zdarzenie, kto) values (:ids, :d, :z, :k)"),
                {{QStringLiteral("ids"), studentId},
                 {QStringLiteral("d"), Clock::now()},
                 {QStringLiteral("z"), zdarzenie.left(HistoryWidths::zdarzenie)},
                 {QStringLiteral("k"), who.left(HistoryWidths::kto)}});
    } catch (const DbError& e) {
        WriteLog(QStringLiteral("Nie zapisano zdarzenia w historii studenta %1: %2").arg(studentId).arg(e.fullText()));
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
    }
}

void Historia(Database& db, const QString& who, qint64 studentId, const QString& co, const QString& powod)
{
    // Uses Clock::today(), a date with no time, while DodajHis stores Clock::now().
    db.exec(QStringLiteral("insert into historiasolvarenta (ids, data, kto, co, powod) values (:ids, :d, :k, :co, :p)"),
            {{QStringLiteral("ids"), studentId},
             {QStringLiteral("d"), Clock::today()},
             {QStringLiteral("k"), who.left(HistoryWidths::kto)},
             {QStringLiteral("co"), co.left(HistoryWidths::co)},
             {QStringLiteral("p"), powod.left(HistoryWidths::powod)}});
}

QList<HistoryEvent> studentEvents(Database& db, qint64 studentId)
{
    // Events come back newest first, because of the `order by` in eventHistorySql.
    Query q(db, QString::fromLatin1(eventHistorySql));
    q.bind(QStringLiteral("ids"), studentId).exec();
    QList<HistoryEvent> out;
    while (q.next())
        out.append({q.dateTime(QStringLiteral("data")), q.text(QStringLiteral("zdarzenie")), q.text(QStringLiteral("kto"))});
    return out;
}

QList<HistoryChange> studentChanges(Database& db, qint64 studentId)
{
    // Changes come back oldest first. Rows with the same date are ordered by id.
    Query q(db, QString::fromLatin1(changeLogSql));
    q.bind(QStringLiteral("ids"), studentId).exec();
    QList<HistoryChange> out;
    while (q.next())
        out.append({q.dateTime(QStringLiteral("data")), q.text(QStringLiteral("kto")), q.text(QStringLiteral("co")),
                    q.text(QStringLiteral("powod"))});
    return out;
}
