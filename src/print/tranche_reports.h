#pragma once

#include "core/scholarship/tranches.h"
#include "print/report.h"

// The tranche's printouts: "Raport stypendialny" (its lines), the list of
// scholarship holders with their sums, and the unsettled charges.
Report trancheSummaryReport(const QString& trancheName, const QStringList& lines);
Report trancheHoldersReport(const QString& trancheName, const QList<TrancheHolder>& holders, const Money& total, const QString& notes);
Report trancheUnpaidReport(const QString& trancheName, const QList<UnpaidTrancheCharge>& charges);
