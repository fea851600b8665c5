/*
 * Turns single column values of a student's row into the card's texts and flags. Each function
 * reads only its arguments, so an empty, mistyped or out-of-range value maps to a fixed fallback
 * text rather than an error. The helpers isEmpty and asInt define "empty" once for all of them: an
 * invalid, null or whitespace-only value is empty, so "  " in a column behaves like a missing
 * value everywhere below.
 */
#include "core/register/student_card_rules.h"

#include "core/data/dialect.h"
#include "core/util/polish_dates.h"

namespace {
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// The value is trimmed before parsing, so " 3 " gives 3. A text such as "x" gives no value, just
// as an empty one does, so callers cannot tell the two apart.
std::optional<int> asInt(const QVariant& v)
{
    if (isEmpty(v))
        return std::nullopt;
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

// "dd mmmm yyyy" as the Polish locale writes it: the month's own name.
QString dayMonthYear(const QDate& d)
{
    // The day is padded to two digits, so the 5th gives "05", and the name returned by
    // monthNameNominative is lowercased.
    return QStringLiteral("%1 %2 %3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthNameNominative(d.month()).toLower()).arg(d.year());
}

// Indexed directly by the status code, so the order must follow the codes 0 to 8, with the empty
// text at 0.
const char* const statusNames[] = {"",
                                   "Archiwum",
                                   "Urlop dziekański",
                                   "Absolwent",
                                   "eRekrutacja",
                                   "Absolwent bez dyplomu",
                                   "Zawieszony w prawach",
                                   "Rezygnacja",
                                   "Skreślenie"};
}

QString cardNameLine(const QString& imie, const QVariant& drugieImie, const QString& nazwisko)
{
    const QString second = isEmpty(drugieImie) ? QString() : drugieImie.toString();
    // With a second name, two spaces go before the surname, and the replace below collapses them.
    // "Jan", "Maria", "Kowalski" gives "Jan Maria  Kowalski" and then "Jan Maria Kowalski". Three
    // spaces in a row, from a name ending in two, would still leave two.
    QString line = second.isEmpty() ? imie + QLatin1Char(' ') + nazwisko
                                    : imie + QLatin1Char(' ') + second + QStringLiteral("  ") + nazwisko;
    // One pass: each pair of spaces becomes one.
    return line.replace(QStringLiteral("  "), QStringLiteral(" "));
}

QString cardLongDate(const QDateTime& moment)
{
    // The bound is compared as a whole QDateTime, so 2000-01-01 01:01:01.000 is still rejected
    // while .001 passes.
    static const QDateTime earliest(QDate(2000, 1, 1), QTime(1, 1, 1, 1));
    if (!moment.isValid() || moment < earliest)
        return {};
    return dayMonthYear(moment.date());
}

QString cardStatusText(const QVariant& status)
{
    // An empty or non-numeric status reads as 0 and gives the empty text. The range check keeps a
    // negative code or 9 and above both empty and off the end of the array.
    const int code = asInt(status).value_or(0);
    return code >= 0 && code <= 8 ? QString::fromUtf8(statusNames[code]) : QString();
}

std::optional<QString> financialArchiveText(const QVariant& zaleglosci, const QDateTime& doKiedy)
{
    // Both the flag and a valid date are needed: a set flag without a date gives no value rather
    // than a line with no date.
    if (!Dialect::flagFromDb(zaleglosci) || !doKiedy.isValid())
        return std::nullopt;
    return QStringLiteral("Archiwum finansowe do ") + dayMonthYear(doKiedy.date());
}

QString interestKindText(const QVariant& jakieodsetki)
{
    // Comparing an empty optional with an int is false, so an empty or unreadable kind falls
    // through to the empty text.
    const std::optional<int> kind = asInt(jakieodsetki);
    if (kind == 0)
        return QStringLiteral("Odsetki umowne (karne)");
    if (kind == 1)
        return QStringLiteral("Odsetki ustawowe");
    return {};
}

QString invoiceSendingText(bool studentNeedInv)
{
    return studentNeedInv ? QStringLiteral("Automatycznie wysyłaj faktury") : QStringLiteral("Nie wysyłaj automatycznie faktur");
}

InvoiceWish invoiceWish(const QVariant& chceFakture)
{
    if (Dialect::flagFromDb(chceFakture))
        return {QStringLiteral("WYSŁAĆ fakturę"), true};
    return {QStringLiteral("NIE wysyłać faktury"), false};
}

QString toggledChceFakture(const QVariant& chceFakture)
{
    // The stored text is the opposite of the current reading, so anything that does not read as
    // set, empty included, toggles to "True".
    return Dialect::flagFromDb(chceFakture) ? QStringLiteral("False") : QStringLiteral("True");
}

QString promotionLine(const QVariant& kodprom)
{
    return isEmpty(kodprom) ? QString() : QStringLiteral("Kod promocyjny: ") + kodprom.toString();
}

bool premiumWaiting(const QVariant& premiumset, const QVariant& premiumakcept)
{
    // A null or blank premiumakcept gives false even when premiumset is set.
    return Dialect::flagFromDb(premiumset) && !isEmpty(premiumakcept) && !Dialect::flagFromDb(premiumakcept);
}

QString consentText(const QVariant& consent)
{
    // Only the exact trimmed text "1" counts, so a stored "True" gives "Nie".
    return consent.toString().trimmed() == QLatin1String("1") ? QStringLiteral("Tak") : QStringLiteral("Nie");
}

QString accountOrNone(const QVariant& konto)
{
    return isEmpty(konto) ? QStringLiteral("<Brak>") : konto.toString();
}

QString servicesPersonText(bool ticked, const QString& ktoDodatkoweUwagi)
{
    // The person shows only while the box is ticked: a stored name with the tick cleared still
    // gives "-", as does a blank name.
    return ticked && !ktoDodatkoweUwagi.trimmed().isEmpty() ? ktoDodatkoweUwagi : QStringLiteral("-");
}

QUrl mailtoUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Set as a path, "?" and "&" stay part of the address, encoded.
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    return url;
}
