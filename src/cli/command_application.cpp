#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/applications/application_download.h"
#include "core/applications/application_file.h"
#include "core/applications/application_kinds.h"
#include "core/applications/applications.h"
#include "core/data/database.h"
#include "core/net/ftp_client.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: application list [--kind K] [--from RRRR-MM-DD --to RRRR-MM-DD] [--json]\n"
    "       application files --student ID [--json]\n"
    "       application fetch --student ID --out KATALOG [--file NAZWA]\n"
    "       application download [--kind K] [--from RRRR-MM-DD --to RRRR-MM-DD] --out KATALOG\n"
    "  K: 1 stypendium socjalne, 2 specjalne dla osób niepełnosprawnych, 3 rektora, 4 zapomoga.\n"
    "  fetch: pliki wniosków studenta z portalu (HTTP, portal/adres) do KATALOG.\n"
    "  download: katalogi studentów z serwera FTP portalu (portal/ftp_*) do KATALOG/WnioskiStypendia,\n"
    "  jeden katalog na numer albumu; poprzednia zawartość jest zastępowana dopiero po pobraniu całości.\n";

int refused(const QString& message)
{
    err() << message << "\n";
    return 1;
}

void print(const QJsonObject& o)
{
    out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
}

// --kind and the two days into a filter; a usage fault comes back as its message.
std::optional<ApplicationFilter> filterOf(const CliOptions& o, QString& problem)
{
    ApplicationFilter f;
    if (o.has(QStringLiteral("kind"))) {
        bool ok = false;
        f.kind = o.value(QStringLiteral("kind")).toInt(&ok);
        if (!ok || !ApplicationKinds::filterOrder().contains(f.kind)) {
            problem = QStringLiteral("Rodzaj stypendium (--kind) to liczba od 1 do 4.");
            return std::nullopt;
        }
    }
    if (o.has(QStringLiteral("from")) || o.has(QStringLiteral("to"))) {
        f.from = QDate::fromString(o.value(QStringLiteral("from")), Qt::ISODate);
        f.to = QDate::fromString(o.value(QStringLiteral("to")), Qt::ISODate);
        if (!f.from.isValid() || !f.to.isValid()) {
            problem = QStringLiteral("Podaj daty --from i --to jako RRRR-MM-DD.");
            return std::nullopt;
        }
    }
    return f;
}
}

// application: the scholarship applications page "Wnioski" without the window.
int commandApplication(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("kind"), QStringLiteral("from"), QStringLiteral("to"),
                                                    QStringLiteral("student"), QStringLiteral("out"), QStringLiteral("file")});
    if (!o || o->words.size() != 1)
        return usageError(usage);
    const QString verb = o->words.first();

    if (verb == QLatin1String("list") || verb == QLatin1String("download")) {
        QString problem;
        const auto filter = filterOf(*o, problem);
        if (!filter || o->has(QStringLiteral("student")) || o->has(QStringLiteral("file")))
            return usageError(usage, problem);
        const bool download = verb == QLatin1String("download");
        if (download != o->has(QStringLiteral("out")) || (download && o->value(QStringLiteral("out")).isEmpty()))
            return usageError(usage);
        const QString fault = Applications::checkFilter(*filter);
        if (!fault.isEmpty())
            return refused(fault);
        auto db = context.openDatabase();
        const QList<ApplicationStudent> rows = Applications::students(*db, *filter);
        if (!download) {
            for (const ApplicationStudent& r : rows) {
                if (context.json)
                    print({{QStringLiteral("id"), r.id}, {QStringLiteral("imie"), r.imie}, {QStringLiteral("nazwisko"), r.nazwisko},
                           {QStringLiteral("numerAlbumu"), r.numerAlbumu}, {QStringLiteral("rodzaj"), r.rodzaj},
                           {QStringLiteral("rodzajNazwa"), ApplicationKinds::name(r.rodzaj)}, {QStringLiteral("konto"), r.konto}});
                else
                    out() << r.id << "\t" << r.imie << "\t" << r.nazwisko << "\t" << r.numerAlbumu << "\t"
                          << ApplicationKinds::name(r.rodzaj) << "\t" << r.konto << "\n";
            }
            return 0;
        }
        const QList<DownloadPair> pairs = Applications::downloadPairs(rows);
        if (pairs.isEmpty())
            return refused(QStringLiteral("Brak wniosków do pobrania."));
        const QString folder = o->value(QStringLiteral("out"));
        if (!QDir().mkpath(folder))
            return refused(QStringLiteral("Nie można utworzyć katalogu %1").arg(folder));
        FtpClient ftp(ApplicationFiles::portalFtpSettings());
        if (ftp.settings().host.isEmpty())
            return refused(QStringLiteral("Nie podano serwera FTP portalu (portal/ftp_serwer w solvarenta.ini)."));
        int shown = 0;
        const auto report = ApplicationDownload::run(ftp, pairs, QDir(folder).filePath(ApplicationDownload::rootName),
                                                     [&shown](int index, int total, qint64, qint64) {
                                                         if (index != shown)
                                                             err() << "\r" << index << "/" << total << Qt::flush;
                                                         shown = index;
                                                         return true;
                                                     });
        err() << "\n";
        if (!report.ok())
            return refused(report.message());
        out() << report.message() << "\n";
        return 0;
    }

    const auto student = parseKey(o->value(QStringLiteral("student")));
    if (!student || o->has(QStringLiteral("kind")) || o->has(QStringLiteral("from")) || o->has(QStringLiteral("to")))
        return usageError(usage);
    if (verb == QLatin1String("files")) {
        if (o->has(QStringLiteral("out")) || o->has(QStringLiteral("file")))
            return usageError(usage);
        auto db = context.openDatabase();
        for (const ApplicationFile& f : Applications::files(*db, *student)) {
            const QString when = f.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (context.json)
                print({{QStringLiteral("iddoc"), f.iddoc}, {QStringLiteral("data"), when}, {QStringLiteral("plik"), f.fileName},
                       {QStringLiteral("opis"), f.opis}, {QStringLiteral("uwagi"), f.uwagi}, {QStringLiteral("rodzaj"), f.rodzaj}});
            else
                out() << f.iddoc << "\t" << when << "\t" << f.fileName << "\t" << f.opis << "\t" << f.uwagi << "\n";
        }
        return 0;
    }
    if (verb == QLatin1String("fetch")) {
        const QString folder = o->value(QStringLiteral("out"));
        if (folder.isEmpty())
            return usageError(usage);
        auto db = context.openDatabase();
        const QList<ApplicationFile> files = Applications::files(*db, *student);
        int failed = 0, fetched = 0;
        for (const ApplicationFile& f : files) {
            if (o->has(QStringLiteral("file")) && f.fileName != o->value(QStringLiteral("file")))
                continue;
            const auto result = ApplicationFiles::fetch(*student, f.fileName, folder);
            if (result.message.isEmpty()) {
                ++fetched;
                out() << result.path << "\n";
            } else {
                ++failed;
                err() << f.fileName << ": " << result.message << (result.detail.isEmpty() ? QString() : QStringLiteral(" (") + result.detail + QLatin1Char(')'))
                      << "\n";
            }
        }
        if (fetched + failed == 0)
            return refused(QStringLiteral("Student %1 nie ma takich plików wniosków.").arg(*student));
        return failed == 0 ? 0 : 1;
    }
    return usageError(usage, QStringLiteral("Nieznane polecenie application ") + verb);
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("application", usage);
}
