#pragma once

#include "core/collection/collection_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// Letters made from the word-processor templates in the program folder's
// "wezwania": demands, final demands, demands after a resignation and
// notices of arrears, each logged in `WezwaniaStudenci` once written.
namespace DemandLetters {
// Kinds 1 to 4: the template file of each.
QString templateFile(int kind);
// The template's full path in the program folder.
QString templatePath(int kind);
// The menu items of the account page, with their kind and annotation.
struct MenuItem {
    QString caption;
    int kind;
    bool annotation;
};
QList<MenuItem> menuItems();

// What the letter says of the student, read from the database; no value
// when there is no such student. Throws DbError.
std::optional<LetterStudent> student(Database& db, qint64 id);
// The placeholders and their values for the student.
LetterValues values(Database& db, const LetterStudent& student, int kind, bool annotation, const QDate& today);

// The question or refusal for a student who owes nothing (balance not
// negative), empty when the balance is negative.
QString owesNothingText(const LetterStudent& student);

struct Request {
    qint64 student = 0;
    int kind = 1;
    bool annotation = true;
    QString target;          // the chosen name; the document gets ".docx"
    bool overwrite = false;  // replace a document that exists
    bool makePdf = true;     // the PDF beside it, same name, ".pdf"
};
struct Outcome {
    QString problem;    // Polish; nothing was written or logged when set
    QString docx;       // written document
    QString pdf;        // written PDF, empty when none was made
    QString pdfProblem; // why the PDF was not made (the document stands)
    bool ok() const { return problem.isEmpty(); }
};
// The names the letter's two files get from the chosen name.
QString docxName(const QString& target);
QString pdfName(const QString& target);

// Makes the letters: every document filled and written, then every PDF in
// one office run, then each written document logged with the student's
// balance. The outcome of each request in order. Throws DbError only for a
// failure to read the students; a failure to log is reported per letter.
QList<Outcome> make(Database& db, const QList<Request>& requests, const QString& officeProgram = {}, int officeTimeoutSeconds = 120);

// One row of `WezwaniaStudenci`.
struct LogRow {
    qint64 id = 0;
    qint64 student = 0;
    int kind = 0;
    Money kwota;
    QDateTime data;
};
// The log, oldest first; of one student when `student` is above 0.
QList<LogRow> log(Database& db, qint64 student = 0);
}
