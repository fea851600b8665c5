/*
 * Adds the data module's start-up steps (the object model, the current student with the search
 * lists, and the two payer datasets) and then registers the card lists, doing all of this only on
 * the first call.
 */
#include "core/register/register_subsystem.h"

#include "core/data/data_module.h"
#include "core/dictionaries/objects.h"
#include "core/register/card_lists.h"
#include "core/register/current_student.h"
#include "core/register/student_search.h"

void registerRegister()
{
    // The static flag makes later calls return at once, so no step is added twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    TdaneDB::addStartupStep(QStringLiteral("Tworzę obiektowy model danych..."), [](TdaneDB& data) { new TObiekty(data); });
    TdaneDB::addStartupStep(QStringLiteral("Otwieram bazę studentów..."), [](TdaneDB& data) {
        new CurrentStudent(data);
        // Created now, opened by the first search.
        StudentSearch search(data);
        StudentFinder finder(data);
    });
    TdaneDB::addStartupStep(QStringLiteral("Otwieram bazę płatników..."), [](TdaneDB& data) {
        // Two datasets over the same SQL, one for payers and one for recipients.
        for (const char* name : {"ds_platnicy", "ds_platnicy2"})
            data.addDataset(QString::fromLatin1(name), QString::fromLatin1(payersSql)).open();
    });
    registerCardLists();
}
