/*
 * Records each successful login as one row in a separate statistics database, together with the
 * public address reported by an echo service. record stamps the row with the current time and
 * hands it to the process-wide runner when one is set; otherwise write runs at once. write reads
 * the connection text, opens the database, creates the table where the dialect owns the schema,
 * and inserts the row. Any failure is written to the log instead of being thrown.
 */
#include "core/security/login_statistics.h"

#include "core/data/data_link.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/settings.h"
#include "core/security/http_client.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"

#include <QDir>

QString LoginStatistics::publicAddress()
{
    // An explicitly empty setting turns the look-up off, and the row then stores an empty address.
    const QString service = Settings::text(QStringLiteral("statystyki/adres_ip"), QStringLiteral("https://api.ipify.org"));
    if (service.isEmpty())
        return {};
    const HttpResult r = httpGet(QUrl(service), echoTimeoutMs);
    if (!r.ok)
        return QStringLiteral("błąd IP ") + r.error;
    // The answer is trimmed and cut to 100 characters, so an unexpected page of text stores at
    // most that much.
    return QString::fromUtf8(r.body).trimmed().left(100);
}

namespace {
LoginStatistics::Runner& runner()
{
    // A function-local static gives one runner for the whole process; an empty runner means record
    // writes directly.
    static LoginStatistics::Runner r;
    return r;
}
}

void LoginStatistics::setRunner(Runner r)
{
    runner() = std::move(r);
}

void LoginStatistics::record(const QString& who, const QString& system, qint64 idUser)
{
    const Row row{who, system, Clock::now(), idUser};
    if (runner())
        runner()(row);
    else
        write(row);
}

void LoginStatistics::write(const Row& row)
{
    try {
        const QString text = Settings::text(QStringLiteral("statystyki/polaczenie"),
                                            QStringLiteral("Provider=SQLite;Data Source=statystyki.db"));
        QString error;
        std::optional<ConnectionSettings> settings = parseDataLink(text, &error);
        if (!settings) {
            WriteLog(QStringLiteral("Statystyka logowań pominięta: ") + error);
            return;
        }
        // A relative SQLite file name is resolved against the program folder rather than the
        // working directory.
        if (settings->kind == ConnectionSettings::Kind::Sqlite && QDir::isRelativePath(settings->dataSource))
            settings->dataSource = programFolder() + settings->dataSource;
        // The address is fetched before the database is opened, so no connection is held open
        // during the echo wait.
        const QString address = publicAddress();
        auto db = Database::open(*settings);
        if (db->dialect().ownsSchema())
            db->exec(expandSchemaTypes(QStringLiteral("create table if not exists Statystyki_LogowaniePR (id $ID, "
                                                      "sKto $TEXT, system $TEXT, sData $DATE, ipAddress $TEXT, idUser $INT)"),
                                       db->dialect()));
        db->exec(QStringLiteral("insert into Statystyki_LogowaniePR (sKto, system, sData, ipAddress, idUser) "
                                "values (:k, :s, :d, :ip, :u)"),
                 {{QStringLiteral("k"), row.who},
                  {QStringLiteral("s"), row.system},
                  {QStringLiteral("d"), row.when},
                  {QStringLiteral("ip"), address},
                  {QStringLiteral("u"), row.idUser}});
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Statystyka logowań nie została zapisana: ") + QString::fromUtf8(e.what()));
    }
}
