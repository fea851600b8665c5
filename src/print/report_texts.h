#pragma once

#include "core/reports/consistency_checks.h"
#include "core/reports/financial_report.h"
#include "core/reports/ledger_reports.h"
#include "core/reports/summary_reports.h"
#include "print/text_report.h"

// The reports page's reports as text reports, and their charts: what the
// preview shows, the printer prints and the PDF and RTF files hold.
namespace ReportTexts {

// The frame every text report shares: logo, title, ..., signature.
struct Frame {
    QString logoFile; // "wlogo.jpg" in the program folder
    QString who;
    QDate today;
};

TextReport financial(const Frame& frame, const FinancialReport::Filter& filter, const FinancialReport::Result& result);
// "Osobny na każdy miesiąc": a line per month and the chart of the months.
TextReport financialMonths(const Frame& frame, const FinancialReport::Filter& filter, const QList<FinancialReport::Part>& months);
ChartData monthlyReceiptsChart(const FinancialReport::Filter& filter, const QList<FinancialReport::Part>& months);

TextReport analytic(const Frame& frame, LedgerReports::AnalyticKind kind, const LedgerReports::AnalyticResult& result);
TextReport unpaidByDue(const Frame& frame, int year, const LedgerReports::DueDayResult& result);
// Unpaid charges summed per due month (złoty; other currencies as their own series).
ChartData unpaidByMonthChart(int year, const LedgerReports::DueDayResult& result);
TextReport studentsWithout(const Frame& frame, LedgerReports::Without what, const QList<LedgerReports::StudentRow>& rows);
TextReport library(const Frame& frame, int year, const QList<LedgerReports::MonthSum>& months);
TextReport balance(const Frame& frame, int year, const LedgerReports::BalanceResult& result);
// Cash, transfer and compensation per month, stacked.
ChartData balanceChart(int year, const LedgerReports::BalanceResult& result);
ChartData branchesChart(const SummaryReports::BranchResult& result);
TextReport branches(const Frame& frame, const QDate& from, const QDate& to, const SummaryReports::BranchResult& result);
TextReport gaps(const Frame& frame, const QList<ConsistencyChecks::Gap>& gaps);
}
