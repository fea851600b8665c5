#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of a semester's grade average, over values: which grade texts
// count, how the sum is kept and rounded, which semester is "one back".
// Averages are whole hundredths (4,50 is 450); sums are ten-thousandths.
namespace GradeRules {

// The value of a grade text in ten-thousandths, or nothing when it does not
// count: empty, one of the pass/absence marks, not a number written with a
// decimal comma ("4.5" is not one), or not above -1. Programme differences
// also leave out their own marks ("NZAL", "IOP").
std::optional<qint64> gradeValue(const QString& text, bool programmeDifference = false);

// One row of a semester: its label (subject, form and verification, or the
// programme difference's subject) and its four grade columns.
struct Row {
    QString label;
    QString grades[4];
};

// The running sum of one average: each counted grade adds its value.
struct Sum {
    qint64 total = 0; // ten-thousandths
    int count = 0;
    // Adds one semester's rows in their order: a row whose label already
    // counted in this semester adds nothing.
    void addSemester(const QList<Row>& rows, bool programmeDifferences = false);
    // S / N to four places, then to two, halves up; 0 when nothing counted.
    qint64 averageHundredths() const;
};

// "I" .. "X" as 1 .. 10; 0 for anything else (upper case only, as stored).
int semesterNumber(const QString& roman);
QString romanSemester(int number);

// The semester k (1 or 2) back from semester n; a shortened specialisation
// skips its odd semesters.
int semesterBack(int n, int k, bool shortened);
// Whether a specialisation counts as shortened: its flag, or its name says so.
bool isShortened(bool flag, const QString& specialisationName);

// The mean of the averages that are not 0 (a semester without grades does
// not halve the other), to two places, halves up.
qint64 meanOfAverages(const QList<qint64>& averagesHundredths);

// "4,50": an average as the lists show it.
QString formatAverage(qint64 hundredths);
}
