/*
 * Implements the "update" verb of the command line. It removes the flag words (--json, --dry-run,
 * --only-save, --all) from the arguments, takes --product and --key together with their values,
 * and dispatches on the first remaining word, where each verb needs an exact word count. Status,
 * check, download, apply and prune each build a fresh TUpdater from the program folder, the server
 * settings and the trusted public key, and always for the default product. Sign and verify instead
 * work on a folder whose name is the version number, and call SignedVersion with the product from
 * the arguments. Every verb returns 0 on success and 1 on a failure it reports, and anything it
 * does not recognise ends in usageError.
 */
#include "cli/cli_context.h"
#include "core/update/signed_version.h"
#include "core/update/updater.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The same text is registered for "update" at namespace scope and is passed to every usageError
// call in this file.
const char* const usage =
    "Użycie: update status [--json] | check [--json] | download [--only-save] [--all] | apply N [--dry-run] | prune [--dry-run]\n"
    "        | notes N --pdf PLIK | sign KATALOG --key KLUCZ_PRYWATNY [--product P] | verify KATALOG [--product P]\n"
    "  status    wersja zainstalowana, serwer aktualizacji, tryb pasywny, klucz producenta\n"
    "  check     wersja dostępna na serwerze i jej lista zmian (status 1 tylko przy błędzie)\n"
    "  download  pobiera następną wersję do katalogu versions, sprawdza jej podpis i ją instaluje;\n"
    "            --only-save: tylko pobiera; --all: instaluje kolejne wersje, aż nie będzie nowszej\n"
    "  apply     instaluje pobraną wersję N: podpis, rozpakowanie, podmiana z kopią, numer wersji\n"
    "  notes     lista zmian pobranej wersji N do PDF, jak z przycisku \"Drukuj\"\n"
    "  prune     porządkuje stare katalogi wersji (15 najnowszych zostaje w całości)\n"
    "  sign      podpisuje wersję w katalogu serwera (info.txt i archiwum produktu)\n"
    "  verify    sprawdza podpis i skróty wersji w katalogu (numer wersji = nazwa katalogu)\n";
// Registration runs during static initialisation, before commandUpdate is ever called.
const bool registered = registerCommandUsage("update", usage);

// Only sign and verify read --product, because every other verb calls updater() with no argument.
const QString defaultProduct = QStringLiteral("OrvanisDyplom");

// Each call builds a new updater, and its third field is left empty. The server comes from
// settings and verification uses the built-in trusted key.
TUpdater updater(const QString& product = defaultProduct)
{
    return TUpdater({product, programFolder(), {}, TUpdater::serverFromSettings(), SignedVersion::trustedPublicKey()});
}

// JSON mode writes the object as one compact line followed by a newline. Text mode writes the text
// unchanged, so each text must carry its own line endings.
void print(bool json, const QJsonObject& object, const QString& text)
{
    if (json)
        out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
    else
        out() << text;
}

// The installed version, or -1 with the reason said.
int installedVersion(const TUpdater& u)
{
    QString problem;
    const int actual = u.ActualVersion(problem);
    // Callers test for any negative value, not just -1.
    if (actual < 0)
        err() << problem << "\n";
    return actual;
}

// A version folder: its number is the folder's name; its archive is the
// product's name as the client keeps it, or in lower case as the server does.
bool versionFolder(const QString& path, const QString& product, int& version, QString& archive)
{
    bool number = false;
    // Takes the last component of the cleaned absolute path, so both "versions/123/" and "." run
    // inside a folder named 123 give 123. A name that is not a number leaves number false.
    version = QFileInfo(QDir(path).absolutePath()).fileName().toInt(&number);
    // Uses the same lower bound of 100 as apply and notes.
    if (!number || version < 100) {
        err() << "Nazwa katalogu " << path << " nie jest numerem wersji (100 i więcej).\n";
        return false;
    }
    // For product "Prod", "Prod.zip" is tried first. If it is absent, "prod.zip" is used without
    // checking that it exists.
    archive = product + QStringLiteral(".zip");
    if (!QFileInfo::exists(QDir(path).filePath(archive)))
        archive = product.toLower() + QStringLiteral(".zip");
    return true;
}
}

// update: the self-update of the client, from the command line (the same
// check and download the client makes at its start, and the maker's signing).
int commandUpdate(CliContext& context)
{
    // Mentions the registration flag so an otherwise unread variable raises no warning.
    Q_UNUSED(registered);
    // Notes is handed over before any options are parsed, because its --pdf would otherwise be
    // refused below as an unknown option.
    if (context.args.value(0) == QLatin1String("notes"))
        return commandUpdateNotes(context);
    QStringList args = context.args;
    // removeAll drops every occurrence wherever it appears, so the position of a flag does not
    // matter and repeats are harmless.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool onlySave = args.removeAll(QStringLiteral("--only-save")) > 0;
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    QString product = defaultProduct, key;
    QStringList words;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // --product or --key with no value after it falls through to the unknown-option refusal. A
        // repeated --key or --product keeps the last value.
        if ((a == QLatin1String("--product") || a == QLatin1String("--key")) && !args.isEmpty())
            (a == QLatin1String("--key") ? key : product) = args.takeFirst();
        else if (a.startsWith(QLatin1String("--")))
            return usageError(usage, QStringLiteral("Nieznana opcja: ") + a);
        else
            words << a;
    }
    // With no words the verb is empty, matches nothing and ends in usageError.
    const QString verb = words.value(0);

    // Flags a verb has no use for, such as --dry-run on status, are accepted and ignored.
    if (verb == QLatin1String("status") && words.size() == 1) {
        TUpdater u = updater();
        const int actual = installedVersion(u);
        if (actual < 0)
            return 1;
        const FtpSettings& server = u.config().server;
        const bool passive = u.passive();
        const bool keyPresent = SignedVersion::isPublicKey(SignedVersion::trustedPublicKey());
        // The two-argument arg fills %1 and %2, and the next arg fills %3. So version 123 prints
        // as "Wersja: <shown form> (123)". The server appears as host:port in text but only as
        // host in JSON.
        print(json,
              {{QStringLiteral("product"), u.FFolder()}, {QStringLiteral("version"), actual},
               {QStringLiteral("shown"), TUpdater::shownVersion(actual)}, {QStringLiteral("server"), server.host},
               {QStringLiteral("passive"), passive}, {QStringLiteral("key"), keyPresent}},
              QStringLiteral("Produkt: %1\nWersja: %2 (%3)\nSerwer: %4\nTryb pasywny: %5\nKlucz producenta: %6\n")
                  .arg(u.FFolder(), TUpdater::shownVersion(actual))
                  .arg(actual)
                  .arg(server.host.isEmpty() ? QStringLiteral("(nie skonfigurowano)") : server.host + QLatin1Char(':') + QString::number(server.port),
                       passive ? QStringLiteral("tak") : QStringLiteral("nie"),
                       keyPresent ? QStringLiteral("jest") : QStringLiteral("brak (żadna wersja nie zostanie przyjęta)")));
        return 0;
    }
    if (verb == QLatin1String("check") && words.size() == 1) {
        // A failed check exits 1, while finding no newer version still exits 0.
        const TUpdater::Offer offer = updater().check();
        if (!offer.error.isEmpty()) {
            err() << offer.error << "\n";
            return 1;
        }
        // Without a new version, new_version and changes are JSON null.
        print(json,
              {{QStringLiteral("version"), offer.actual}, {QStringLiteral("available"), offer.FNewVersionExists},
               {QStringLiteral("new_version"), offer.FNewVersionExists ? QJsonValue(offer.FNewVersion) : QJsonValue()},
               {QStringLiteral("changes"), offer.FNewVersionExists ? QJsonValue(offer.FChanges) : QJsonValue()}},
              offer.FNewVersionExists ? QStringLiteral("Nowa wersja: %1\nLista zmian:\n%2\n").arg(TUpdater::shownVersion(offer.FNewVersion), offer.FChanges)
                                      : QStringLiteral("Brak nowej wersji (zainstalowana %1).\n").arg(TUpdater::shownVersion(offer.actual)));
        return 0;
    }
    if (verb == QLatin1String("download") && words.size() == 1) {
        // Each installed version makes the next one the offer, so --all walks
        // the server's versions in order; saving alone never moves on, so it
        // takes the next one only.
        for (bool first = true;; first = false) {
            // A fresh updater is built each round, so no state from the previous round's object is
            // carried into its check.
            TUpdater u = updater();
            const TUpdater::Offer offer = u.check();
            if (!offer.error.isEmpty()) {
                err() << offer.error << "\n";
                return 1;
            }
            if (!offer.FNewVersionExists) {
                // The "no new version" line appears only when nothing was offered at all. Later
                // rounds of --all end quietly.
                if (first)
                    out() << "Brak nowej wersji (zainstalowana " << TUpdater::shownVersion(offer.actual) << ").\n";
                return 0;
            }
            const TUpdater::Download d = u.download(offer);
            if (!d.ok) {
                err() << d.message << "\n";
                // A skipped download is still printed on stderr but exits 0.
                return d.skipped ? 0 : 1;
            }
            out() << "Pobrano i sprawdzono wersję " << TUpdater::shownVersion(offer.FNewVersion) << ": " << d.folder << "\n";
            if (onlySave)
                return 0;
            // Download always applies for real, because --dry-run is ignored by this verb.
            const TUpdater::Applied a = u.apply(offer.FNewVersion, false);
            if (!a.ok) {
                err() << a.message << "\n";
                return 1;
            }
            out() << "Zainstalowano wersję " << TUpdater::shownVersion(offer.FNewVersion) << "\n";
            if (!all)
                return 0;
        }
    }
    // Every path through the download loop returns, so only other verbs reach this point.
    if (verb == QLatin1String("apply") && words.size() == 2) {
        bool number = false;
        const int version = words[1].toInt(&number);
        // For example, "99" or "1.5" is refused with usage help rather than passed to apply.
        if (!number || version < 100)
            return usageError(usage, QStringLiteral("Numer wersji to liczba od 100: ") + words[1]);
        const TUpdater::Applied a = updater().apply(version, dryRun);
        if (!a.ok) {
            err() << a.message << "\n";
            return 1;
        }
        // The list of replaced items is joined with commas in both modes. A dry run reports what
        // would be replaced, and a real run reports what was.
        out() << (dryRun ? "Wersja " + TUpdater::shownVersion(version) + " zastąpiłaby: " : "Zainstalowano wersję " + TUpdater::shownVersion(version) + "; zastąpiono: ")
              << a.replaced.join(QStringLiteral(", ")) << "\n";
        return 0;
    }
    if (verb == QLatin1String("prune") && words.size() == 1) {
        TUpdater u = updater();
        // Prune needs the installed version and stops with exit 1 if it cannot be read.
        const int actual = installedVersion(u);
        if (actual < 0)
            return 1;
        // Each folder returned by prune is printed, and in a dry run it is only announced.
        for (const QString& folder : u.prune(actual, dryRun))
            out() << (dryRun ? "do uporządkowania: " : "uporządkowano: ") << folder << "\n";
        return 0;
    }
    // Both take exactly the folder after the verb, and --product picks which archive versionFolder
    // looks for.
    if ((verb == QLatin1String("sign") || verb == QLatin1String("verify")) && words.size() == 2) {
        int version = 0;
        QString archive;
        if (!versionFolder(words[1], product, version, archive))
            return 1;
        if (verb == QLatin1String("sign")) {
            // The key is checked only after the folder name is accepted, so a bad folder is
            // reported first.
            if (key.isEmpty())
                return usageError(usage, QStringLiteral("Podpis wymaga klucza prywatnego: --key PLIK"));
            const QString problem = SignedVersion::sign(words[1], archive, product, version, key);
            if (!problem.isEmpty()) {
                err() << problem << "\n";
                return 1;
            }
            out() << "Podpisano wersję " << TUpdater::shownVersion(version) << " produktu " << product << "\n";
            return 0;
        }
        // Verify always uses the built-in trusted key, so a --key given here is ignored.
        const QString refusal = SignedVersion::verify(words[1], archive, product, version, SignedVersion::trustedPublicKey());
        if (!refusal.isEmpty()) {
            err() << refusal << "\n";
            return 1;
        }
        out() << "Wersja " << TUpdater::shownVersion(version) << " produktu " << product << " pochodzi od producenta i jest nienaruszona.\n";
        return 0;
    }
    return usageError(usage);
}
