/*
 * Maps the portal's aid codes to the names that grids and filters show, and maps those names back.
 * codeOf searches only the four known codes, so any other text, including a bare number shown for
 * an unknown code, gives 0.
 */
#include "core/applications/application_kinds.h"

namespace ApplicationKinds {

QString name(int code)
{
    switch (code) {
    case Socjalne:
        return QStringLiteral("STYPENDIUM SOCJALNE");
    case Specjalne:
        return QStringLiteral("STYPENDIUM SPECJALNE DLA OSÓB NIEPEŁNOSPRAWNYCH");
    case Rektora:
        return QStringLiteral("STYPENDIUM REKTOR DLA NAJLEPSZYCH STUDENTÓW");
    case Zapomoga:
        return QStringLiteral("ZAPOMOGA");
    default:
        return QString::number(code);
    }
}

const QList<int>& filterOrder()
{
    static const QList<int> order = {Socjalne, Rektora, Specjalne, Zapomoga};
    return order;
}

int codeOf(const QString& text)
{
    for (int code : filterOrder())
        if (name(code) == text)
            return code;
    return 0;
}
}
