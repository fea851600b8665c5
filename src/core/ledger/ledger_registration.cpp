#include "core/ledger/ledger_registration.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"

#include <unordered_set>

namespace {
bool automatic = true;

// The data module's recalculation for its whole run, so that stepping from
// student to student does not prepare its statements and read the rate
// periods again each time. It hangs on the module and goes before the
// module's connection does.
class ModuleRecalculation : public QObject {
public:
    explicit ModuleRecalculation(TdaneDB& data)
        : QObject(&data), service(data.adoc(), data.who(), holidayCalendar())
    {
    }
    BalanceRecalculation service;
};

BalanceRecalculation& recalculationOf(TdaneDB& data)
{
    ModuleRecalculation* found = nullptr;
    for (QObject* child : data.children())
        if ((found = dynamic_cast<ModuleRecalculation*>(child)))
            break;
    if (!found)
        found = new ModuleRecalculation(data);
    found->service.setWho(data.who());
    return found->service;
}

void recalculateIfAutomatic(TdaneDB& data, qint64 studentId)
{
    if (!automatic)
        return;
    recalculationOf(data).recalculate(studentId);
}

// The unattended walk must count every student whose figures were not
// stored, each with his own cause.
std::vector<StudentFailure> recalculateInBatch(TdaneDB& data, const std::vector<qint64>& ids)
{
    std::vector<StudentFailure> failures;
    if (!automatic)
        return failures;
    std::unordered_set<qint64> done;
    recalculationOf(data).recalculateStudents(
        QList<qint64>(ids.begin(), ids.end()), [&done](qint64 id, const Recalculated&) { done.insert(id); }, {},
        [&](qint64 id, const QString& message, const QString& className) {
            failures.push_back({id, message, className});
            done.insert(id);
        });
    for (qint64 id : ids)
        if (!done.count(id))
            failures.push_back({id, QStringLiteral("Nie zapisano salda studenta %1.").arg(id), QStringLiteral("DbError")});
    return failures;
}
}

void setAutomaticRecalculation(bool on)
{
    automatic = on;
}

bool automaticRecalculation()
{
    return automatic;
}

void registerLedger()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setRecalculateStudent(recalculateIfAutomatic);
    addBatchGroupStep(recalculateInBatch);
}
