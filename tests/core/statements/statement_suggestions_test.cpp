#include "core/statements/statement_posting.h"
#include "core/statements/statement_suggestions.h"
#include "statement_fixture.h"

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString day = QStringLiteral("2026-03-05");
const QString family = QStringLiteral("99998888777766665555444433");

class StatementSuggestionsTest : public StatementTest {
protected:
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
        EXPECT_EQ(l.idstudenta, 0); // a suggestion is never an assignment
        EXPECT_TRUE(l.ido.isEmpty());
        ASSERT_EQ(l.sugestia.has_value(), cases[i].student != 0);
        if (!l.sugestia)
            continue;
        EXPECT_EQ(l.sugestia->student, cases[i].student);
        EXPECT_EQ(l.sugestia->reason, cases[i].reason);
        EXPECT_TRUE(l.wpis.contains(u("[PROPOZYCJA: ")));
    }
    EXPECT_EQ(load.lines[0].sugestia->charges, QList<qint64>{lis500});
    EXPECT_EQ(load.lines[8].sugestia->charges, QList<qint64>{tomasz150});
    // Kowalska's one charge goes to the first of her three lines only.
    EXPECT_FALSE(load.lines[1].sugestia->charges.isEmpty());
    EXPECT_TRUE(load.lines[2].sugestia->charges.isEmpty());
}

TEST_F(StatementSuggestionsTest, OnlyAnAcceptedSuggestionThatCoversTheAmountIsPosted)
{
    const qint64 lis = addStudent(u("Marek"), u("Lis"), u("24680"));
    addCharge(lis, 500);
    const QStringList lines = {line(day, sender + u(" JAN LIS"), u("nr albumu 24680"), u("500.00")),
                               line(day, sender + u(" JAN LIS"), u("nr albumu 24680 reszta"), u("120.00"))};

    // Not accepted: nothing is written.
    analyseAndPost(lines, false);
    EXPECT_EQ(count(u("select count(*) from wplaty")), 0);

    const StatementLoad load = analyseAndPost(lines, true);
    ASSERT_TRUE(load.lines[1].sugestia);
    EXPECT_TRUE(load.lines[1].sugestia->charges.isEmpty()); // shown, not pre-assigned
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta=") + QString::number(lis)), 1);
    EXPECT_EQ(count(u("select count(*) from wplaty")), 1);
    // Its sender account is now known for the student.
    EXPECT_EQ(count(u("select count(*) from RachunkiNadawcow where rachunek='") + sender + u("'")), 1);
}
}
