/*
 * Checks a period's two dates, reporting a missing date before a reversed range; equal dates pass.
 */
#include "core/util/period.h"

QString periodProblem(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Podaj obie daty okresu.");
    if (from > to)
        return QStringLiteral("Data początkowa okresu (%1) jest późniejsza niż końcowa (%2).")
            .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}
