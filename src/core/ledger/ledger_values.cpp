/*
 * Checks the values a ledger row may hold. Amounts are judged by arithmetic alone, while currency
 * codes and tranches are judged by a count query against their own tables. Each check returns a
 * refusal text or an empty string, so callers test isEmpty().
 */
#include "core/ledger/ledger_values.h"

#include "core/data/database.h"
#include "core/ledger/charge_rules.h"

#include <limits>

QString LedgerValues::checkAmount(const Money& amount, const QString& ofWhat)
{
    if (amount <= Money())
        return QStringLiteral("Kwota %1 musi być większa od zera.").arg(ofWhat);
    if (amount > ChargeRules::largestAmount)
        return QStringLiteral("Kwota %1 jest za duża.").arg(ofWhat);
    // Only a whole multiple of 100 units passes, which the message reads as at most two decimal
    // places.
    if (amount.units() % 100 != 0)
        return QStringLiteral("Kwota %1 może mieć najwyżej dwa miejsca po przecinku.").arg(ofWhat);
    return {};
}

QString LedgerValues::checkPaymentAmount(const Money& amount)
{
    return checkAmount(amount, QStringLiteral("wpłaty"));
}

QString LedgerValues::checkCurrency(Database& db, int lcid)
{
    if (db.scalar(QStringLiteral("select count(*) from lcid where code= :c"), {{QStringLiteral("c"), lcid}}).toLongLong() > 0)
        return {};
    return QStringLiteral("Nieznany kod waluty %1: dozwolone są kody z tabeli walut (lcid).").arg(lcid);
}

QString LedgerValues::checkTranche(Database& db, qint64 idtranszy)
{
    // Zero stands for the student's own money and needs no row in transze.
    if (idtranszy == 0)
        return {};
    // The key column is a 32-bit integer: a larger number names nothing, and
    // a server would refuse to compare it at all.
    if (idtranszy > 0 && idtranszy <= std::numeric_limits<qint32>::max()
        && db.scalar(QStringLiteral("select count(*) from transze where idtranszy= :t"), {{QStringLiteral("t"), idtranszy}}).toLongLong() > 0)
        return {};
    return QStringLiteral("Nie ma transzy o numerze %1.").arg(idtranszy);
}
