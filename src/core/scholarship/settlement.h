#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// A tranche charge closed by a compensation payment.
struct SettledCharge {
    qint64 trancheId = 0;
    qint64 studentId = 0;
    QString student; // first name and surname
    qint64 ido = 0;
    qint64 idw = 0;
    int numer = 0;
    QString fullNumber;
    Money kwota;
};

// A charge the walk left unsettled, and why.
struct SkippedCharge {
    qint64 trancheId = 0;
    qint64 studentId = 0;
    QString student;
    qint64 ido = 0;
    QString reason;
};

struct SettlementResult {
    QList<SettledCharge> settled;
    QList<SkippedCharge> skipped;
    // Charges settled or changed by someone else between the list and their turn.
    int goneMeanwhile = 0;
    // The number after the last one issued: "Numer pierwszej faktury:" next time.
    int nextNumber = 0;
    // The summary shown after the walk, naming every skipped charge.
    QString summary() const;
};

// Settlement of tranches by compensation: every linked charge due by the
// day gets a "Kompensata" payment with an invoice of that day's series,
// through the payment service. Each charge is its own transaction and is
// read again inside it, so two runs at once settle it once; its student is
// recalculated after the commit.
class TrancheSettlement {
public:
    TrancheSettlement(Database& db, QString who);

    // Up front, before anything is written: the day's office month must be
    // open and `firstNumber` (none: the next of the day's year) acceptable in
    // the series of the day's year. Returns the refusal, or empty.
    QString prepare(const QDate& day, std::optional<int> firstNumber, int* number = nullptr);

    // The charges that would be settled, in the walk's order.
    struct Due {
        qint64 trancheId = 0;
        qint64 ido = 0;
        qint64 studentId = 0;
        QString student;
        Money kwota;
    };
    QList<Due> dueCharges(qint64 trancheId, const QDate& day);

    using Progress = std::function<void(int done, int total, const QString& tranche, const QString& student, int nextNumber)>;
    // Settles the tranches in the order given. With `dryRun` nothing is
    // written: the charges are listed with the numbers they would get.
    QString settle(const QList<qint64>& tranches, const QDate& day, std::optional<int> firstNumber, SettlementResult& result,
                   bool dryRun = false, const Progress& progress = {});

    // Every tranche in name order ("Wszystkie transze").
    QList<qint64> allTranches();

private:
    Database& db_;
    QString who_;
};
