#pragma once

#include "core/util/money.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What the new-charge dialog and the account lists offer to choose from:
// the titles already used, the charge templates, the currencies and the
// scholarship tranches. Reads throw DbError.
namespace ChargeCatalog {
// Every distinct title in `obciazenia`, in order (an index seek per title).
QStringList usedTitles(Database& db);

// One row of `ObciazeniaWzorcowe`; `lcid` is stored there as text.
struct Template {
    QString tytul;
    Money kwota;
    int lcid = 1045;
};
// "select * from ObciazeniaWzorcowe order by tytul"
QList<Template> templates(Database& db);
// Deletes the template of that title; the Polish message of a failure, or empty.
QString removeTemplate(Database& db, const QString& tytul, const QString& who);

struct Currency {
    QString name;
    int code = 1045;
};
// The table `lcid`, in its own order.
QList<Currency> currencies(Database& db);

struct Tranche {
    qint64 id = 0;
    QString nazwa;
};
// Tranches whose `aktywna` is empty or true, by name.
QList<Tranche> activeTranches(Database& db);
// The name of any tranche (an inactive one too); empty when there is none.
QString trancheName(Database& db, qint64 id);
}
