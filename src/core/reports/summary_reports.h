#pragma once

#include "core/export/workbook_export.h"
#include "core/reports/report_values.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The three tabulations of the reports page: "Zestawienie" (one row per
// domestic student with balance, payments and charges), "Zestawienie 2"
// (payments per branch) and "Zestawienie wpłat" (the payments of a period).
// Built in memory from one query each: two users running them at once never
// see each other's rows.
namespace SummaryReports {

struct SummaryFilter {
    enum class Settled { Any, Only, Not } settled = Settled::Any;
    std::optional<int> status; // the status key (statusy.idstatusu), not its place in a list
    qint64 branch = 0;         // miasta.id; 0: "Każde"
    QDate dueLimit;            // "Ogranicz datę wymaglności": ob_l and ob_n_l count charges due by then
};

struct SummaryRow {
    qint64 ids = 0;
    QString iin, na;             // imie + " " + nazwisko, numeralbumu
    QString pl, kie, tryb, specialisation; // plan, field, mode, specialisation
    int lcid = 1045;             // the student's currency
    Money saldo, wp_l, wp_br, ob_l, ob_br, ob_n_l, ob_n_br;
};

// The summary's column names, as the office's workbooks and the grid carry them.
const QStringList& summaryColumns();

struct SummaryTotals {
    Money saldo, wp_l, wp_br, ob_l, ob_br, ob_n_l, ob_n_br;
};

struct SummaryResult {
    QList<SummaryRow> rows;
    // The column totals per student currency.
    std::map<int, SummaryTotals> totals;
};
// "Bieżący rok" is the clock's year.
SummaryResult summary(Database& db, const SummaryFilter& filter);
// The footer lines: "Podstumowanie: Saldo: " + total + " zł", ... (per currency).
QStringList summaryFooter(const SummaryResult& result);
WorkbookExport::Sheet summarySheet(const SummaryResult& result);

struct BranchRow {
    QString miasto;
    qint64 id = 0;
    Money sum;
};
struct BranchResult {
    QList<BranchRow> rows;
    Money total;
};
// Złoty payments of the period per domestic branch, by name.
BranchResult branches(Database& db, const QDate& from, const QDate& to);
WorkbookExport::Sheet branchesSheet(const BranchResult& result);

struct PaymentRow {
    qint64 id = 0;
    QString imie, nazwisko, numeralbumu, kierunek, zaco;
    Money kwota;
    QDate datazaplaty;
};
struct PaymentResult {
    QList<PaymentRow> rows;
    Money total;
};
// The payments of the period of domestic students in one currency, newest
// first; `branch` 0 for every branch.
PaymentResult payments(Database& db, const QDate& from, const QDate& to, int lcid, qint64 branch);
WorkbookExport::Sheet paymentsSheet(const PaymentResult& result, int lcid);
inline const QString paymentsFailurePrefix = QStringLiteral("Wystąpił problem przy filtowaniu zestawienia ");
}
