#pragma once

#include "core/payouts/cash_book.h"
#include "print/report.h"

#include <QDate>

// "Stypendialny raport kasowy": the month's lines under the period heading,
// with vertical lines between the columns and the print date and page count
// at the foot of every page.
Report cashBookReport(const CashMonth& month, const QDate& printed);
