/*
 * Pure checks and conversions for charge values, all without touching the database. The check
 * functions return a Polish refusal or an empty string. `parseAmount` combines `Money::parse` with
 * `checkAmount`, and only writes `amount` when both succeed. Date helpers decide whether a charge
 * is due and how a pay day maps onto a month.
 */
#include "core/ledger/charge_rules.h"

#include "core/data/dialect.h"
#include "core/ledger/ledger_values.h"

#include <QRegularExpression>
#include <algorithm>

QString ChargeRules::cleanTitle(const QString& typed)
{
    QString title = typed;
    // `replace` handles each occurrence once, so runs of blanks need the loop. For example, "(  x"
    // becomes "( x" on the first pass and "(x" on the second.
    while (title.contains(QLatin1String("( ")))
        title.replace(QLatin1String("( "), QLatin1String("("));
    while (title.contains(QLatin1String(" )")))
        title.replace(QLatin1String(" )"), QLatin1String(")"));
    return title;
}

QString ChargeRules::checkTitle(const QString& title)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("Podaj tytuł obciążenia.");
    // Length is counted in `QString` UTF-16 units; `titleWidth` is 250.
    if (title.size() > titleWidth)
        return QStringLiteral("Tytuł obciążenia może mieć najwyżej %1 znaków (wpisano %2).").arg(titleWidth).arg(title.size());
    return {};
}

QString ChargeRules::checkAmount(const Money& amount)
{
    return LedgerValues::checkAmount(amount, QStringLiteral("obciążenia"));
}

QString ChargeRules::parseAmount(const QString& text, Money& amount)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Podaj kwotę obciążenia.");
    const std::optional<Money> parsed = Money::parse(text);
    if (!parsed) {
        // Money::parse refuses more than four decimals; say what is wrong in the terms of a typed amount.
        QString digits = text.trimmed();
        digits.remove(QLatin1Char(' '));
        // Five or more digits after the separator are reported as too many decimal places, rather
        // than as an unreadable amount.
        static const QRegularExpression tooPrecise(QStringLiteral("^[-+]?\\d*[.,]\\d{5,}$"));
        if (tooPrecise.match(digits).hasMatch())
            return QStringLiteral("Kwota obciążenia może mieć najwyżej dwa miejsca po przecinku.");
        // A plain number that `Money::parse` still refused is reported as too large. For example,
        // this applies to twenty typed digits with no decimals.
        static const QRegularExpression plainNumber(QStringLiteral("^[-+]?\\d+([.,]\\d*)?$"));
        if (plainNumber.match(digits).hasMatch())
            return QStringLiteral("Kwota obciążenia jest za duża.");
        return QStringLiteral("Nieprawidłowa kwota: %1").arg(text.trimmed());
    }
    // The parsed value must still pass `checkAmount`; `amount` is left untouched on any refusal.
    if (QString refused = checkAmount(*parsed); !refused.isEmpty())
        return refused;
    amount = *parsed;
    return {};
}

QString ChargeRules::amountText(const Money& amount)
{
    // Two decimal places, with the point swapped for a comma as the fields show it.
    return amount.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool ChargeRules::isDue(const QDate& dataWymagalnosci, const QDate& today)
{
    // An invalid date never counts as due; a due date equal to `today` does.
    return dataWymagalnosci.isValid() && dataWymagalnosci <= today;
}

QString ChargeRules::checkPayDay(int day)
{
    if (day < 1 || day > 31)
        return QStringLiteral("Dzień zapłaty musi być liczbą od 1 do 31.");
    return {};
}

QDate ChargeRules::withPayDay(const QDate& due, int day)
{
    if (!due.isValid() || day < 1 || day > 31)
        return {};
    // A day past the month's end is clamped to its last day. For example, day 31 applied to a
    // February 2024 date gives 29 February 2024.
    return QDate(due.year(), due.month(), std::min(day, due.daysInMonth()));
}

QDate ChargeRules::presetDueDate(const QDate& today)
{
    // The 15th of today's month, whatever today's day is, so it may lie in the past.
    return QDate(today.year(), today.month(), 15);
}

QString ChargeRules::checkSplit(const Money& whole, const Money& first)
{
    // `first` must lie strictly between zero and `whole`. For example, with a whole of 100,00, any
    // first part from 0,01 to 99,99 passes this test.
    if (first <= Money() || first >= whole)
        return QStringLiteral("Obie kwoty muszą być większe od zera: pierwsza kwota musi być mniejsza niż %1.")
            .arg(amountText(whole));
    // A `first` whose `units()` is not a multiple of 100 is refused with the two-decimal message.
    if (first.units() % 100 != 0)
        return QStringLiteral("Kwota obciążenia może mieć najwyżej dwa miejsca po przecinku.");
    return {};
}

bool ChargeRules::ledgerEditable(const QVariant& rozliczone, bool modyfikacja)
{
    // A settled account blocks editing even for a user holding the permission.
    if (Dialect::flagFromDb(rozliczone))
        return false;
    return modyfikacja;
}
