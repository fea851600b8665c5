/*
 * Records an error as a row of errorLog through the given database; a DbError from that insert is
 * caught and written, with the original message, to the log file instead.
 */
#include "core/data/error_log.h"

#include "core/data/database.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

void SaveErrorLog(Database& db, const QString& message, const QString& className, const QString& who)
{
    try {
        db.exec(QStringLiteral("insert into errorLog (eWho, eMessage, eData, eClass) values (:w, :m, :d, :c)"),
                {{QStringLiteral("w"), who}, {QStringLiteral("m"), message}, {QStringLiteral("d"), Clock::now()},
                 {QStringLiteral("c"), className}});
    } catch (const DbError& e) {
        WriteLog(QStringLiteral("Nie zapisano błędu w errorLog: ") + message + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
    }
}
