#include "app/subsystems.h"

#include "core/ledger/ledger_registration.h"
#include "gui/ledger/additional_data_page.h"

void registerSubsystems()
{
    registerLedger();
    registerLedgerPages();
}
