/*
 * Two single-statement writes to obciazenia. Settling reports success only when exactly one
 * unsettled charge of that student was updated. Releasing clears the settlement of every charge
 * tied to the payment.
 */
#include "core/ledger/payment_charges.h"

#include "core/data/database.h"

bool settleChargeForPayment(Database& db, qint64 chargeId, qint64 idw, qint64 studentId)
{
    return db.exec(QStringLiteral("update obciazenia set Zaplacone=1, IDW= :w where IDObciazenia= :o and IDStudenta= :s "
                                  "and coalesce(Zaplacone,0)=0"),
                   {{QStringLiteral("w"), idw}, {QStringLiteral("o"), chargeId}, {QStringLiteral("s"), studentId}})
        == 1;
}

int releasePaymentCharges(Database& db, qint64 idw)
{
    return db.exec(QStringLiteral("update obciazenia set Zaplacone=0, IDW=0 where IDW= :w"), {{QStringLiteral("w"), idw}});
}
