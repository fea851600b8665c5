#include "core/util/period.h"

QString periodProblem(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Podaj obie daty okresu.");
    if (from > to)
        return QStringLiteral("Data początkowa okresu jest późniejsza niż końcowa.");
    return {};
}
