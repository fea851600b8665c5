#pragma once

#include <QList>
#include <QString>

// A branch of the university as the plan names refer to it.
struct Branch {
    qint64 id = 0;
    QString miasto; // branch name, trimmed
    QString litera; // code letter as stored (any case)
};

// Plan names are stored with the branch's code letter ("2025/2026W-Studia
// podyplomowe", optionally behind a two-character prefix with "|"); users see
// the branch name instead ("2025/2026Warszawa-Studia podyplomowe"). These two
// turn one form into the other; branches are tried in table order.
QString shownPlanName(const QString& stored, const QList<Branch>& branches);
QString storedPlanName(const QString& shown, const QList<Branch>& branches);
