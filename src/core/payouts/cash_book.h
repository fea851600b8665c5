#pragma once

#include "core/util/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An entry of the scholarship cash book (`RKStypendiow`): a receipt when
// the amount is positive, an expense when negative.
struct CashEntry {
    qint64 id = 0;
    QDateTime data;
    QString opis;
    Money kwota;
};

// A line of the month's report: receipts of a day before its expenses.
struct CashLine {
    int lp = 0;
    qint64 id = 0;
    QDateTime data;
    QString opis;
    std::optional<Money> przychod;
    std::optional<Money> rozchod; // negative, as stored
    Money saldo;                  // the cash after this line
};

struct CashMonth {
    int rok = 0;
    int miesiac = 0;
    Money opening; // the stored closing balance of the month before, 0 without one
    Money closing;
    QList<CashLine> lines;
};

// The scholarship cash book and its monthly closing balances
// (`SaldoKasyStypendiow`). A month's opening balance is the stored closing
// balance of the month before, so every write restates the month it touches
// and every later stored month, in the same transaction: no stored balance
// is ever left stale by an entry in an earlier month. Refusals come back as
// Polish messages; database failures throw DbError.
class CashBook {
public:
    explicit CashBook(Database& db) : db_(db) {}

    static QString entryProblem(const CashEntry& entry);
    // The entry's id is set on success.
    QString add(CashEntry& entry);
    QString change(const CashEntry& entry);
    QString remove(qint64 id);
    std::optional<CashEntry> entry(qint64 id);

    // "Odśwież": the month's lines from its opening balance; its closing
    // balance stored (and every later stored month's restated).
    CashMonth refresh(int rok, int miesiac);
    // The stored closing balance of a month, if any.
    std::optional<Money> storedBalance(int rok, int miesiac);

private:
    // Months counted from year 0, so that the month before January is
    // December of the year before.
    static int monthIndex(const QDate& day) { return day.year() * 12 + day.month() - 1; }
    void restateFrom(int index);
    Money monthSum(int index);
    void store(int index, const Money& saldo);

    Database& db_;
};
