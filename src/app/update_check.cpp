#include "app/update_check.h"

#include "core/update/signed_version.h"
#include "core/update/start_check.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"
#include "gui/widgets/message_box.h"

#include <QCoreApplication>

void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel)
{
    Q_UNUSED(channel);
    StartupSwitches switches = parseStartupSwitches(QCoreApplication::arguments().mid(1));
    switches.all = all;
    switches.onlySave = onlySave;
    switches.debug = debug;
    const FtpSettings server = TUpdater::serverFromSettings();
    // An office without an update server configured starts without asking anyone.
    if (server.host.isEmpty())
        return;
    TUpdater updater({productId, programFolder(), {}, server, SignedVersion::trustedPublicKey()});
    checkAtStart(updater, switches,
                 {WriteLog, [](const QString& text) { Messages::warning(nullptr, text); },
                  [](const QString& text) { Messages::information(nullptr, text); }});
}
