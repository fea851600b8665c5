/*
 * Tests how demand letters are made from the fixture templates: filled from a student's row,
 * written as .docx beside an optional PDF, and logged per student. `DemandLetters::make` takes a
 * list of requests and returns one `Outcome` per request. A refusal sets `problem` and leaves no
 * file and no log row. A PDF failure sets only `pdfProblem`, so the document and its log row
 * stand. The fixture creates the `wezwania` folder and a template for kinds 1 to 4 before each
 * test, so every request starts from a valid template.
 */
#include "collection_fixture.h"
#include "core/collection/demand_letters.h"
#include "core/collection/docx_template.h"
#include "core/util/program_folder.h"
#include "letter_fixture.h"
#include "support/local_smtp_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
class DemandLettersTest : public CollectionTest {
protected:
    // Templates come from `letterBody` and `letterHeader` in the letter fixture, so every kind
    // yields the same text; only kinds 1 to 4 get one, and kind 5 is the unknown kind used below.
    void SetUp() override
    {
        CollectionTest::SetUp();
        QDir().mkpath(home() + QStringLiteral("wezwania"));
        for (int kind = 1; kind <= 4; ++kind)
            ASSERT_TRUE(makeLetterTemplate(DemandLetters::templatePath(kind)));
    }
    // Counts every logged letter across all students; the refusal and PDF tests use it to prove
    // what reached the log.
    qint64 logged() { return db().scalar(QStringLiteral("select count(*) from WezwaniaStudenci")).toLongLong(); }
    // Writes a shell script into the home folder and makes it executable by its owner only, so it
    // can stand in as the office program path; the returned path is passed straight to `make`.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = home() + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Kind 2 is the default; the target is a bare name under home, and `make` adds or replaces the
    // extension (for example "list" becomes "list.docx").
    DemandLetters::Request request(qint64 student, const QString& name, bool pdf = false)
    {
        DemandLetters::Request r;
        r.student = student;
        r.kind = 2;
        r.target = home() + name;
        r.makePdf = pdf;
        return r;
    }
};
}

// The letter is filled from the student's row, written as .docx and logged
// with the balance without its sign; the log lists it.
TEST_F(DemandLettersTest, WritesTheFilledLetterAndLogsIt)
{
    const qint64 s = addStudent();
    // One request in gives exactly one outcome out, in the same order.
    const QList<DemandLetters::Outcome> out = DemandLetters::make(db(), {request(s, QStringLiteral("list"))});
    ASSERT_EQ(out.size(), 1);
    ASSERT_TRUE(out[0].ok()) << out[0].problem.toStdString();
    EXPECT_EQ(out[0].docx, home() + QStringLiteral("list.docx"));
    QFile f(out[0].docx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = DocxTemplate::text(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Szanowna Pani,"))) << text.toStdString();
    // The amount shows with a decimal comma and in words with the grosze as a fraction, and the
    // addressing follows the student's gender.
    EXPECT_TRUE(text.contains(QStringLiteral("wzywamy Panią do zapłaty 1250,5 zł (słownie: jeden tysiąc dwieście pięćdziesiąt złotych 50/100)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Student: Zofia Łęcka, ul. Polna 1, Kraków 30-001.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kraków, 14.12.2026")));

    const QList<DemandLetters::LogRow> log = DemandLetters::log(db(), s);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].kind, 2);
    EXPECT_EQ(log[0].kwota, *Money::parse(QStringLiteral("1250.5")));
    // The log is filtered by student, so an id with no letters lists nothing.
    EXPECT_EQ(DemandLetters::log(db(), s + 1).size(), 0);
}

// Whatever cannot be written writes and logs nothing, with a Polish reason.
TEST_F(DemandLettersTest, RefusalsWriteAndLogNothing)
{
    const qint64 s = addStudent();
    // A file already at the target, with known content, shows that a refused request leaves it
    // untouched.
    QFile existing(home() + QStringLiteral("jest.docx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("stary");
    existing.close();

    DemandLetters::Request missingTemplate = request(s, QStringLiteral("a"));
    missingTemplate.kind = 3;
    // Removing the kind 3 template after `SetUp` makes that request fail on the template, not on
    // the kind.
    QFile::remove(DemandLetters::templatePath(3));
    DemandLetters::Request badKind = request(s, QStringLiteral("b"));
    badKind.kind = 5;

    const struct {
        const char* name;
        DemandLetters::Request r;
        const char* message;
    } cases[] = {
        {"existing file", request(s, QStringLiteral("jest.docx")), "już istnieje"},
        // A folder nobody can write into, root included: a file in its place.
        {"unwritable folder", request(s, QStringLiteral("jest.docx/list")), "Wystąpił problem z zapisywaniem dokumentu Word"},
        {"template missing", missingTemplate, "Nie znaleziono dokumentu MS Word do wydruku."},
        {"unknown kind", badKind, "Nieznany rodzaj wezwania"},
        {"no student", request(999999, QStringLiteral("c")), "Nie ma studenta"},
    };
    for (const auto& c : cases) {
        // `value(0)` gives a default `Outcome` if `make` returned nothing, so the check then fails
        // instead of indexing an empty list.
        const DemandLetters::Outcome o = DemandLetters::make(db(), {c.r}).value(0);
        EXPECT_TRUE(o.problem.contains(QString::fromUtf8(c.message))) << c.name << ": " << o.problem.toStdString();
    }
    // None of the five refusals may leave a log row, and the existing file keeps its bytes.
    EXPECT_EQ(logged(), 0);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "stary");

    // A student who owes nothing is named as such before anything is made.
    NewStudent paidUp;
    paidUp.saldo = QStringLiteral("15");
    const std::optional<LetterStudent> owesNothing = DemandLetters::student(db(), addStudent(paidUp));
    EXPECT_EQ(DemandLetters::owesNothingText(*owesNothing), QStringLiteral("Student Zofia Łęcka nie ma zadłużenia (saldo 15 zł)."));
    // A student with a debt gets an empty text, which callers can take as "go ahead".
    EXPECT_EQ(DemandLetters::owesNothingText(*DemandLetters::student(db(), s)), QString());
}

// Without a working office program the document stands, logged, and the
// user learns why there is no PDF: absent, failing, hanging (cut off).
TEST_F(DemandLettersTest, DocumentStandsWhenThePdfCannotBeMade)
{
    const qint64 s = addStudent();
    const struct {
        const char* name;
        QString program;
        const char* message;
    } cases[] = {
        {"absent", home() + QStringLiteral("brak-programu"), "Nie znaleziono programu LibreOffice"},
        {"failing", script(QStringLiteral("zly.sh"), "exit 3\n"), "zakończył pracę z błędem"},
        {"hanging", script(QStringLiteral("wisi.sh"), "sleep 30\n"), "nie zakończył pracy w ciągu 1 s"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own target (list1, list2, list3) so no case is refused because an
        // earlier case left a file.
        const QString name = QStringLiteral("list%1").arg(++n);
        QElapsedTimer timer;
        timer.start();
        // The last two arguments are the office program path and the time limit in seconds; 1 s
        // makes the hanging script be cut off.
        const DemandLetters::Outcome o = DemandLetters::make(db(), {request(s, name, true)}, c.program, 1).value(0);
        // The script sleeps 30 s, so finishing well under 10 s proves the run is stopped at the
        // limit, not awaited.
        EXPECT_LT(timer.elapsed(), 10000) << c.name;
        EXPECT_TRUE(o.ok()) << c.name << ": " << o.problem.toStdString();
        EXPECT_TRUE(o.pdfProblem.contains(QString::fromUtf8(c.message))) << c.name << ": " << o.pdfProblem.toStdString();
        EXPECT_TRUE(QFileInfo::exists(home() + name + QStringLiteral(".docx"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(home() + name + QStringLiteral(".pdf"))) << c.name;
    }
    // All three documents are logged even though none got a PDF.
    EXPECT_EQ(logged(), 3);
}

// With LibreOffice installed, one run turns a batch of letters into PDFs
// beside their documents, never over them; temporary files stay out of the
// program folder.
TEST_F(DemandLettersTest, LibreOfficeMakesThePdfsOfABatch)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    NewStudent man;
    man.plec = QStringLiteral("Mężczyzna");
    man.imie = QStringLiteral("Jan");
    man.nazwisko = QStringLiteral("Żak");
    man.saldo = QStringLiteral("-2");
    const qint64 woman = addStudent(), him = addStudent(man);
    // An empty program path makes `make` look the program up itself; 180 s leaves room for a slow
    // first start of the converter.
    const QList<DemandLetters::Outcome> out = DemandLetters::make(
        db(), {request(woman, QStringLiteral("zofia.pdf"), true), request(him, QStringLiteral("jan.docx"), true)}, {}, 180);
    ASSERT_EQ(out.size(), 2);
    for (const DemandLetters::Outcome& o : out) {
        ASSERT_TRUE(o.ok()) << o.problem.toStdString();
        ASSERT_EQ(o.pdfProblem, QString());
    }
    // Whichever extension the target has, the document takes .docx and the PDF takes .pdf beside
    // it.
    EXPECT_EQ(out[0].docx, home() + QStringLiteral("zofia.docx"));
    EXPECT_EQ(out[0].pdf, home() + QStringLiteral("zofia.pdf"));
    QFile docx(out[0].docx);
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly));
    // "PK" is the zip signature, so the .docx is still an archive and was not overwritten by the
    // PDF.
    EXPECT_TRUE(docx.read(2) == "PK");
    QFile pdf(out[1].pdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Szanowny Panie,"))) << text.toStdString();
    // A balance of -2 becomes a positive amount of 2, with "00/100" for no grosze.
    EXPECT_TRUE(text.contains(QStringLiteral("wzywamy Pana do zapłaty 2 zł (słownie: dwa złote 00/100)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Album 4472"))) << text.toStdString();
    // The conversion must not leave its output file in the program folder.
    EXPECT_FALSE(QFileInfo::exists(programFolder() + QStringLiteral("document.pdf")));
    // Exactly two PDFs in home: one per letter, none left over from the conversion.
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
}
