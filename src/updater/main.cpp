// The version changer: started by the client (an argument list, no shell)
// with the product id and the downloaded version's number after the client
// has ended. It installs that version in the program folder and starts it.
#include "core/update/signed_version.h"
#include "core/update/updater.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Runs before the application object exists, so it comes ahead of any file the process
    // creates.
    restrictNewFilesToOwner();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    bool onlySave = false;
    QStringList words;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // `--home` takes the next argument as the program folder. A `--home` with nothing after it
        // becomes a word and so fails the count check.
        if (a == QLatin1String("--home") && !args.isEmpty())
            setProgramFolder(args.takeFirst());
        else if (a.compare(QLatin1String("/OnlySave"), Qt::CaseInsensitive) == 0 || a.compare(QLatin1String("-OnlySave"), Qt::CaseInsensitive) == 0)
            onlySave = true;
        else if (a.compare(QLatin1String("/All"), Qt::CaseInsensitive) != 0 && a.compare(QLatin1String("-All"), Qt::CaseInsensitive) != 0)
            words << a;
    }
    bool number = false;
    const int version = words.value(1).toInt(&number);
    // Exactly a product and a version are required, the version an integer of at least 100.
    // Anything else prints the usage and exits with 2, which differs from 1 for a failed install
    // or start.
    if (words.size() != 2 || !number || version < 100) {
        err << "Użycie: solvarenta-update [--home KATALOG] PRODUKT WERSJA [/All] [/OnlySave]\n";
        return 2;
    }
    const QString product = words[0];
    TUpdater updater({product, programFolder(), {}, {}, SignedVersion::trustedPublicKey()});
    out << "Sprawdzam podpis i rozpakowuję wersję " << TUpdater::shownVersion(version) << "..." << Qt::endl;
    const TUpdater::Applied a = updater.apply(version, false);
    if (!a.ok) {
        err << a.message << "\nProgram pozostaje w zainstalowanej wersji." << Qt::endl;
        return 1;
    }
    // Shows where the previous version is kept: the local folder, then the version number, then
    // /poprzednia.
    out << "Kopia poprzedniej wersji: " << updater.localFolder() << version << "/poprzednia" << Qt::endl;
    out << "Zainstalowano wersję " << TUpdater::shownVersion(version) << " (" << a.replaced.join(QStringLiteral(", ")) << ")." << Qt::endl;
    // With /OnlySave the new version stays installed but is not started.
    if (onlySave)
        return 0;
    const QString client = programFolder() + QStringLiteral("solvarenta");
    out << "Uruchamiam nową wersję..." << Qt::endl;
    // The client is started detached, with no arguments and the program folder as its working
    // directory, so it outlives this process.
    if (!QProcess::startDetached(client, {}, programFolder())) {
        err << "Nie można uruchomić " << client << Qt::endl;
        return 1;
    }
    return 0;
}
