/*
 * Holds the plain rules behind the tuition screens. It covers the kind names, series of monthly
 * titles, title cleaning and checks, the text telling which scheme applies, and due dates derived
 * from title fragments and contract dates. It also cleans, splits and formats codes and builds
 * file names. Every function is free-standing and stateless. Callers chain some of them:
 * `offsetsFor` and `baseDate` supply the `Offsets` and base that `serialDueDate` consumes.
 */
#include "core/tuition/tuition_rules.h"

#include <QLocale>
#include <initializer_list>

namespace TuitionRules {

// A kind outside the four handled cases gives an empty name.
QString kindName(int kind)
{
    switch (kind) {
    // The post-graduate edition pays by quarters, semesters or at once.
    case Monthly: return QStringLiteral("Czesne kwartalne");
    case Semester: return QStringLiteral("Czesne semestralne");
    case Yearly: return QStringLiteral("Czesne jednorazowe");
    case Raty6: return QStringLiteral("Raty 6");
    }
    return {};
}

// A count below 1 gives an empty list. Placeholders are replaced with plain numbers, not
// zero-padded. For example, "Rata $n $m/$r" from 15.11 of a year with count 2 gives "Rata 1
// 11/<year>" and then "Rata 2 12/<year>" dated 15.12.
QList<SeriesItem> series(const QString& format, const QDate& from, int count)
{
    QList<SeriesItem> out;
    QDate h = from;
    for (int i = 1; i <= count; ++i) {
        QString title = format;
        title.replace(QStringLiteral("$n"), QString::number(i));
        title.replace(QStringLiteral("$m"), QString::number(h.month()));
        title.replace(QStringLiteral("$r"), QString::number(h.year()));
        out.append({title, h});
        // From the previous date, not from the first: 31.01 -> 28.02 -> 28.03.
        h = h.addMonths(1);
    }
    return out;
}

// One left-to-right pass of non-overlapping replacements, so runs are only halved. Three spaces
// become two, and four become two.
QString nonStandardTitle(const QString& title)
{
    QString t = title;
    return t.replace(QStringLiteral("  "), QStringLiteral(" "));
}

// Only the first '-' is dropped before spaces are collapsed. For example, "Rata-1  a-b" becomes
// "Rata1 a-b".
QString standardTitle(const QString& title)
{
    QString t = title;
    const int dash = t.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        t.remove(dash, 1);
    return nonStandardTitle(t);
}

// Blankness is tested on the trimmed title, but length is tested on the title as typed, so
// surrounding spaces count toward `titleWidth`.
QString checkTitle(const QString& title)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("Podaj tytuł raty.");
    if (title.size() > titleWidth)
        return QStringLiteral("Tytuł raty może mieć najwyżej %1 znaków.").arg(titleWidth);
    return {};
}

// Both ends are inclusive: 1 and `longestSeries` pass, while 0 and `longestSeries`+1 are refused.
QString checkSeriesCount(int count)
{
    if (count < 1 || count > longestSeries)
        return QStringLiteral("Liczba miesięcy musi być z zakresu od 1 do %1.").arg(longestSeries);
    return {};
}

// A non-standard scheme takes precedence whenever it has rows, even if a standard one also exists.
// The tab only decides whether the text points to this window or to the other card.
QString whichSchemeText(bool specialisationChosen, bool onStandardTab, int nonStandardCount, int standardCount)
{
    if (!specialisationChosen)
        return {};
    if (nonStandardCount > 0)
        return onStandardTab ? QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu niestandardowego, widocznego na karcie \"Niestandardowe\".")
                             : QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu niestandardowego, widocznego w tym oknie.");
    if (standardCount > 0)
        return onStandardTab ? QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu standardowego, widocznego w tym oknie.")
                             : QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu standardowego, widocznego na karcie \"Standardowe\".");
    return QStringLiteral("Nie ma schematów czesnego dla tej specjalności.");
}

// `Ordinary` and any value not listed return a default-constructed `Offsets`.
Offsets offsetsFor(BranchKind branch)
{
    switch (branch) {
    case BranchKind::Promotion: return {44, 74, 104, 74};
    case BranchKind::SummerEdition: return {30, 60, 90, 120};
    case BranchKind::Ordinary: break;
    }
    return {};
}

// When counting from today, the base is the later of `now` and a fixed earliest moment, so it
// never falls before that floor.
QDateTime baseDate(const QDateTime& contract, bool countFromToday, const QDateTime& now)
{
    if (!countFromToday)
        return contract;
    const QDateTime earliest(QDate(2021, 8, 18), QTime(0, 0));
    return now > earliest ? now : earliest;
}

namespace {
// Case-sensitive substring test. It is true as soon as any one fragment occurs.
bool containsAny(const QString& title, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (title.contains(QString::fromUtf8(p), Qt::CaseSensitive))
            return true;
    return false;
}
}

// Each matching rule overwrites `due`, so the last matching rule wins and `ownDate` stays only
// when none matches. For example, in the Semester kind, "Rata 1" matches "ata 1" and gets b+14. A
// title that also contains an entry fragment ends at c+1, because that rule runs last. Kinds
// outside the three handled cases only apply the first two rules.
QDate serialDueDate(const QString& title, int kind, const QDateTime& contract, const QDateTime& base, const Offsets& o,
                    const QDate& ownDate)
{
    // Whole days on the date alone: the time of a base taken from "now"
    // must not reach the stored due date.
    const QDate c = contract.date();
    const QDate b = base.date();
    QDate due = ownDate;
    auto rule = [&](std::initializer_list<const char*> parts, const QDate& day) {
        if (containsAny(title, parts))
            due = day;
    };
    rule({"IOS"}, c);
    rule({"ertyfikat"}, c.addDays(14));
    const std::initializer_list<const char*> entry = {"pisow", "ekruta", "cyjna"};
    switch (kind) {
    case Monthly:
        rule({"ata 1", "1 Rata", "1 rata"}, b.addDays(14));
        rule({"ata 2", "2 Rata", "2 rata"}, b.addDays(o.d2));
        rule({"ata 3", "3 rata", "3 Rata"}, b.addDays(o.d3));
        rule({"4 rata", "ata 4", "4 Rata"}, b.addDays(o.d4));
        rule(entry, c.addDays(1));
        break;
    case Semester:
        rule({"ata 1"}, b.addDays(14));
        rule({"ata 2"}, b.addDays(o.e));
        rule({"1 rata"}, b.addDays(14));
        rule({"2 rata"}, b.addDays(o.e));
        rule({"1 Rata"}, b.addDays(14));
        rule({"2 Rata"}, b.addDays(o.e));
        rule(entry, c.addDays(1));
        break;
    case Yearly:
        rule({"roczn", "ata 1", "1 rata", "1 Rata"}, b.addDays(14));
        rule({"jedno"}, c.addDays(14));
        rule(entry, c.addDays(1));
        break;
    default:
        break;
    }
    return due;
}

// A missing or invalid contract date keeps `ownDate`. Otherwise the last matching fragment wins.
// For example, "Rata 2" on the Monthly tab becomes contract+60 days, and "Rata 2" on the Semester
// tab becomes contract+120 days.
QDate naliczDueDate(OpenTab tab, const QString& title, const std::optional<QDate>& contract, const QDate& ownDate)
{
    if (!contract || !contract->isValid())
        return ownDate;
    const QDate c = *contract;
    QDate due = ownDate;
    auto rule = [&](const char* part, int days) {
        if (title.contains(QString::fromUtf8(part), Qt::CaseSensitive))
            due = c.addDays(days);
    };
    switch (tab) {
    case OpenTab::Monthly:
        rule("ata 1", 14);
        rule("ata 2", 60);
        rule("ata 3", 120);
        rule("ata 4", 180);
        rule("pisowe", 14);
        break;
    case OpenTab::Semester:
        rule("ata 1", 14);
        rule("ata 2", 120);
        rule("pisowe", 14);
        break;
    case OpenTab::Yearly:
        rule("roczne", 14);
        rule("pisowe", 14);
        break;
    case OpenTab::Raty6:
    case OpenTab::None:
        break;
    }
    return due;
}

// After trimming, every listed punctuation character is removed anywhere in the text, then it is
// uppercased with Polish rules. For example, " ab.c,1\n" becomes "ABC1".
QString cleanCode(const QString& typed)
{
    QString t = typed;
    // Trim blanks and control characters at both ends.
    auto junk = [](QChar ch) { return ch.isSpace() || ch.category() == QChar::Other_Control; };
    while (!t.isEmpty() && junk(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && junk(t.back()))
        t.chop(1);
    for (QChar ch : QStringLiteral("%^.,!@#$&*(<>"))
        t.remove(ch);
    return QLocale(QLocale::Polish).toUpper(t);
}

// `l` collects the non-digits of the uppercased code. When the code has digits, the first
// occurrence of `l` is cut out and the rest is parsed. "AB12" gives l "AB" and n 12. "A1B2" gives
// l "AB", but "AB" is not found, so parsing "A1B2" fails and n is 0. "123" gives an empty l and n
// 123. A code with no digits leaves `n` untouched.
CodeParts splitCode(const QString& kodprom)
{
    CodeParts p;
    p.k = QLocale(QLocale::Polish).toUpper(kodprom);
    for (QChar ch : p.k)
        if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
            p.l.append(ch);
    if (p.l != p.k) {
        QString rest = p.k;
        const int at = p.l.isEmpty() ? -1 : rest.indexOf(p.l);
        if (at >= 0)
            rest.remove(at, p.l.size());
        bool ok = false;
        const int n = rest.toInt(&ok);
        p.n = ok ? n : 0;
    }
    return p;
}

// Pads to at least four digits without truncating. For example, code "AB" with 5 and 120 gives
// "Numer od AB0005 do AB0120", and 12345 stays "12345".
QString rangeText(const QString& code, int nod, int ndo)
{
    auto four = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    return QStringLiteral("Numer od ") + code + four(nod) + QStringLiteral(" do ") + code + four(ndo);
}

// Every other character, including spaces and dots, becomes '_'. An empty result becomes "_", and
// the name is cut to its first 100 characters.
QString safeFileName(const QString& name)
{
    QString out;
    for (QChar ch : name) {
        if (ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_'))
            out.append(ch);
        else
            out.append(QLatin1Char('_'));
    }
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out.left(100);
}
}
