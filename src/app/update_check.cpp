/*
 * Builds the start-time update check from the configured server and the program's own start
 * switches. The dialogs are wired in as hooks that checkAtStart calls. ask shows the offer and
 * opens a progress window only on a yes. progress drives that window and reports a cancel. show
 * closes the window before an error box. After a hand-over to the version changer, the process
 * ends.
 */
#include "app/update_check.h"

#include "core/update/signed_version.h"
#include "core/update/start_check.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"
#include "gui/update/ask_dialog.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QProcess>
#include <QProgressDialog>
#include <cstdlib>
#include <memory>

void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel)
{
    Q_UNUSED(channel);
    // Switches are read from the process's own command line; the three flags passed in then
    // override what was parsed.
    StartupSwitches switches = parseStartupSwitches(QCoreApplication::arguments().mid(1));
    switches.all = all;
    switches.onlySave = onlySave;
    switches.debug = debug;
    const FtpSettings server = TUpdater::serverFromSettings();
    // An office without an update server configured starts without asking anyone.
    if (server.host.isEmpty())
        return;
    TUpdater updater({productId, programFolder(), {}, server, SignedVersion::trustedPublicKey(), TUpdater::BuiltVersion});
    std::unique_ptr<QProgressDialog> window;
    StartCheckHooks hooks;
    hooks.log = WriteLog;
    // The progress window is closed first, so the error box does not appear under a download
    // window.
    hooks.show = [&](const QString& text) {
        window.reset();
        Messages::error(nullptr, text);
    };
    hooks.inform = [](const QString& text) { Messages::information(nullptr, text); };
    // checkedAll gets the dialog's choice whether or not the offer is accepted; the progress
    // window exists only after a yes.
    hooks.ask = [&](const TUpdater::Offer& offer, bool& checkedAll) {
        TAskDialog dialog(offer.actual, offer.FNewVersion, offer.FChanges);
        const bool yes = dialog.exec() == QDialog::Accepted;
        checkedAll = dialog.all();
        if (yes) {
            window = std::make_unique<QProgressDialog>(QStringLiteral("Pobieram wersję ") + TUpdater::shownVersion(offer.FNewVersion),
                                                       QStringLiteral("Anuluj"), 0, 100);
            window->setWindowTitle(QStringLiteral("Pobieranie aktualizacji"));
            window->setMinimumDuration(0);
            window->setValue(0);
        }
        return yes;
    };
    // done * 100 / total gives the percent, for example 300 of 1,200 bytes gives 25. processEvents
    // keeps the window painted and lets a cancel arrive. Returning false reports the cancel.
    hooks.progress = [&](qint64 done, qint64 total) {
        if (window && total > 0)
            window->setValue(int(done * 100 / total));
        QApplication::processEvents();
        return !(window && window->wasCanceled());
    };
    hooks.handOver = [](const QStringList& arguments) {
        // The changer is started detached from the program folder, so it can keep running after
        // this process exits.
        return QProcess::startDetached(programFolder() + QStringLiteral("solvarenta-update"), arguments, programFolder());
    };
    if (checkAtStart(updater, switches, hooks) == StartCheckOutcome::HandedOver)
        std::exit(0);
}
