#include "core/ledger/ledger_registration.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"

namespace {
bool automatic = true;

void recalculateIfAutomatic(TdaneDB& data, qint64 studentId)
{
    if (!automatic)
        return;
    BalanceRecalculation(data.adoc(), data.who(), holidayCalendar()).recalculate(studentId);
}

// The unattended walk must count a student whose figures were not stored
// (the cause is already in errorLog or the log file).
void recalculateInBatch(TdaneDB& data, qint64 studentId)
{
    if (!automatic)
        return;
    if (!BalanceRecalculation(data.adoc(), data.who(), holidayCalendar()).recalculate(studentId))
        throw DbError(QStringLiteral("Nie zapisano salda studenta %1.").arg(studentId));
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
    addBatchStudentStep(recalculateInBatch);
}
