/*
 * Tests the waiting room, a queue of incoming money (rows of poczekalnia) that is later turned
 * into a student's payment. Each test seeds rows through the fixture and the local addEntry
 * helper, then drives a WaitingRoom. The tests check the listing and the report text, the refusal
 * of a charge selection whose sum differs from the entry's amount, and the payment, invoice and
 * paid charges written on success. They also check that a number reserved by an entry survives the
 * removal of a lower one, and that two concurrent CLI processes assigning one entry produce
 * exactly one payment.
 */
#include "statement_fixture.h"

#include "core/statements/waiting_room.h"

#include <QProcess>

namespace {
// Turns a UTF-8 literal into a QString so that Polish text in the queries and expectations keeps
// its characters.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class WaitingRoomTest : public StatementTest {
protected:
    // Inserts one waiting-room row with a fixed sender and title and returns its generated key.
    // The dialect's returningKey wraps the insert so insertedKey can read the "id" column; zl is a
    // whole amount, so 1000 is stored as 1000,00.
    qint64 addEntry(int zl, const QDate& data, int numer)
    {
        Query q(db(), db().dialect().returningKey(u("insert into poczekalnia (kwota, data, txt1, txt2, numer) values (:k, :d, 'Nadawca', 'Tytuł', :n)"),
                                                  u("id")));
        q.bind({{u("k"), Money::fromWhole(zl)}, {u("d"), data}, {u("n"), numer}}).exec();
        return q.insertedKey();
    }
};

// The first entry (1000, number 1) is assigned to charges of 600 + 400. The second entry (20,
// number 2) exists only to prove that reportLines filters by date and that remove works on what is
// left.
TEST_F(WaitingRoomTest, AssignedEntryBecomesThePaymentWithItsReservedNumber)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    db().exec(u("update studenci set lcid=1031 where ID= :s"), {{u("s"), anna}});
    const qint64 luty = addCharge(anna, 600, u("Czesne ( luty )"));
    const qint64 czesne = addCharge(anna, 400, u("Czesne"));
    const qint64 other = addCharge(anna, 5);
    const qint64 entry = addEntry(1000, QDate(2026, 3, 5), 1);
    addEntry(20, QDate(2026, 3, 6), 2);

    WaitingRoom room(db(), u("test"));
    ASSERT_EQ(room.list().size(), 2);
    EXPECT_EQ(room.reportLines(QDate(2026, 3, 5)), QStringList{u("1000,00 zł  1   2026-03-05")});
    EXPECT_EQ(WaitingRoom::reportHeading(QDate(2026, 3, 5)), u("Raport poczekania 05 marzec 2026"));

    // A sum that is not the entry's amount is refused and the entry stays.
    EXPECT_THROW(room.assign(entry, anna, {luty, other}), PaymentRefused);
    EXPECT_TRUE(room.entry(entry).has_value());
    EXPECT_EQ(count(u("select count(*) from wplaty")), 0);

    // 600 + 400 = 1000 matches the amount. The payment takes the entry's reserved number 1, its
    // date 2026-03-05 and the student's lcid 1031, and the charge titles are joined with "; ".
    // "Czesne ( luty )" comes back as "Czesne (luty)".
    const AddedPayment added = room.assign(entry, anna, {luty, czesne});
    EXPECT_EQ(added.numer, 1);
    EXPECT_EQ(added.zaco, u("Czesne (luty); Czesne"));
    EXPECT_EQ(added.lcid, 1031);
    EXPECT_EQ(db().scalar(u("select ZaCo from wplaty where IDW= :w"), {{u("w"), added.idw}}).toString(), u("Czesne (luty); Czesne"));
    EXPECT_EQ(db().dialect().dateFromDb(db().scalar(u("select Data from wplaty where IDW= :w"), {{u("w"), added.idw}})), QDate(2026, 3, 5));
    EXPECT_EQ(count(u("select Numer from faktury")), 1);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone<>0 and IDW=%1").arg(added.idw)), 2);
    EXPECT_FALSE(room.entry(entry).has_value());
    // Once assigned, the entry is gone, so a second assign of the same id is refused even though
    // the charge 5 differs.
    EXPECT_THROW(room.assign(entry, anna, {other}), PaymentRefused);

    // After the assignment, only the 20 zł entry is left in the list, so first() is that entry.
    EXPECT_TRUE(room.remove(room.list().first().id));
    EXPECT_TRUE(room.list().isEmpty());
}

// Freeing a lower reservation leaves a gap below a later one: its number is
// still the one reserved for that money, not one too big to issue.
TEST_F(WaitingRoomTest, ReservedNumberAboveAFreedOneIsStillAssigned)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    const qint64 charge = addCharge(anna, 100);
    WaitingRoom room(db(), u("test"));
    const qint64 lower = addEntry(50, QDate(2026, 3, 5), 1);
    const qint64 higher = addEntry(100, QDate(2026, 3, 5), 2);
    // Entry 1 is deleted, leaving number 2 as the only reservation; assign must still issue 2
    // rather than renumber it to 1.
    ASSERT_TRUE(room.remove(lower));
    EXPECT_EQ(room.assign(higher, anna, {charge}).numer, 2);
}

// Two programs assign one entry at once: the one that deletes the entry
// makes the payment, the other is refused and writes nothing.
TEST_F(WaitingRoomTest, TwoProgramsAssigningOneEntryMakeOnePayment)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    const qint64 c1 = addCharge(anna, 100, u("Czesne 1"));
    const qint64 c2 = addCharge(anna, 100, u("Czesne 2"));
    const qint64 entry = addEntry(100, QDate(2026, 3, 5), 1);
    // Both processes start before either is awaited, so their assign calls can overlap. Each
    // targets the same entry but a different charge of 100, so either one alone would be a valid
    // assignment.
    std::vector<std::unique_ptr<QProcess>> programs;
    for (qint64 charge : {c1, c2}) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(QStringLiteral(SOLVARENTA_CLI), {u("--home"), home(), u("--today"), u("2026-12-14"), u("waiting-room"), u("assign"),
                                                                QString::number(entry), u("--student"), QString::number(anna), u("--charge"),
                                                                QString::number(charge)});
    }
    int succeeded = 0;
    for (auto& p : programs) {
        // Each process gets up to 60 s. A loser must exit non-zero and print the "no longer in the
        // waiting room" message on stderr, rather than fail for some other reason.
        ASSERT_TRUE(p->waitForFinished(60'000));
        if (p->exitCode() == 0)
            ++succeeded;
        else
            EXPECT_TRUE(QString::fromUtf8(p->readAllStandardError()).contains(u("nie ma już w poczekalni")));
    }
    EXPECT_EQ(succeeded, 1);
    // Exactly one payment, one invoice and one paid charge, with the entry deleted, show that the
    // losing process wrote nothing.
    EXPECT_EQ(count(u("select count(*) from wplaty")), 1);
    EXPECT_EQ(count(u("select count(*) from faktury")), 1);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone<>0")), 1);
    EXPECT_EQ(count(u("select count(*) from poczekalnia")), 0);
}
}
