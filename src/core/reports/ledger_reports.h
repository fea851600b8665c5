#pragma once

#include "core/reports/report_values.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The reports page's sums over charges and payments: analytical sums per
// student, unpaid charges by due date, the amount due by a date, the lists
// of students without charges or contracts, the library's months and the
// yearly balance. Each is one set-based query; nothing is written.
namespace LedgerReports {

// "Rodzaj:" of the analytical report, in the list's order.
enum class AnalyticKind { AllCharges, TuitionCharges, OtherCharges, AllPayments, TuitionPayments, OtherPayments };
QString analyticCaption(AnalyticKind kind);

struct AnalyticRow {
    qint64 id = 0;
    QString imie, nazwisko, numeralbumu;
    int lcid = 1045;
    Money sum;
};
struct AnalyticResult {
    QList<AnalyticRow> rows;
    Reports::CurrencySums sums;
};
// Active students' sums, one row per student and currency, by surname.
// `plan` 0 for every plan.
AnalyticResult analytic(Database& db, AnalyticKind kind, qint64 plan);

struct DueDayRow {
    QDate due;
    int lcid = 1045;
    int count = 0;
    Money sum;
};
struct DueDayResult {
    QList<DueDayRow> rows;
    Reports::CurrencySums sums;
    int count = 0;
};
// "Roczny raport obciążeń nie zapłaconych": the year's unpaid charges of
// active students outside scholarship tranches, per due day and currency.
DueDayResult unpaidByDue(Database& db, int year);

struct DueByRequest {
    QDate day;
    qint64 plan = 0;         // 0: "Wszystkie"
    bool wholeYearGroup = false; // "Cały rocznik ": every plan named with the plan's first nine characters
};
struct DueByResult {
    Reports::CurrencySums sums;
    QList<qint64> plans; // the plans summed (empty for every plan)
    QString label() const; // the result label: the sums, or "0 zł"
};
DueByResult dueBy(Database& db, const DueByRequest& request);
// "Cały rocznik " + the first nine characters of the plan's name.
QString wholeYearGroupCaption(const QString& planName);

enum class Without { Charges, ContractNumber, SignedContract };
// The printed title: "Brak obciążeń", "Brak numeru umowy", "Brak podpisanej umowy".
QString withoutTitle(Without what);
inline const QString signedContractNotice = QStringLiteral(
    "UWAGA! Ta opcje działa dopiero od początku maja 2020 i głównie na studia podyplomowych.\n"
    "Dla studiów dyplomowych jest w tym momencie nie używana (ale można to ustalić inaczej), a dla studiów "
    "podyplomowych będzie to miało sens dopiero od kolejnego rocznika");
struct StudentRow {
    qint64 id = 0;
    QString imie, nazwisko, numeralbumu;
};
QList<StudentRow> studentsWithout(Database& db, Without what, qint64 plan);

struct MonthSum {
    int month = 0;
    Money sum;
};
// The library's income of the year per month (months without documents left out).
QList<MonthSum> library(Database& db, int year);
QStringList libraryLines(const QList<MonthSum>& months);

struct BalanceRow {
    int miesiac = 0;
    int rok = 0;
    Money sumag, sumap, sumak; // cash, transfer, compensation
};
struct BalanceResult {
    QList<BalanceRow> rows; // by month
    Money totalG, totalP, totalK;
};
// "Bilans za rok": the office months of the year as stored.
BalanceResult balance(Database& db, int year);
QString balanceTitle(int year);
}
