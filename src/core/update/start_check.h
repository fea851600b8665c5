#pragma once

#include "core/shell/startup_switches.h"
#include "core/update/updater.h"

#include <functional>

// What the client's start does about a newer version, before the login. An
// update problem never stops the start: it is written to the log and, unless
// it is only an unreachable server, said once. The unattended run (Saldo)
// only writes that a version is available: nobody is there to answer.
struct StartCheckHooks {
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> show;   // one error box
    std::function<void(const QString&)> inform; // one information box
    // An attended start: the question ("Tak" is true; `all` follows the
    // check box), the download's progress (false cancels) and the start of
    // the version changer with its arguments (true when it runs). Without
    // `ask` an available version is only logged.
    std::function<bool(const TUpdater::Offer&, bool& all)> ask;
    FtpClient::Progress progress;
    std::function<bool(const QStringList& arguments)> handOver;
};

enum class StartCheckOutcome {
    NothingNew,
    Failed,    // logged (and said when it is more than an unreachable server)
    Available, // a newer version exists; logged
    Saved,     // save-only: the version was downloaded and proved
    HandedOver, // the changer runs: the client ends now
};

StartCheckOutcome checkAtStart(TUpdater& updater, const StartupSwitches& switches, const StartCheckHooks& hooks);
