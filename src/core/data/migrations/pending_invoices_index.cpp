#include "core/data/migrations/migrations.h"

// The nightly run looks for invoices waiting for e-mail among every payment;
// this index holds only those, so an empty night costs nothing.
Migration migrationPendingInvoicesIndex()
{
    return {17, "faktury do wysłania", {"create index wplaty_do_wysylki on wplaty (IDStudenta, IDW) where NeedInv=1 and InvSend=0"}};
}
