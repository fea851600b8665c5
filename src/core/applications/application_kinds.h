#pragma once

#include <QList>
#include <QString>

// The aid kinds of the portal's applications (doc.rodzaj). The portal names
// them by these codes; every list offers them in its own order but carries
// the code, so a choice in a filter and a row of the grid always mean the
// same kind.
namespace ApplicationKinds {

enum Code { Socjalne = 1, Specjalne = 2, Rektora = 3, Zapomoga = 4 };

// The grid's name of a kind; the code itself for a code the portal added later.
QString name(int code);
// The order of the filter lists: social, rector's, disabled students', one-off aid.
const QList<int>& filterOrder();
// The code for a name as the lists show it; 0 for none ("Wszystkie").
int codeOf(const QString& name);
}
