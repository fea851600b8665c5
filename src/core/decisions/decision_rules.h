#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What the decision dialog (or the tool) hands over: the kind, the common
// fields and the fields of the kind's page, as typed.
struct DecisionInput {
    int kind = 1;        // DecisionTexts::Kind
    int aid = 0;         // position in the list "Rodzaj:"
    QDate date;          // "Data decyzji:"; invalid: today
    QDate from, to;      // "Od", "Do"; invalid: the academic year of `date`
    QString amountText;  // "Kwota:" as typed
    QList<int> reasons;  // ticked refusal reasons, 1-based (14 = "inne")
    QString other;       // the free text of "inne" / of the appeal's reasons
    QString earlierNumber; // "Numer decyzji pierwotnej:"
    QDate earlierDate;   // "Data decyzji pierwotnej :"
    QDate premiseDate;   // "Data przesłanki:"
    QString refusalDescription; // "Opis odmowy przyznania: "
    std::optional<QDate> appealDate; // "Data odwolania:" when its box is ticked
    bool refused = false;          // the choice "Odmówiono" (else "Przyznano")
    QString studentClaims;         // "Na co powołuje się student:"
    QList<int> documents;          // summons: ticked documents, 1-based
};

// The input checked and completed: what the document prints and the row stores.
struct CheckedDecision {
    DecisionInput input;
    std::optional<Money> amount;
    int earlierNumber = 0;
    QString reasonsText; // PowodOdmowy, ending with "."
};

namespace DecisionRules {

// The academic year a day falls in: 1 October to 31 July (August and
// September already count towards the coming year).
QPair<QDate, QDate> academicYear(const QDate& day);
// The refusal reasons joined: the non-empty parts by ", ", ending with ".".
// "inne" stands for `other`; `leading` (the appeal's own reason) comes first.
QString joinReasons(const QList<int>& ticked, const QString& other, const QString& leading = {});
// Whether the kind prints the amount (and so needs a valid one).
bool printsAmount(const DecisionInput& input);
// Checks and completes the input: the refusal (Polish, for "Stypendium")
// or the completed decision. `today` fills a missing decision date.
std::optional<CheckedDecision> check(const DecisionInput& input, const QDate& today, QString& refusal);
// 8 digits from the system's random source, "_" and the album number
// reduced to letters, digits and "-" (a portal address, never a path).
QString newFileName(const QString& album);
// The summons' document list: the ticked documents and the free text,
// each trimmed of blanks and control characters, empty ones left out.
QStringList summonsItems(const QList<int>& documents, const QString& other);
// "1 234,50" as documents print amounts.
QString amountText(const Money& amount);

}
