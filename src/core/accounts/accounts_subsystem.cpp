/*
 * Adds the accounts maintenance to the data module's startup steps. The step reads the account
 * settings, writes each problem they report to the log file and runs maintainAll. A DbError goes
 * to the error log instead of stopping the start.
 */
#include "core/accounts/accounts_subsystem.h"

#include "core/accounts/student_account.h"
#include "core/data/data_module.h"
#include "core/util/log_file.h"

void registerAccounts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TdaneDB::addStartupStep(QStringLiteral("Porządkuję konta studentów..."), [](TdaneDB& data) {
        const AccountConfig config = AccountConfig::fromSettings();
        for (const QString& problem : config.problems())
            WriteLog(QStringLiteral("Ustawienia kont: ") + problem);
        try {
            StudentAccounts(data.adoc(), config, data.who()).maintainAll();
        } catch (const DbError& e) {
            // The accounts are made again when a card shows them; the start goes on.
            data.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    });
}
