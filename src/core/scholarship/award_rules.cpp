/*
 * Divides a scholarship's money over tuition charges in two passes, and formats the award's texts,
 * dates and typed inputs. cover takes the candidates already in due-date order and writes each
 * covered part in place. The other functions are independent helpers that return a value or a
 * refusal text, empty when the input is accepted.
 */
#include "core/scholarship/award_rules.h"

#include "core/ledger/ledger_values.h"

#include <algorithm>

Money AwardRules::cover(QList<Candidate>& candidates, const Money& monthly, int months, const QDate& from)
{
    // The whole award is months times monthly; both passes draw on it.
    Money remaining = monthly.mulDiv(months, 1);
    // Each awarded month covers its own charges first; a month with two
    // charges shares one monthly amount between them.
    QDate month(from.year(), from.month(), 1);
    for (int m = 0; m < months; ++m, month = month.addMonths(1)) {
        // A month's unused budget is not carried into the next month but stays in remaining for
        // the second pass. Example: 500 a month for 2 months from January, with charges of 300 in
        // January, 800 in February and 400 in March. January's charge takes 300 and February's
        // takes 500; the second pass then gives February another 200, March gets nothing, and the
        // total is 1000.
        Money budget = std::min(monthly, remaining);
        for (Candidate& c : candidates) {
            if (budget <= Money())
                break;
            if (c.kwota <= Money() || c.data.year() != month.year() || c.data.month() != month.month())
                continue;
            const Money part = std::min(budget, c.kwota - c.kwotastyp);
            c.kwotastyp += part;
            budget -= part;
            remaining -= part;
        }
    }
    // What a month could not use goes to the charges in due-date order.
    for (Candidate& c : candidates) {
        if (remaining <= Money())
            break;
        if (c.kwota <= Money())
            continue; // a credit is not tuition the scholarship could pay
        const Money part = std::min(remaining, c.kwota - c.kwotastyp);
        c.kwotastyp += part;
        remaining -= part;
    }
    Money total;
    for (const Candidate& c : candidates)
        total += c.kwotastyp;
    return total;
}

QString AwardRules::description(const QString& trancheName, const QDate& from, int months)
{
    // The month is not zero-padded: March 2025 for 6 months gives " od 3 2025 na 6 miesięcy".
    return trancheName + QStringLiteral(" od %1 %2 na %3 miesięcy").arg(from.month()).arg(from.year()).arg(months);
}

QDate AwardRules::lastDay(const QDate& from, int months)
{
    // From 2025-01-15 for 6 months this is 2025-07-15 less one day, which is 2025-07-14.
    return from.addMonths(months).addDays(-1);
}

QString AwardRules::linkedTitle(const QString& title, const QString& trancheName)
{
    return title + QLatin1Char(' ') + trancheName;
}

QString AwardRules::parseMonthly(const QString& text, Money& amount)
{
    QString typed = text.trimmed();
    // Inner spaces are dropped as well as outer ones before parsing. amount is left untouched on
    // any refusal.
    typed.remove(QLatin1Char(' '));
    const std::optional<Money> parsed = Money::parse(typed);
    if (typed.isEmpty() || !parsed)
        return QStringLiteral("Nieprawidłowa wartość miesięcznego stypendium: %1").arg(text.trimmed());
    if (QString refused = LedgerValues::checkAmount(*parsed, QStringLiteral("stypendium")); !refused.isEmpty())
        return refused;
    amount = *parsed;
    return {};
}

QString AwardRules::checkMonths(int months)
{
    if (months < 1 || months > maxMonths)
        return QStringLiteral("Liczba miesięcy stypendium musi być od 1 do %1.").arg(maxMonths);
    return {};
}
