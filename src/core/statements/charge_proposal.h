#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Which of a student's unpaid charges a transfer settles. A function over
// values: the analysis loads the charges and writes what it decides.

struct ProposalCharge {
    qint64 id = 0;
    Money kwota;
    QString zaco;
    bool zaplacone = false;
    qint64 idtranszy = 0;
    int lcid = 1045;
    QDate dataWymagalnosci;
};

struct ChargeProposal {
    // Positions in the charge list, in the order taken.
    QList<int> chosen;
    // Charges with an empty title the walk reached; they are titled "Czesne".
    QList<int> untitled;
    // The last chosen charge is lowered by `remainder`, which becomes a new
    // charge, so that the chosen ones sum to the transfer exactly.
    std::optional<Money> remainder;
};

inline const QString defaultChargeTitle = QStringLiteral("Czesne");

// `charges` in order of their due dates; `taken` holds the charges earlier
// lines of the same file already settle. A charge is offered when it is
// unpaid, its title does not begin with "*", it is not taken and no
// scholarship tranche raised it. A charge equal to the amount wins; else
// charges are taken in order until they reach it.
ChargeProposal proposeCharges(const QList<ProposalCharge>& charges, const QSet<qint64>& taken, const Money& amount);
