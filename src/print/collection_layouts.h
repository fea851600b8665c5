#pragma once

#include "core/collection/account_statements.h"
#include "core/collection/debtor_lists.h"
#include "print/report.h"

#include <QList>
#include <vector>

// The printouts of debt collection: the account statements of one student,
// the transfer slips and the two lists.

// "Długi..." (title "   Zadłużenie:", closing "Prosimy o jak najszybsze
// uregulowanie należności.") and "Obciążenia..." ("   Przyszłe obciążenia:",
// no closing line).
Report chargesStatementReport(const StatementStudent& student, const QList<StatementCharge>& charges, const QString& title,
                              const QString& closing, const QDate& today);
Report debtsStatementReport(const StatementStudent& student, const QList<StatementCharge>& charges, const QDate& today);
Report upcomingStatementReport(const StatementStudent& student, const QList<StatementCharge>& charges, const QDate& today);
// "Wpłaty...".
Report paymentsStatementReport(const StatementStudent& student, const QList<StatementPayment>& payments, const QDate& today);
// "Blankiety...": one slip (one page, one print job) per charge.
std::vector<Report> transferSlipReports(const StatementStudent& student, const QList<StatementCharge>& charges);
// "Raport windykacji".
Report debtorListReport(const QList<DebtorLists::Row>& rows);
// "Lista archiwum finansowe".
Report archiveListReport(const QList<DebtorLists::ArchiveRow>& rows, const QString& who, const QDate& today);
