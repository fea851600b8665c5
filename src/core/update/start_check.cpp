/*
 * Runs the start-up update sequence for one client start. It raises a version file that lags the
 * built program, asks the updater for the next version and prunes old version folders. Then,
 * depending on the switches and on which hooks are set, it only logs an available version,
 * downloads and proves it, or downloads it and hands over to the version changer. Every case
 * returns an outcome to the caller instead of stopping the start.
 */
#include "core/update/start_check.h"

StartCheckOutcome checkAtStart(TUpdater& updater, const StartupSwitches& switches, const StartCheckHooks& hooks)
{
    if (switches.debug && !switches.saldo)
        hooks.inform(updater.passive() ? QStringLiteral("OK") : QStringLiteral("Nie OK"));
    QString unreadable;
    // A recorded version below the built one is overwritten with the built one. An unreadable file
    // is left alone, so its error surfaces through check below.
    const int recorded = updater.ActualVersion(unreadable);
    const int built = updater.config().builtVersion;
    if (unreadable.isEmpty() && recorded < built) {
        const QString problem = updater.writeVersion(built);
        hooks.log(problem.isEmpty() ? QStringLiteral("Aktualizacja: plik wersji podawał %1, program jest w wersji %2: poprawiono.")
                                          .arg(TUpdater::shownVersion(recorded), TUpdater::shownVersion(built))
                                    : QStringLiteral("Aktualizacja: ") + problem);
    }
    const TUpdater::Offer offer = updater.check();
    // Pruning runs even when the check then reports an error, as long as the installed version was
    // read.
    if (offer.actual >= 100)
        updater.prune(offer.actual, false);
    if (!offer.error.isEmpty()) {
        hooks.log(QStringLiteral("Aktualizacja: ") + offer.error);
        if (!offer.unreachable && !switches.saldo)
            hooks.show(offer.error + QStringLiteral("\nProgram uruchomi się w zainstalowanej wersji."));
        return StartCheckOutcome::Failed;
    }
    if (!offer.FNewVersionExists)
        return StartCheckOutcome::NothingNew;
    const QString shown = TUpdater::shownVersion(offer.FNewVersion);
    bool all = switches.all;
    // Attended needs a person (not Saldo, not save-only) and an ask hook. Save-only downloads
    // without asking, while Saldo or a start without ask only logs.
    const bool attended = !switches.saldo && !switches.onlySave && hooks.ask;
    if (switches.saldo || (!switches.onlySave && !attended)) {
        hooks.log(QStringLiteral("Aktualizacja: na serwerze jest nowa wersja %1 (zainstalowana %2).")
                      .arg(shown, TUpdater::shownVersion(offer.actual)));
        return StartCheckOutcome::Available;
    }
    // The /All switch skips the question; otherwise the answer may also set all from the check
    // box.
    if (attended && !all && !hooks.ask(offer, all))
        return StartCheckOutcome::Available;
    const TUpdater::Download d = updater.download(offer, hooks.progress);
    if (!d.ok) {
        hooks.log(QStringLiteral("Aktualizacja: ") + d.message);
        // skipped marks a read-only program folder or a lock held by another program, which is
        // only logged.
        if (!d.skipped)
            hooks.show(d.message);
        return StartCheckOutcome::Failed;
    }
    hooks.log(QStringLiteral("Aktualizacja: pobrano i sprawdzono wersję %1 (%2).").arg(shown, d.folder));
    if (switches.onlySave)
        return StartCheckOutcome::Saved;
    // The changer gets the folder name, the plain version number (205, not 2.05) and /All when
    // chosen.
    QStringList arguments = {updater.FFolder(), QString::number(offer.FNewVersion)};
    if (all)
        arguments << QStringLiteral("/All");
    if (!hooks.handOver || !hooks.handOver(arguments)) {
        const QString problem = QStringLiteral("Błąd podczas aktualizacji programu. Spróbuj ponownie.");
        hooks.log(QStringLiteral("Aktualizacja: nie można uruchomić programu zmiany wersji."));
        hooks.show(problem);
        return StartCheckOutcome::Failed;
    }
    return StartCheckOutcome::HandedOver;
}
