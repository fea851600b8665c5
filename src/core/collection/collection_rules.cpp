/*
 * Pure rules behind the collection printouts and letters, computed only from the values passed in,
 * with no database access. The period helpers give the date ranges the statement queries use. The
 * late-day, interest and amount-text helpers shape each line of the statement of payments.
 * letterPlaceholders turns one student's data into the ordered placeholder list a letter template
 * is filled with. Interest at the statutory rate walks day by day through the given rate periods
 * and falls back to the built-in historic rates for days no period covers.
 */
#include "core/collection/collection_rules.h"

#include "core/util/amount_in_words.h"

namespace {
const QDate interestCutOff{2005, 1, 3};

QDate lastDayOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

// The statutory rates in force before the rate periods were kept, in
// ten-thousandths of a percent.
qint64 historicRate(const QDate& day)
{
    if (day >= QDate(2008, 12, 15))
        return 0;
    // 135000 ten-thousandths of a percent is 13.5 %. From the later boundary on the result is 0,
    // so an uncovered day there adds no interest.
    return day < QDate(2005, 10, 15) ? 135000 : 115000;
}

qint64 rateOn(const QDate& day, const std::vector<RatePeriod>& rates)
{
    // The first period that covers the day wins, so overlapping periods resolve in list order.
    for (const RatePeriod& r : rates)
        if (r.days.covers(day))
            return r.rate;
    return historicRate(day);
}
}

DayPeriod upcomingChargesPeriod(const QDate& today)
{
    const QDate from(today.year(), today.month(), 1);
    // For mid-March the period starts on 1 March. 180 days later is 28 August, so the period ends
    // on 31 August.
    return {from, lastDayOfMonth(from.addDays(180))};
}

DayPeriod transferSlipsPeriod(const QDate& today)
{
    const QDate from(today.year(), today.month(), 1);
    const QDate month = from.addDays(180);
    // For a period starting 1 September, 180 days later is 28 February in a common year, so min
    // ends it on the 28th. For mid-March it lands in August and ends on the 30th, not the 31st.
    return {from, QDate(month.year(), month.month(), std::min(30, month.daysInMonth()))};
}


QString plainAmountText(const Money& amount)
{
    QString text = amount.toDecimalString(4);
    // "1250.5000" loses its zeros to "1250.5" and becomes "1250,5". "3.0000" becomes "3." and then
    // "3". The point stops the stripping, so the zero of "10.0000" stays.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // Turns a sign left on a zero amount into plain "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

int statementLateDays(const QDate& due, const QDate& paid)
{
    if (!due.isValid() || !paid.isValid() || due <= interestCutOff || paid <= due)
        return 0;
    // A charge due on the 10th and paid on the 15th is 5 days late.
    return int(due.daysTo(paid));
}

Money statementInterest(int jakieodsetki, const Money& chargeAmount, const QDate& due, const QDate& paid,
                        bool scholarship, const std::vector<RatePeriod>& rates)
{
    if (scholarship || !due.isValid() || !paid.isValid())
        return {};
    // No cut-off is applied here; statementInterestText applies it when the amount is printed.
    const qint64 days = due.daysTo(paid);
    if (days < 1)
        return {};
    if (jakieodsetki == 0)
        return Money::fromUnits(chargeAmount.mulDiv(2, 1000).units() * days);
    if (jakieodsetki != 1)
        return {};
    // Each day at its own rate; a day's interest is rounded as the single
    // rate's figure was, so a stretch at one rate gives days x that figure.
    Money total;
    qint64 lastRate = -1;
    Money daily;
    // Starts the day after the due date and includes the payment day, so it counts the same days
    // as daysTo.
    for (QDate day = due.addDays(1); day <= paid; day = day.addDays(1)) {
        const qint64 rate = rateOn(day, rates);
        if (rate != lastRate) {
            // For example, 1000 zł at 135000 gives 1000 × 0.135 / 365, about 0.37 zł, which is
            // added once for each day at that rate.
            daily = chargeAmount.mulDiv(rate, qint64(100) * 10000 * 365);
            lastRate = rate;
        }
        total += daily;
    }
    return total;
}

QString statementInterestText(const Money& interest, const QDate& due, const QDate& paid)
{
    // Uses the same conditions as statementLateDays, so a line with 0 days late prints "0 zł" even
    // when statementInterest gave an amount.
    if (!due.isValid() || !paid.isValid() || due <= interestCutOff || paid <= due)
        return QStringLiteral("0 zł");
    return plainAmountText(interest) + QStringLiteral(" zł");
}

QString academicYear(const QDate& start)
{
    if (!start.isValid())
        return {};
    return QString::number(start.year()) + QLatin1Char('\\') + QString::number(start.year() + 1);
}

bool isWoman(const QString& plec)
{
    // Only the exact text "Kobieta" counts. Any other value, empty included, gives the masculine
    // forms.
    return plec == QLatin1String("Kobieta");
}

LetterValues letterPlaceholders(const LetterStudent& s, int kind, bool annotation, const QDate& today)
{
    const bool woman = isWoman(s.plec);
    const auto pick = [woman](const char* man, const char* wom) { return QString::fromUtf8(woman ? wom : man); };
    // A debt is a negative balance, so the absolute value is what the letter prints and spells
    // out.
    const Money owed = s.saldo.abs();
    LetterValues v = {
        {QStringLiteral("<<Dopisek>>"),
         annotation ? QStringLiteral("związanej z rezygnacją z umowy usług edukacyjnych") : QString()},
        {QStringLiteral("<<Data>>"), today.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("<<MrsGender>>"), pick("Szanowny Panie", "Szanowna Pani")},
        {QStringLiteral("<<Gender>>"), pick("Pana", "Panią")},
        {QStringLiteral("<<ImieNazwisko>>"), s.imie + QLatin1Char(' ') + s.nazwisko},
        {QStringLiteral("<<NumerAlbumu>>"), s.numerAlbumu},
        {QStringLiteral("<<nrKonta>>"), s.konto},
        {QStringLiteral("<<Saldo>>"), plainAmountText(owed)},
        // The words printing uses: "dwa złote", never the foreign-word form.
        {QStringLiteral("<<SaldoSlownie>>"), liczbanaslownie(owed)},
        {QStringLiteral("<<Adres>>"), s.adresZameldowania + QStringLiteral(", ") + s.miastoKor + QLatin1Char(' ') + s.kodKor},
    };
    // Kind 2 appends its placeholders after the common ones, which stay first in replacement
    // order.
    if (kind == 2) {
        v += LetterValues{
            {QStringLiteral("<<tryb>>"), s.trybOdmiana},
            {QStringLiteral("<<rokAkademicki>>"), academicYear(s.dataRozpoczecia)},
            {QStringLiteral("<<kierunek>>"), s.kierunek},
            {QStringLiteral("<<char>>"), pick("", "a")},
            {QStringLiteral("<<char2>>"), pick("y", "a")},
            {QStringLiteral("<<varietyGender>>"), pick("Pan", "Pani")},
            {QStringLiteral("<<varietyGender2>>"), pick("Panu", "Pani")},
            {QStringLiteral("<<Gender2>>"), pick("Pana", "Pani")},
            {QStringLiteral("<<poziom>>"), s.poziom},
            {QStringLiteral("<<umowa>>"), s.numerUmowy},
            {QStringLiteral("<<dataUmowy>>"), s.dataUmowy.isValid() ? s.dataUmowy.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
            {QStringLiteral("<<allCost>>"), s.allCost.isEmpty() ? QStringLiteral("0") : s.allCost},
        };
    }
    return v;
}
