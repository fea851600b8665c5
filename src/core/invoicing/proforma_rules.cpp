/*
 * Pure functions for pro-forma rules: the full number, checking and parsing of a line, a line's
 * value, the payment text, and matching the total against unsettled charges. Nothing here reads or
 * writes the database.
 */
#include "core/invoicing/proforma_rules.h"

#include "core/invoicing/correction_rules.h"
#include "core/util/polish_dates.h"

QString proFormaFullNumber(int numer, const QString& numerAlbumu, int year)
{
    // For example, 12, "4471" and 2024 give "12/4471/P/2024".
    return QString::number(numer) + QLatin1Char('/') + numerAlbumu + QStringLiteral("/P/") + QString::number(year);
}

QString checkProFormaLine(const QString& opis, int ilosc, const Money& kwota)
{
    if (opis.trimmed().isEmpty())
        return QStringLiteral("Podaj opis pozycji.");
    // The length limit counts the untrimmed text; trimming matters only for the emptiness test.
    if (opis.size() > 250)
        return QStringLiteral("Opis pozycji może mieć najwyżej 250 znaków.");
    if (ilosc < 1 || ilosc > 1000)
        return QStringLiteral("Ilość musi być liczbą od 1 do 1000.");
    // A zero amount passes; only negative amounts are refused.
    if (kwota.isNegative())
        return QStringLiteral("Kwota nie może być ujemna.");
    return {};
}

std::optional<ProFormaLineInput> parseProFormaLine(const QString& text, QString* error)
{
    auto refuse = [&](const QString& message) -> std::optional<ProFormaLineInput> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // A description containing '|' yields more than three parts and is refused.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 3)
        return refuse(QStringLiteral("Pozycja ma postać OPIS|ILOŚĆ|KWOTA: ") + text);
    bool ok = false;
    const int ilosc = parts[1].trimmed().toInt(&ok);
    // Only a non-numeric quantity is caught here, with the range message; the 1 to 1000 range
    // itself is checked by checkProFormaLine below.
    if (!ok)
        return refuse(QStringLiteral("Ilość musi być liczbą od 1 do 1000."));
    const std::optional<Money> kwota = parseCorrectionAmount(parts[2]);
    if (!kwota)
        return refuse(QStringLiteral("Nieprawidłowa kwota: ") + parts[2]);
    ProFormaLineInput line{parts[0].trimmed(), ilosc, *kwota};
    if (const QString refused = checkProFormaLine(line.opis, line.ilosc, line.kwota); !refused.isEmpty())
        return refuse(refused);
    return line;
}

Money lineValue(int ilosc, const Money& kwota)
{
    // Dividing by 1 leaves a plain multiplication: 3 × 150,00 gives 450,00.
    return kwota.mulDiv(ilosc, 1);
}

QString proFormaPaymentText(const QString& sposob, int termin, const QDate& data)
{
    // The due date is the issue date plus the term: 14 March with 7 days gives 21 March.
    return sposob + QStringLiteral(" - ") + QString::number(termin) + QStringLiteral(" dni (") + DateInWords(data.addDays(termin)) + QStringLiteral(" r.)");
}

ProFormaMatch matchProForma(const QList<OpenAmount>& unsettled, int lines, const Money& total)
{
    ProFormaMatch m;
    Money sum;
    for (const OpenAmount& c : unsettled)
        sum += c.kwota;
    // For example, two lines totalling 300 and charges of 100 and 200 match as Whole with both
    // charges.
    if (!unsettled.isEmpty() && sum == total && unsettled.size() == lines) {
        m.kind = ProFormaMatch::Kind::Whole;
        for (const OpenAmount& c : unsettled)
            m.charges << c.id;
        return m;
    }
    // Single applies only to a one-line pro-forma and takes the first charge in list order whose
    // amount equals the total.
    if (lines == 1)
        for (const OpenAmount& c : unsettled)
            if (c.kwota == total) {
                m.kind = ProFormaMatch::Kind::Single;
                m.charges << c.id;
                return m;
            }
    // The proposal keeps the kind None. With charges 100, 200 and 50 and a total of 300, it stops
    // after the first two. If no running sum equals the total, the list stays empty.
    Money running;
    QList<qint64> walked;
    for (const OpenAmount& c : unsettled) {
        running += c.kwota;
        walked << c.id;
        if (running == total) {
            m.charges = walked;
            break;
        }
    }
    return m;
}
