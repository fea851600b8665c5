/*
 * Starts the desktop client. It limits new files to their owner, then reads the switches and, for
 * the unattended saldo run without a display, picks the offscreen platform. It then builds the
 * application and registers the subsystems. Finally it takes --home out of the arguments and hands
 * the remaining switches, together with the update check, to runClient.
 */
#include "app/subsystems.h"
#include "app/update_check.h"
#include "gui/main/client_startup.h"
#include "core/shell/startup_switches.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Called first, so files made at any later point of the start fall under the restriction.
    restrictNewFilesToOwner();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The unattended run also works on a server without a display (cron).
    if (parseStartupSwitches(arguments).saldo && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication reads QT_QPA_PLATFORM when it is constructed, so the offscreen choice above
    // must come before this line.
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kassuvel"));
    registerSubsystems();
    QStringList switches;
    // --home takes the next argument as the program folder. A trailing --home with nothing after
    // it is passed on as an ordinary switch.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--home") && i + 1 < arguments.size())
            setProgramFolder(arguments[++i]);
        else
            switches << arguments[i];
    }
    return runClient(switches, runUpdateCheck);
}
