/*
 * Tests the suggestion step of statement loading, which attaches to unassigned lines a proposed
 * student, a reason and perhaps charges, plus a marker in wpis, without ever setting the student.
 * Posting then writes a payment only for accepted suggestions that cover the line's amount. The
 * StatementTest fixture supplies the students, charges and accounts, and analyseAndPost runs
 * analyse, optionally accepts every line, then posts through StatementPosting. Cases cover album
 * numbers in the title, sender names and known sender accounts, with ambiguity giving no
 * suggestion. A generated statement measures how many clerk-assignable lines get the right student
 * and requires that none gets a wrong one.
 */
#include "core/statements/statement_posting.h"
#include "core/statements/statement_suggestions.h"
#include "statement_fixture.h"

#include <QRandomGenerator>

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// One shared statement day and a 26-digit family account used as the sender in several cases.
const QString day = QStringLiteral("2026-03-05");
const QString family = QStringLiteral("99998888777766665555444433");

class StatementSuggestionsTest : public StatementTest {
protected:
    // Posts even when accept is false, so a test can show that unaccepted suggestions write
    // nothing. The load is returned so callers can inspect the suggestions that were posted.
    StatementLoad analyseAndPost(const QStringList& lines, bool accept)
    {
        StatementLoad load = analyse(lines);
        EXPECT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
        if (accept)
            for (TADane& l : load.lines)
                acceptSuggestion(l);
        StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu);
        return load;
    }
};

TEST_F(StatementSuggestionsTest, LinesTheRulesMissGetTheStudentAPersonWouldName)
{
    const qint64 lis = addStudent(u("Marek"), u("Lis"), u("24680"));
    const qint64 lis500 = addCharge(lis, 500);
    const qint64 kowalska = addStudent(u("Ola"), u("Kowalska"), u("35791"));
    addCharge(kowalska, 400);
    const qint64 zielinska = addStudent(u("Maria"), u("Zielińska"), u("46802"));
    addCharge(zielinska, 300);
    // Album 57913 twice, told apart by the extra digit: only the surname can decide.
    const qint64 wrona = addStudent(u("Piotr"), u("Wrona"), u("57913"), 0);
    addCharge(wrona, 200);
    addStudent(u("Paweł"), u("Sroka"), u("57913"), 1);
    // The family account paid for Tomasz through his virtual account before.
    const qint64 tomasz = addStudent(u("Tomasz"), u("Dąb"), u("68024"));
    // Tomasz's virtual account is needed so the next line matches him by account and the posting
    // records the family account; the assert below checks that precondition for the "known sender
    // account" case.
    const QString tomaszAccount = giveAccount(tomasz, u("68024"), 0);
    addCharge(tomasz, 100, u("Czesne luty"), QDate(2026, 2, 10));
    const qint64 tomasz150 = addCharge(tomasz, 150, u("Czesne marzec"), QDate(2026, 3, 10));
    analyseAndPost({line(day, family + u(" JAN DĄB Na rachunek wirtualny: ") + tomaszAccount, u("Czesne"), u("100.00"))}, false);
    ASSERT_EQ(count(u("select count(*) from RachunkiNadawcow where idstudenta=") + QString::number(tomasz)), 1);

    struct Case {
        const char* what;
        QString wiersz1, wiersz2, amount;
        qint64 student; // 0: no suggestion
        QString reason;
    };
    // The bare-number case shows that a number without a label needs the surname in the title too.
    // In "two candidates" the known family account points to Dąb while the album names Lis, so no
    // one is suggested.
    const QList<Case> cases = {
        {"labelled album", sender + u(" JAN LIS UL. POLNA 3"), u("czesne nr albumu 24680"), u("500.00"), lis, reasonAlbumInTitle},
        {"index word", sender + u(" X Y"), u("Opłata, nr indeksu: 35791"), u("400.00"), kowalska, reasonAlbumInTitle},
        {"album with colon", sender + u(" X Y"), u("album: 35791 czesne"), u("400.00"), kowalska, reasonAlbumInTitle},
        {"bare number and surname", sender + u(" JAN KOWALSKI"), u("czesne 35791 Kowalska"), u("400.00"), kowalska, reasonAlbumInTitle},
        {"bare number without the surname", sender + u(" JAN NOWY"), u("czesne 35791"), u("400.00"), 0, QString()},
        {"shared album decided by surname", sender + u(" ANNA WRONA"), u("nr albumu 57913"), u("200.00"), wrona, reasonAlbumInTitle},
        {"shared album undecided", sender + u(" ANNA KOS"), u("nr albumu 57913"), u("200.00"), 0, QString()},
        {"middle name", sender + u(" MARIA EWA ZIELIŃSKA UL. LEŚNA 4"), u("Czesne"), u("300.00"), zielinska, reasonSenderNames},
        {"known sender account", family + u(" JAN DĄB"), u("za marzec"), u("150.00"), tomasz, reasonKnownSender},
        {"two candidates", family + u(" JAN DĄB"), u("nr albumu 24680"), u("150.00"), 0, QString()},
        {"unknown album", sender + u(" X Y"), u("nr albumu 99999"), u("10.00"), 0, QString()},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << line(day, c.wiersz1, c.wiersz2, c.amount);
    const StatementLoad load = analyse(lines);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    ASSERT_EQ(load.lines.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const TADane& l = load.lines[i];
        // Both the student id and ido stay empty even with a suggestion.
        EXPECT_EQ(l.idstudenta, 0); // a suggestion is never an assignment
        EXPECT_TRUE(l.ido.isEmpty());
        ASSERT_EQ(l.sugestia.has_value(), cases[i].student != 0);
        if (!l.sugestia)
            continue;
        EXPECT_EQ(l.sugestia->student, cases[i].student);
        EXPECT_EQ(l.sugestia->reason, cases[i].reason);
        EXPECT_TRUE(l.wpis.contains(u("[PROPOZYCJA: ")));
    }
    // Each proposed charge is the one matching the line: Lis's 500 and Tomasz's March 150, not his
    // February 100.
    EXPECT_EQ(load.lines[0].sugestia->charges, QList<qint64>{lis500});
    EXPECT_EQ(load.lines[8].sugestia->charges, QList<qint64>{tomasz150});
    // Kowalska's one charge goes to the first of her three lines only.
    EXPECT_FALSE(load.lines[1].sugestia->charges.isEmpty());
    EXPECT_TRUE(load.lines[2].sugestia->charges.isEmpty());
}

// The second line's 120 gets Lis as the suggestion but no charge, since the first line already
// takes his one 500 charge, so only the first line becomes a payment.
TEST_F(StatementSuggestionsTest, OnlyAnAcceptedSuggestionThatCoversTheAmountIsPosted)
{
    const qint64 lis = addStudent(u("Marek"), u("Lis"), u("24680"));
    addCharge(lis, 500);
    const QStringList lines = {line(day, sender + u(" JAN LIS"), u("nr albumu 24680"), u("500.00")),
                               line(day, sender + u(" JAN LIS"), u("nr albumu 24680 reszta"), u("120.00"))};

    // Not accepted: nothing is written.
    analyseAndPost(lines, false);
    // After the unaccepted run nothing was written, so the accepted run below starts from an empty
    // wplaty.
    EXPECT_EQ(count(u("select count(*) from wplaty")), 0);

    const StatementLoad load = analyseAndPost(lines, true);
    ASSERT_TRUE(load.lines[1].sugestia);
    EXPECT_TRUE(load.lines[1].sugestia->charges.isEmpty()); // shown, not pre-assigned
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta=") + QString::number(lis)), 1);
    EXPECT_EQ(count(u("select count(*) from wplaty")), 1);
    // Its sender account is now known for the student.
    EXPECT_EQ(count(u("select count(*) from RachunkiNadawcow where rachunek='") + sender + u("'")), 1);
}

// A generated statement whose truth is known: lines a clerk would assign
// from the title, the sender's names or a known family account, and lines
// nobody could. Suggestions must find nearly all of the first and name no
// student the truth does not.
TEST_F(StatementSuggestionsTest, GeneratedStatementGetsTheRightSuggestionsAndNoWrongOnes)
{
    const QStringList firsts = {u("Anna"), u("Jan"), u("Piotr"), u("Ewa"), u("Marek"), u("Ola"), u("Adam"), u("Zofia"), u("Karol"), u("Iga")};
    const QStringList middles = {u("MARIA"), u("JÓZEF"), u("TERESA"), u("STANISŁAW")};
    const QStringList surnames = {u("Nowak"), u("Kowalska"), u("Wiśniewski"), u("Wójcik"), u("Kamińska"), u("Lewandowski"), u("Zieliński"),
                                  u("Szymańska"), u("Woźniak"), u("Dąbrowski"), u("Kozłowska"), u("Jankowski"), u("Mazur"), u("Kwiatkowska"),
                                  u("Krawczyk"), u("Piotrowski"), u("Grabowska"), u("Pawłowski"), u("Michalska"), u("Król")};
    // A fixed seed keeps the generated students and lines the same on every run.
    QRandomGenerator random(20261214);
    struct Student {
        qint64 id;
        QString first, surname, album;
    };
    QList<Student> students;
    QHash<QString, int> fullNames;
    // Albums 40000 + 7i, from 40000 to 41043, are distinct; charge amounts 100 + i differ per
    // student. fullNames counts each upper-case full name so the case-2 truth can tell shared
    // names apart.
    for (int i = 0; i < 150; ++i) {
        Student s{0, firsts[random.bounded(int(firsts.size()))], surnames[random.bounded(int(surnames.size()))], QString::number(40000 + 7 * i)};
        s.id = addStudent(s.first, s.surname, s.album);
        addCharge(s.id, 100 + i);
        ++fullNames[s.first.toUpper() + QLatin1Char(' ') + s.surname.toUpper()];
        students << s;
    }
    // "5" plus n padded with zeros to 25 digits gives a 26-digit account, e.g. account(1000) is
    // "5", 21 zeros, then "1000"; each line uses 1000 + i, so no two lines share a sender account.
    auto account = [](int n) { return QStringLiteral("5%1").arg(n, 25, 10, QLatin1Char('0')); };

    const QStringList forms = {u("nr albumu %1"), u("Nr indeksu: %1 czesne"), u("album: %1"), u("NUMER ALBUMU %1"), u("czesne nr. indeksu %1")};
    QStringList lines;
    QList<qint64> truth; // 0: no student a clerk could name
    for (int i = 0; i < 300; ++i) {
        const Student& s = students[random.bounded(int(students.size()))];
        const QString first = s.first.toUpper(), surname = s.surname.toUpper();
        const QString parent = account(1000 + i) + u(" TERESA ") + surname + u(" UL. SZKOLNA ") + QString::number(i);
        // The line kind cycles by i % 5: album in a labelled form, album and surname, sender
        // first, middle and surname, a sender account stored beforehand for the student, and a
        // line nobody could assign.
        switch (i % 5) {
        case 0:
            lines << line(day, parent, forms[random.bounded(int(forms.size()))].arg(s.album), u("10.00"));
            truth << s.id;
            break;
        case 1:
            lines << line(day, parent, u("Opłata %1 %2").arg(s.album, s.surname), u("10.00"));
            truth << s.id;
            break;
        case 2: {
            lines << line(day, account(1000 + i) + QLatin1Char(' ') + first + QLatin1Char(' ') + middles[i % middles.size()] + QLatin1Char(' ') + surname,
                          u("czesne"), u("10.00"));
            // A name two students share names neither.
            truth << (fullNames.value(first + QLatin1Char(' ') + surname) == 1 ? s.id : 0);
            break;
        }
        case 3:
            // The account is stored directly in RachunkiNadawcow before analysis, so this line can
            // only be matched as a known sender.
            db().exec(u("insert into RachunkiNadawcow (rachunek, idstudenta) values (:r, :s)"), {{u("r"), account(1000 + i)}, {u("s"), s.id}});
            lines << line(day, account(1000 + i) + u(" RODZINA"), u("przelew"), u("10.00"));
            truth << s.id;
            break;
        default:
            // Nobody's: a number that is no album, a name no student has.
            lines << line(day, account(1000 + i) + u(" FIRMA SP Z O O"), u("faktura %1 ").arg(90000 + i) + surname, u("10.00"));
            truth << 0;
        }
    }
    const StatementLoad load = analyse(lines, true, true);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    ASSERT_EQ(load.lines.size(), truth.size());
    int assignable = 0, right = 0, wrong = 0;
    for (int i = 0; i < truth.size(); ++i) {
        const TADane& l = load.lines[i];
        ASSERT_EQ(l.idstudenta, 0) << i;
        const qint64 suggested = l.sugestia ? l.sugestia->student : 0;
        assignable += truth[i] != 0;
        right += truth[i] != 0 && suggested == truth[i];
        wrong += suggested != 0 && suggested != truth[i];
        EXPECT_TRUE(suggested == 0 || suggested == truth[i]) << i << " " << l.wiersz1.toStdString() << " | " << l.wiersz2.toStdString();
    }
    // Integer form of at least 95 percent: with 240 assignable lines, right must reach 228.
    EXPECT_GE(right * 100, assignable * 95) << right << " of " << assignable;
    // Each wrong line is already reported by the check in the loop; this total makes any of them
    // fail the test as a whole.
    EXPECT_EQ(wrong, 0);
}
}
