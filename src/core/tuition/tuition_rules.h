#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The rules of tuition schemes and their generation that need no database.
namespace TuitionRules {

// Payment kinds (`raty.rodzaj`, `studenci.RodzajPlatnosci`).
enum Kind { Monthly = 0, Semester = 1, Yearly = 2, Raty6 = 3 };
constexpr int kindCount = 4;
QString kindName(int kind); // "Czesne kwartalne", ..., "Raty 6": the scheme tabs' captions

// `raty.tytul` becomes the charge's title, so it holds what `obciazenia.ZaCo` holds.
constexpr int titleWidth = 250;
// A series longer than ten years is a typing mistake.
constexpr int longestSeries = 120;

inline const QString defaultSeriesFormat = QStringLiteral("Czesne - rata z $m $r");

struct SeriesItem {
    QString title;
    QDate date;
};
// "$n" the running number, "$m" the month, "$r" the year (no leading zeros);
// each date one month after the previous one (31.01 -> 28.02 -> 28.03).
QList<SeriesItem> series(const QString& format, const QDate& from, int count);

// The title as stored in a non-standard scheme: every double blank becomes one.
QString nonStandardTitle(const QString& title);
// In a standard scheme the first "-" goes too, before the blanks.
QString standardTitle(const QString& title);

// The refusal for a title, count or amount that cannot be stored; empty when good.
QString checkTitle(const QString& title);
QString checkSeriesCount(int count);

// Which scheme applies, as the line above the grids says it, for the open
// family (`onStandardTab`) and the counts of instalments of the open kind.
QString whichSchemeText(bool specialisationChosen, bool onStandardTab, int nonStandardCount, int standardCount);

// ---- serial generation --------------------------------------------------

// Day offsets of the second to fourth instalments, by the plan's branch.
struct Offsets {
    int d2 = 74, d3 = 120, d4 = 180, e = 120;
};
enum class BranchKind { Ordinary, Promotion, SummerEdition };
Offsets offsetsFor(BranchKind branch);

// The base date: the contract date, or for a count-from-today branch the
// later of 18.08.2021 and now.
QDateTime baseDate(const QDateTime& contract, bool countFromToday, const QDateTime& now);

// The due date of a standard-scheme instalment by its title (case-sensitive,
// a later rule wins). A title no rule matches keeps the instalment's own date.
QDate serialDueDate(const QString& title, int kind, const QDateTime& contract, const QDateTime& base, const Offsets& offsets,
                    const QDate& ownDate);

// ---- "Nalicz" on the tuition page -----------------------------------------

// The standard tab open when "Nalicz" was pressed; None when the
// non-standard family is shown (no moves then).
enum class OpenTab { None, Monthly, Semester, Yearly, Raty6 };
QDate naliczDueDate(OpenTab tab, const QString& title, const std::optional<QDate>& contract, const QDate& ownDate);

// ---- promotion codes --------------------------------------------------------

// Blanks and control characters trimmed, "%^.,!@#$&*(<>" removed, upper case.
QString cleanCode(const QString& typed);

// A student's `kodprom` taken apart: K upper case, L without digits, N the
// number K holds after L (0 when there is none or it is not a whole number).
struct CodeParts {
    QString k, l;
    int n = 0;
};
CodeParts splitCode(const QString& kodprom);

// "Numer od ABC0001 do ABC0050".
QString rangeText(const QString& code, int nod, int ndo);

// A name that is safe as a file name in a folder of ours: no separators, no
// "..", no characters a file system refuses; never empty.
QString safeFileName(const QString& name);
}
