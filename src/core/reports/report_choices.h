#pragma once

#include <QList>
#include <QString>

class Database;

// What the reports page's lists offer: branches, tranches, plans and
// student statuses, each with its key.
namespace ReportChoices {
struct Choice {
    qint64 key = 0;
    QString caption;
};
QList<Choice> branches(Database& db, bool domesticOnly); // by name
QList<Choice> tranches(Database& db);                    // by name
QList<Choice> plans(Database& db);                       // by name
QList<Choice> statuses(Database& db);                    // by key
QString planName(Database& db, qint64 plan);
}
