/*
 * Pure functions that turn payment values into printed texts, with no database access.
 * invoice_print calls them after reading the rows.
 */
#include "core/invoicing/invoice_rules.h"

#include "core/data/currency.h"
#include "core/util/polish_dates.h"

namespace {
// The position of each role is the number stored in tytulPlatnik and tytulOdbiorca, so the order
// here must not change.
const QStringList roles = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};
}

QString translatedRoleHeading(const QString& heading)
{
    if (heading == roles[2])
        return QStringLiteral("Nabywca (Buyer)");
    if (heading == roles[1])
        return QStringLiteral("Odbiorca (Recipient)");
    if (heading == roles[0])
        return QStringLiteral("Płatnik (Payer)");
    return heading;
}

// A missing, negative or too large index translates the fallback instead. For example, index 3
// with fallback "Odbiorca" prints "Odbiorca (Recipient)".
QString roleHeading(std::optional<int> index, const QString& fallback)
{
    if (!index || *index < 0 || *index >= roles.size())
        return translatedRoleHeading(fallback);
    return translatedRoleHeading(roles[*index]);
}

// Only the exact text "Przelew" counts as a transfer. Any other method without a term, including
// an empty one, prints as paid in cash.
QString paymentMethodText(bool zterminem, const QString& sposob, int termin, const QDate& issueDate, const QDate& paymentDate)
{
    if (zterminem)
        return sposob + QStringLiteral(" - ") + QString::number(termin) + QStringLiteral(" dni (") + DateInWords(issueDate.addDays(termin))
               + QStringLiteral(" r.)");
    if (sposob == QLatin1String("Przelew"))
        return QStringLiteral("Zapłacono przelewem ") + DateInWords(paymentDate) + QStringLiteral(" r.");
    return QStringLiteral("Zapłacono gotówką ") + DateInWords(paymentDate) + QStringLiteral(" r.");
}

// The order of the two amounts depends only on whether the method text contains "Zapłacono". A
// term payment's text lacks it, so it shows zero paid and the total left to pay.
QString paidLeftText(const QString& methodText, const Money& total, int lcid)
{
    const QString t = CurrFormatFromLCID(lcid, total), zero = CurrFormatFromLCID(lcid, Money());
    return methodText.contains(QStringLiteral("Zapłacono")) ? t + QLatin1Char('/') + zero : zero + QLatin1Char('/') + t;
}

// "<Brak>" does not start with a digit, so it is printed without the IBAN prefix.
QString printedAccount(const QString& kontoDruk, const QString& studentKonto)
{
    QString account = kontoDruk.trimmed();
    if (account.isEmpty())
        account = studentKonto.trimmed().isEmpty() ? QStringLiteral("<Brak>") : studentKonto.trimmed();
    if (!account.isEmpty() && account.front().isDigit())
        return QStringLiteral("IBAN: PL ") + account;
    return account;
}

QString lineTitle(const QString& zaco, const QString& tytulFaktura, const QMap<QString, QString>& titlesByZaco)
{
    if (!tytulFaktura.trimmed().isEmpty())
        return tytulFaktura;
    const QString mapped = titlesByZaco.value(zaco);
    return mapped.trimmed().isEmpty() ? zaco : mapped;
}

QString invoiceTitleLine(const QString& fullNumber, bool duplicate, const QDate& today)
{
    if (duplicate)
        return QStringLiteral("Duplikat faktury numer: ") + fullNumber + QStringLiteral(" z dnia ") + DateInWords(today) + QStringLiteral(" r.");
    return QStringLiteral("Faktura numer: ") + fullNumber;
}

// Built-in logins are matched without regard to case, so "ADMIN" matches "admin".
QString issuerName(const QString& login, const QString& displayName, const QStringList& builtInLogins, const QString& defaultIssuer)
{
    if (displayName.trimmed().isEmpty() || builtInLogins.contains(login, Qt::CaseInsensitive))
        return defaultIssuer;
    return displayName;
}
