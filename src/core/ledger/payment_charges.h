#pragma once

#include <QtGlobal>

class Database;

// The two charge writes a payment needs: settling a chosen charge with the
// payment and releasing a payment's charges. Kept in one place so that the
// charge service can take them over whole.

// Marks the student's charge settled by `idw` only while it is still
// unsettled; false when no row changed (settled or deleted meanwhile).
bool settleChargeForPayment(Database& db, qint64 chargeId, qint64 idw, qint64 studentId);
// Every charge settled by `idw` becomes unsettled again (`IDW` 0); returns
// how many.
int releasePaymentCharges(Database& db, qint64 idw);
