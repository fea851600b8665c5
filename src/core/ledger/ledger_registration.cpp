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
    addBatchStudentStep(recalculateIfAutomatic);
}
