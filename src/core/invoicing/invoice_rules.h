#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the printed invoice as functions over values; invoice_print.h
// reads the rows and calls them.

// "Nabywca" -> "Nabywca (Buyer)", "Odbiorca" -> "Odbiorca (Recipient)",
// "Płatnik" -> "Płatnik (Payer)"; any other text unchanged.
QString translatedRoleHeading(const QString& heading);
// The printed heading of role index 0 "Płatnik", 1 "Odbiorca", 2 "Nabywca";
// no index (empty, -1) or one outside the list gives `fallback`.
QString roleHeading(std::optional<int> index, const QString& fallback);

// "Przelew - 14 dni (18 maja 2024 r.)" with a term (due: the issue day plus
// the term); without one "Zapłacono przelewem 4 maja 2024 r." for a
// transfer, "Zapłacono gotówką ..." for any other method.
QString paymentMethodText(bool zterminem, const QString& sposob, int termin, const QDate& issueDate, const QDate& paymentDate);

// "1 250,00 zł/0,00 zł" when the method text says it was paid, else
// "0,00 zł/1 250,00 zł".
QString paidLeftText(const QString& methodText, const Money& total, int lcid);

// The printed account: the document's own account when it has one, else the
// student's (the card's "<Brak>" when empty). A domestic number, which starts
// with a digit, gets "IBAN: PL " in front; a foreign IBAN keeps its letters.
QString printedAccount(const QString& kontoDruk, const QString& studentKonto);

// The line's printed title: the charge's own invoice title, else the title
// the invoice-title rows give its charge title, else the charge title.
QString lineTitle(const QString& zaco, const QString& tytulFaktura, const QMap<QString, QString>& titlesByZaco);

// "Faktura numer: 7/N/4471/P/2024"; a duplicate adds the day it was made:
// "Duplikat faktury numer: ... z dnia 5 marca 2025 r.".
QString invoiceTitleLine(const QString& fullNumber, bool duplicate, const QDate& today);

// The issuer: the logged-in user's name, the configured default issuer when
// that user is a built-in account (or has no name).
QString issuerName(const QString& login, const QString& displayName, const QStringList& builtInLogins, const QString& defaultIssuer);
