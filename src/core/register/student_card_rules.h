#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

// How the student card writes the values of a student's row: functions over
// values, the same for the card, the command-line tool and the tests. A value
// that is empty, of the wrong type or out of range gives a sensible text,
// never another student's.

// First name, second name (when there is one) and surname, separated by
// single spaces.
QString cardNameLine(const QString& imie, const QVariant& drugieImie, const QString& nazwisko);

// "dd mmmm yyyy" (two-digit day, the month's name as the Polish locale
// writes it alone, year) for a moment from 2000-01-01 01:01:01.001 on;
// empty for an earlier, empty or unreadable one (1899-12-30 is the dean's
// side's "no date").
QString cardLongDate(const QDateTime& moment);

// The status line: empty for 0 (an active student) and for an empty status;
// the status's name for 1 to 8; empty for any other code.
QString cardStatusText(const QVariant& status);
// "Archiwum finansowe do " + the date when the financial archive flag is set
// and has its date; no value otherwise.
std::optional<QString> financialArchiveText(const QVariant& zaleglosci, const QDateTime& doKiedy);

// "Odsetki umowne (karne)" for 0, "Odsetki ustawowe" for 1, empty otherwise.
QString interestKindText(const QVariant& jakieodsetki);
QString invoiceSendingText(bool studentNeedInv);
// The invoice wish button: "WYSŁAĆ fakturę" (bold) when ChceFakture reads
// true ("True", "1", ...), "NIE wysyłać faktury" otherwise.
struct InvoiceWish {
    QString caption;
    bool bold = false;
};
InvoiceWish invoiceWish(const QVariant& chceFakture);
// The stored text that toggles the wish.
QString toggledChceFakture(const QVariant& chceFakture);
// "Kod promocyjny: " + the code, or empty.
QString promotionLine(const QVariant& kodprom);
// "Premium" and "Ustawione" show while a premium change waits for the
// office: premiumset true and premiumakcept set and false.
bool premiumWaiting(const QVariant& premiumset, const QVariant& premiumakcept);
// "Tak" when consent is "1", else "Nie".
QString consentText(const QVariant& consent);
// The account, or "<Brak>".
QString accountOrNone(const QVariant& konto);
// "Kto wpisał:": the person who ticked the additional services, or "-".
QString servicesPersonText(bool ticked, const QString& ktoDodatkoweUwagi);

// "mailto:" + the address, the address always as the recipient only: a "?"
// or "&" in it can never add a subject, a copy or an attachment.
QUrl mailtoUrl(const QString& address);
