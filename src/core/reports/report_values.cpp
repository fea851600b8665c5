/*
 * Holds the shared formatting and input checks of the reports. Amounts are printed with a comma as
 * the decimal mark and the symbol of their currency code, per-currency sums are joined with złoty
 * first, and a period or a typed year becomes either a usable value or a refusal text.
 */
#include "core/reports/report_values.h"

#include "core/data/currency.h"

#include <QRegularExpression>
#include <QStringList>

namespace Reports {

QString lcidExpression(const QString& column)
{
    // Every %1 is replaced, so for w.lcid a null, 0 or 99 reads as 1045 while 1031 stays 1031.
    return QStringLiteral("(case when %1 is null or %1<100 then 1045 else %1 end)").arg(column);
}

QString plainAmount(const Money& amount)
{
    return amount.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString amountText(const Money& amount, int lcid)
{
    return plainAmount(amount) + QLatin1Char(' ') + localeFromLcid(lcid).currencySymbol();
}

QString sumsText(const CurrencySums& sums)
{
    if (sums.empty())
        return amountText(Money(), 1045);
    QStringList parts;
    // Złoty is taken first; the loop then adds the other codes in ascending map order and skips
    // 1045 so it is not printed twice.
    if (auto it = sums.find(1045); it != sums.end())
        parts << amountText(it->second, 1045);
    for (const auto& [lcid, sum] : sums)
        if (lcid != 1045)
            parts << amountText(sum, lcid);
    return parts.join(QStringLiteral("; "));
}

QString periodProblem(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return emptyPeriodMessage;
    if (from > to)
        return reversedPeriodMessage;
    return {};
}

YearInput parseYear(const QString& text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString t = text.trimmed();
    // The trimmed text must be exactly four digits and at least 1900: " 2025 " passes, while
    // "1899" and "25" are refused with the text quoted as typed.
    if (!fourDigits.match(t).hasMatch() || t.toInt() < 1900)
        return {0, QStringLiteral("Nieprawidłowy rok: %1 (oczekiwano czterech cyfr, np. 2025).").arg(text)};
    return {t.toInt(), {}};
}
}
