#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The rules of pro-forma invoices as functions over values; proforma.h reads
// and writes the rows.

// "7/4471/P/2025": the number, the album part and the year of creation.
QString proFormaFullNumber(int numer, const QString& numerAlbumu, int year);

// A typed pro-forma line "OPIS|ILOSC|KWOTA": a description, a quantity of 1
// to 1000 and a unit amount of 0 or more (two decimals, thousands may be set
// apart by spaces). The refusal in `error` when it gives no value.
struct ProFormaLineInput {
    QString opis;
    int ilosc = 1;
    Money kwota;
};
std::optional<ProFormaLineInput> parseProFormaLine(const QString& text, QString* error = nullptr);
// The same checks for values typed into the line dialog; empty when good.
QString checkProFormaLine(const QString& opis, int ilosc, const Money& kwota);
// `ilosc` × `kwota`, exact to four places.
Money lineValue(int ilosc, const Money& kwota);

// "Przelew - 7 dni (21 marca 2025 r.)": the method, the term and the due date.
QString proFormaPaymentText(const QString& sposob, int termin, const QDate& data);

// The currency codes the currency list offers ("Złoty", "Euro", "Dolar").
inline const QList<int> proFormaCurrencies = {1045, 1031, 1033};
inline const QStringList proFormaMethods = {QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta")};
inline const QStringList proFormaRoles = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};

// How "Nową..." settles the pro-forma's total against the student's unsettled
// charges (oldest due first): all of them when their count equals the number
// of lines and their sum the total; else, for one line, the first charge of
// exactly the total; else, without a match, the charges oldest first whose
// running sum reaches the total exactly (the payment dialog's proposal).
struct OpenAmount {
    qint64 id = 0;
    Money kwota;
};
struct ProFormaMatch {
    enum class Kind { Whole, Single, None } kind = Kind::None;
    QList<qint64> charges; // matched, or the proposal (empty: none)
};
ProFormaMatch matchProForma(const QList<OpenAmount>& unsettled, int lines, const Money& total);
