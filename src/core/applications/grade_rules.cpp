/*
 * Does grade-average arithmetic in fixed point. Grade texts become ten-thousandths, a Sum collects
 * them per semester, and averages come out as hundredths, rounded twice with halves up. It also
 * maps Roman semester numerals to numbers, picks the semester one or two back, and formats
 * averages with a decimal comma.
 */
#include "core/applications/grade_rules.h"

#include <QSet>

namespace GradeRules {
namespace {
const QStringList passMarks = {QStringLiteral("ZAL"), QStringLiteral("ZAL."), QStringLiteral("ZWOL"), QStringLiteral("ZWOL."),
                               QStringLiteral("NB"),  QStringLiteral("NB."),  QStringLiteral("RP")};
const QStringList differenceMarks = {QStringLiteral("NZAL"), QStringLiteral("NZAL."), QStringLiteral("IOP")};

// For a positive denominator, computes (2n+d)/(2d) with truncation, which rounds halves away from
// zero: 7/2 gives 4 and -7/2 gives -4.
qint64 roundedDivision(qint64 numerator, qint64 denominator)
{
    // Values are never below -1, so halves up is enough for the signs met here.
    const qint64 twice = 2 * numerator + (numerator >= 0 ? denominator : -denominator);
    return twice / (2 * denominator);
}
}

std::optional<qint64> gradeValue(const QString& text, bool programmeDifference)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString upper = t.toUpper();
    if (passMarks.contains(upper) || (programmeDifference && differenceMarks.contains(upper)))
        return std::nullopt;
    // A decimal number as the office's locale writes it: digits, a comma,
    // digits. A full stop is not a decimal separator there.
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    // Only ASCII digits are read. A tenth whole digit rejects the text, which keeps `whole` below
    // 10^9.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++wholeDigits) {
        if (wholeDigits >= 9)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - '0');
    }
    qint64 fraction = 0; // hundred-thousandths, one digit more than kept, for the rounding
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char(',')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++fractionDigits) {
            const int digit = t[i].unicode() - '0';
            // Digits past the fifth are read but dropped; e.g. "4,333339" keeps 33333.
            if (fractionDigits < 5)
                fraction = fraction * 10 + digit;
        }
        // A lone comma (",", "-,") is not a number, but "4," and ",5" are.
        if (fractionDigits == 0 && wholeDigits == 0)
            return std::nullopt;
    }
    // Any leftover character rejects the text, so "4.5" stops at the full stop and does not count.
    if (i != t.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    for (int d = std::min(fractionDigits, 5); d < 5; ++d)
        fraction *= 10;
    // The fifth fraction digit rounds the fourth: "4,33335" gives 40000+3333+1 = 43334, and "4,5"
    // gives 45000.
    roundUp = fraction % 10 >= 5;
    qint64 value = whole * 10000 + fraction / 10 + (roundUp ? 1 : 0);
    if (negative)
        value = -value;
    // -1 and below do not count; "-0,5" gives -5000 and does.
    if (value <= -10000)
        return std::nullopt;
    return value;
}

void Sum::addSemester(const QList<Row>& rows, bool programmeDifferences)
{
    QSet<QString> counted;
    for (const Row& row : rows) {
        const QString key = row.label.toCaseFolded();
        if (counted.contains(key))
            continue;
        // Every numeric column of the row adds, from Ocena4 back to Ocena1. The label is marked
        // only after something counted, so a duplicate label that follows a row with no numeric
        // grade still counts.
        for (int column = 3; column >= 0; --column) {
            if (const auto value = gradeValue(row.grades[column], programmeDifferences)) {
                total += *value;
                ++count;
                counted.insert(key);
            }
        }
    }
}

qint64 Sum::averageHundredths() const
{
    // A zero total gives 0 even when grades were counted.
    if (total == 0 || count == 0)
        return 0;
    // Example: a total of 125000 over 3 gives 41667, then 417 (4,17).
    const qint64 fourPlaces = roundedDivision(total, count);
    return roundedDivision(fourPlaces, 100);
}

int semesterNumber(const QString& roman)
{
    static const QStringList numerals = {QStringLiteral("I"),   QStringLiteral("II"),  QStringLiteral("III"), QStringLiteral("IV"),
                                         QStringLiteral("V"),   QStringLiteral("VI"),  QStringLiteral("VII"), QStringLiteral("VIII"),
                                         QStringLiteral("IX"),  QStringLiteral("X")};
    // indexOf gives -1 for unknown text, which becomes 0.
    return int(numerals.indexOf(roman.trimmed())) + 1;
}

QString romanSemester(int number)
{
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    return number >= 1 && number <= 10 ? QString::fromLatin1(numerals[number - 1]) : QString();
}

int semesterBack(int n, int k, bool shortened)
{
    // When there is no semester k back, the current semester itself is returned.
    if (n <= k)
        return n;
    // In a shortened specialisation, semesters 4, 6, 8 and 10 step back two for k=1, and 6, 8 and
    // 10 step back four for k=2; anything else stays n.
    if (shortened) {
        if (k == 1 && (n == 4 || n == 6 || n == 8 || n == 10))
            return n - 2;
        if (k == 2 && (n == 6 || n == 8 || n == 10))
            return n - 4;
        return n;
    }
    return n - k;
}

bool isShortened(bool flag, const QString& specialisationName)
{
    return flag || specialisationName.contains(QStringLiteral("krótsze dla licencjatów i magistrów"), Qt::CaseInsensitive);
}

qint64 meanOfAverages(const QList<qint64>& averagesHundredths)
{
    qint64 sum = 0;
    int count = 0;
    for (qint64 a : averagesHundredths) {
        if (a != 0) {
            sum += a;
            ++count;
        }
    }
    // Example: {450, 381} gives 831/2 = 415.5, rounded to 416; {450, 0} gives 450.
    return count == 0 ? 0 : roundedDivision(sum, count);
}

QString formatAverage(qint64 hundredths)
{
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    // Hundredths are padded to two digits: 7 gives "0,07" and -5 gives "-0,05".
    return QStringLiteral("%1%2,%3").arg(hundredths < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
}
