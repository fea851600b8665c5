/*
 * These tests run the TObciazenia charge service against a test database with two students. The
 * service is built with a callback that records which student was recalculated. The tests cover
 * adding with history, refused input, templates and used titles, settling and its race between two
 * connections, whole-or-nothing splits, and changes limited to the student's unsettled charges.
 * They also cover pay-day moves and the account page lists. Rows, history lines and the callback
 * list are compared after each call.
 */
#include "core/data/transaction.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_lists.h"
#include "core/ledger/charges.h"
#include "core/ledger/working_days.h"
#include "support/test_database.h"

#include <atomic>
#include <thread>

namespace {
// Every day counts as a working day, so only weekends can shift a due date in the list test.
class NoHolidays : public WorkingDays {
public:
    bool isHoliday(const QDate&) override { return false; }
};

class ChargesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Two students, so tests can act as student 1 on a charge that belongs to student 2.
        db().exec(QStringLiteral("insert into studenci (ID, Nazwisko) values (1, 'Nowak'), (2, 'Zając')"));
    }
    TObciazenia service()
    {
        // The callback receives a student id after a change that went through; refusals must leave
        // recalculated empty.
        return TObciazenia(db(), QStringLiteral("Anna Kasjer"), [this](qint64 id) { recalculated.append(id); });
    }
    // Dodaj returns an empty string on success and writes the new id through the pointer; the
    // amount text is parsed with Money::parse.
    qint64 add(const char* title, const char* amount, const QDate& due, qint64 student = 1)
    {
        qint64 id = 0;
        const QString refused = service().Dodaj({student, QString::fromUtf8(title), *Money::parse(QString::fromLatin1(amount)), due}, &id);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        return id;
    }
    QString row(qint64 id)
    {
        // The fields are joined with "|" in select order. Dodano reads 1 for a charge due on or
        // before today and 0 for a later one, as the expectations show. "none" means the charge no
        // longer exists.
        Query q(db(), QStringLiteral("select IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, lcid "
                                     "from obciazenia where IDObciazenia= :o"));
        q.bind(QStringLiteral("o"), id).exec();
        if (!q.next())
            return QStringLiteral("none");
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(q.toInt64(QStringLiteral("IDStudenta")))
            .arg(q.money(QStringLiteral("Kwota")).toDecimalString(2), q.text(QStringLiteral("ZaCo")),
                 q.date(QStringLiteral("DataWymagalnosci")).toString(Qt::ISODate))
            .arg(int(q.flag(QStringLiteral("Dodano"))))
            .arg(int(q.flag(QStringLiteral("Zaplacone"))))
            .arg(q.toInt64(QStringLiteral("IDW")))
            .arg(q.toInt64(QStringLiteral("idtranszy")))
            .arg(q.toInt(QStringLiteral("lcid")));
    }
    QStringList events(qint64 student = 1)
    {
        QStringList out;
        // History lines of one student as "event / who", in insertion order.
        Query q(db(), QStringLiteral("select zdarzenie, kto from historia where idstudenta= :s order by idhis"));
        q.bind(QStringLiteral("s"), student).exec();
        while (q.next())
            out << q.text(QStringLiteral("zdarzenie")) + QStringLiteral(" / ") + q.text(QStringLiteral("kto"));
        return out;
    }
    int count(const char* table)
    {
        // The table name is spliced into the SQL, so only the fixed names the tests pass belong
        // here.
        return db().scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt();
    }
    QList<qint64> recalculated;
};
}

TEST_F(ChargesTest, AddWritesTheRowHistoryAndRecalculates)
{
    const QDate today = fixedToday();
    // The title is stored cleaned, 1234.5 shows as 1234.50, and the default lcid is 1045. Due
    // today gives Dodano 1; due tomorrow gives 0.
    const qint64 due = add("Czesne ( rata 1 )", "1234.5", today);
    const qint64 later = add("Legitymacja", "17", today.addDays(1));
    ASSERT_GT(later, due);
    EXPECT_EQ(row(due), QStringLiteral("1|1234.50|Czesne (rata 1)|2026-12-14|1|0|0|0|1045"));
    EXPECT_EQ(row(later), QStringLiteral("1|17.00|Legitymacja|2026-12-15|0|0|0|0|1045"));
    EXPECT_EQ(events(), QStringList({QStringLiteral("Dodano obciążenie Czesne (rata 1) 1234,50 / Anna Kasjer"),
                                     QStringLiteral("Dodano obciążenie Legitymacja 17,00 / Anna Kasjer")}));
    // Each successful add recalculates student 1 once.
    EXPECT_EQ(recalculated, QList<qint64>({1, 1}));

    // An identical older instalment must not hide a failed add: the outcome is the operation's own.
    // (Without its history table the add fails after the insert; portable to every engine.)
    db().exec(QStringLiteral("alter table historia rename to historia_poza"));
    qint64 id = -5;
    EXPECT_EQ(service().Dodaj({1, QStringLiteral("Legitymacja"), Money::fromWhole(17), today.addDays(1)}, &id),
              TObciazenia::addFailed);
    EXPECT_EQ(id, -5);
    db().exec(QStringLiteral("alter table historia_poza rename to historia"));
    EXPECT_EQ(count("obciazenia"), 2);
    EXPECT_EQ(events().size(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 1);
}

TEST_F(ChargesTest, RefusedInputWritesNothing)
{
    const QDate today = fixedToday();
    // A zero, negative or four-decimal amount, a blank or 251-character title, and a null due date
    // are each refused.
    const NewCharge refused[] = {
        {1, QStringLiteral("Czesne"), Money(), today},
        {1, QStringLiteral("Czesne"), -Money::fromWhole(5), today},
        {1, QStringLiteral("Czesne"), Money::fromUnits(123456), today}, // 12.3456
        {1, QStringLiteral("  "), Money::fromWhole(5), today},
        {1, QString(251, QLatin1Char('x')), Money::fromWhole(5), today},
        {1, QStringLiteral("Czesne"), Money::fromWhole(5), QDate()},
    };
    for (const NewCharge& c : refused)
        EXPECT_FALSE(service().Dodaj(c).isEmpty()) << c.zaCo.toStdString();
    EXPECT_EQ(count("obciazenia"), 0);
    EXPECT_EQ(count("historia"), 0);
    EXPECT_TRUE(recalculated.isEmpty());

    // Inside another operation's transaction: refused the same way, gone with its rollback.
    {
        // Inside an outer transaction, Wstaw throws DbError instead of returning a message. A
        // valid Wstaw returns an id, but the transaction ends without a commit, so both writes are
        // gone and no recalculation ran.
        Transaction tx(db());
        EXPECT_THROW(service().Wstaw(refused[0]), DbError);
        EXPECT_GT(service().Wstaw({1, QStringLiteral("Czesne"), Money::fromWhole(5), today}), 0);
    }
    EXPECT_EQ(count("obciazenia"), 0);
    EXPECT_TRUE(recalculated.isEmpty());
}

TEST_F(ChargesTest, TemplatesAreFoundByTitle)
{
    const QDate today = fixedToday();
    auto addWithTemplate = [&](const char* title, int amount, int lcid) {
        // The third argument stores the charge as a template under that title. A second add with
        // the same title replaces the amount and lcid, which is why two templates remain.
        EXPECT_TRUE(service().Dodaj({1, QString::fromUtf8(title), Money::fromWhole(amount), today, lcid}, nullptr,
                                    QString::fromUtf8(title)).isEmpty());
    };
    addWithTemplate("Wpisowe ( I rok )", 300, 1045);
    addWithTemplate("Legitymacja", 17, 1045);
    addWithTemplate("Wpisowe ( I rok )", 350, 1031);
    // A template the shared system stored without a currency reads as złoty.
    db().exec(QStringLiteral("update ObciazeniaWzorcowe set lcid='-1' where tytul='Legitymacja'"));
    const auto templates = ChargeCatalog::templates(db());
    // Templates come sorted by title and keep the title as typed, uncleaned, while the charge
    // title itself is cleaned.
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0].tytul, QStringLiteral("Legitymacja"));
    EXPECT_EQ(templates[0].lcid, 1045);
    EXPECT_EQ(templates[1].tytul, QStringLiteral("Wpisowe ( I rok )")); // as typed
    EXPECT_EQ(templates[1].kwota, Money::fromWhole(350));
    EXPECT_EQ(templates[1].lcid, 1031);
    EXPECT_TRUE(ChargeCatalog::removeTemplate(db(), QStringLiteral("Legitymacja"), QStringLiteral("t")).isEmpty());
    EXPECT_EQ(ChargeCatalog::templates(db()).size(), 1);

    add("Czesne za semestr", "1", today);
    add("czesne za semestr", "1", today, 2);
    add("Łączna opłata", "1", today);
    add("Zaświadczenie", "1", today);
    // One entry per title as the collation compares them, Polish order.
    EXPECT_EQ(ChargeCatalog::usedTitles(db()),
              QStringList({QStringLiteral("Czesne za semestr"), QStringLiteral("Legitymacja"), QStringLiteral("Łączna opłata"),
                           QStringLiteral("Wpisowe (I rok)"), QStringLiteral("Zaświadczenie")}));
}

TEST_F(ChargesTest, SettlingTakesOnlyAnUnsettledChargeOfTheStudent)
{
    const qint64 id = add("Czesne", "100", fixedToday());
    TObciazenia charges = service();
    // The arguments are charge, payment id, settle flag and student; the result tells whether the
    // charge changed. A charge already settled refuses a second payment, and unsettling resets IDW
    // to 0.
    EXPECT_FALSE(charges.UstawObciazenie(id, 7, true, 2)); // another student's
    EXPECT_TRUE(charges.UstawObciazenie(id, 7, true, 1));
    EXPECT_FALSE(charges.UstawObciazenie(id, 8, true, 1)); // a second payment gets nothing
    EXPECT_EQ(row(id), QStringLiteral("1|100.00|Czesne|2026-12-14|1|1|7|0|1045"));
    EXPECT_TRUE(charges.UstawObciazenie(id, 0, false, 1));
    EXPECT_FALSE(charges.UstawObciazenie(id, 0, false, 1));
    EXPECT_EQ(row(id), QStringLiteral("1|100.00|Czesne|2026-12-14|1|0|0|0|1045"));

    const qint64 other = add("Wpisowe", "50", fixedToday());
    EXPECT_TRUE(charges.UstawObciazenie(id, 9, true, 1));
    EXPECT_TRUE(charges.UstawObciazenie(other, 9, true, 1));
    // UstawDlaWplaty changes every charge of that payment for that student and returns how many
    // changed: 0 for student 2 and 2 for student 1.
    EXPECT_EQ(charges.UstawDlaWplaty(9, false, 2), 0);
    EXPECT_EQ(charges.UstawDlaWplaty(9, false, 1), 2);
    EXPECT_EQ(row(other), QStringLiteral("1|50.00|Wpisowe|2026-12-14|1|0|0|0|1045"));

    // For a missing charge the getters return fixed values: an amount of -1, lcid 1045 and the
    // title "-1".
    EXPECT_EQ(charges.GetKwota(id), Money::fromWhole(100));
    EXPECT_EQ(charges.GetKwota(999), Money::fromWhole(-1));
    EXPECT_EQ(charges.Getlcid(999), 1045);
    EXPECT_EQ(charges.GetZaCo(999), QStringLiteral("-1"));
}

TEST_F(ChargesTest, TwoWorkstationsSettlingOneChargeExactlyOneWins)
{
    const qint64 id = add("Czesne", "100", fixedToday());
    std::atomic<int> ready{0};
    std::atomic<int> wins{0};
    std::atomic<int> errors{0};
    // Each thread opens its own connection and waits until both are ready, then tries to settle
    // the same charge inside its own transaction. Only a thread whose settle changed the row
    // commits.
    auto pay = [&](qint64 idw) {
        try {
            // Each workstation's connection is made in its own thread, as Qt requires.
            auto conn = openAnother();
            TObciazenia charges(*conn, QStringLiteral("stanowisko"));
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            Transaction tx(*conn);
            // The payment's own row would be written here; without the charge it rolls back.
            if (charges.UstawObciazenie(id, idw, true, 1)) {
                tx.commit();
                ++wins;
            }
        } catch (const DbError&) {
            ++errors;
        }
    };
    std::thread a(pay, 11), b(pay, 12);
    a.join();
    b.join();
    // The loser's settle must return false rather than throw, and IDW holds whichever payment won.
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(wins.load(), 1);
    const qint64 idw = db().scalar(QStringLiteral("select IDW from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), id}}).toLongLong();
    EXPECT_TRUE(idw == 11 || idw == 12);
}

TEST_F(ChargesTest, SplitIsWholeOrAbsent)
{
    const QDate past(2026, 11, 30);
    const qint64 id = add("Czesne za listopad", "1000", past);
    // These fields are set to see what the parts inherit: the parts keep lcid 1031, take idtranszy
    // 0, and have idwez and TytulFaktura null.
    db().exec(QStringLiteral("update obciazenia set idtranszy=4, idwez=-7, TytulFaktura='Faktura', lcid=1031 where IDObciazenia= :o"),
              {{QStringLiteral("o"), id}});
    const QString before = row(id);

    // The last write fails (the history line, after the delete and both inserts):
    // the deleted charge and the parts must not stay apart.
    db().exec(QStringLiteral("alter table historia rename to historia_poza"));
    // With the history table missing, the split fails on its last write, after the delete and both
    // inserts. The original row, one charge and one event must remain.
    EXPECT_FALSE(service().Rozbij(id, 1, Money::fromWhole(400)).isEmpty());
    db().exec(QStringLiteral("alter table historia_poza rename to historia"));
    EXPECT_EQ(row(id), before);
    EXPECT_EQ(count("obciazenia"), 1);
    EXPECT_EQ(events().size(), 1);

    // A first part of zero, the whole amount, more than the whole, or a negative amount is refused
    // without touching the row.
    for (const Money& first : {Money(), Money::fromWhole(1000), Money::fromWhole(1200), -Money::fromWhole(1)})
        EXPECT_FALSE(service().Rozbij(id, 1, first).isEmpty()) << first.toDecimalString().toStdString();
    EXPECT_EQ(row(id), before);

    QList<qint64> parts;
    recalculated.clear();
    // The original is deleted and replaced by 400 and 1000 − 400 = 600, with the same title and
    // due date. Student 1 is recalculated once.
    EXPECT_TRUE(service().Rozbij(id, 1, Money::fromWhole(400), &parts).isEmpty());
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(row(id), QStringLiteral("none"));
    EXPECT_EQ(row(parts[0]), QStringLiteral("1|400.00|Czesne za listopad|2026-11-30|1|0|0|0|1031"));
    EXPECT_EQ(row(parts[1]), QStringLiteral("1|600.00|Czesne za listopad|2026-11-30|1|0|0|0|1031"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia where idwez is null and TytulFaktura is null")).toInt(), 2);
    EXPECT_EQ(events().last(), QStringLiteral("Rozbito obciążenie Czesne za listopad 1000,00 na 400,00 i 600,00 / Anna Kasjer"));
    EXPECT_EQ(recalculated, QList<qint64>({1}));
}

TEST_F(ChargesTest, ChangesActOnlyOnWhatIsStillUnsettledAndTheStudents)
{
    const QDate today = fixedToday();
    const qint64 a = add("Czesne", "100", today);
    const qint64 b = add("Wpisowe", "50", today.addDays(10));
    const qint64 c = add("Legitymacja", "17", today, 2);
    // Another workstation settles `a` after this one read its list.
    ASSERT_TRUE(TObciazenia(*openAnother(), QStringLiteral("inny")).UstawObciazenie(a, 5, true, 1));
    const QString settled = row(a);
    recalculated.clear();
    const int history = count("historia");

    TObciazenia charges = service();
    // Every change to the settled a, and any change to student 2's c made as student 1, returns
    // goneMessage. Rows, history and the recalculated list stay as they were.
    EXPECT_EQ(charges.Usun(a, 1), TObciazenia::goneMessage);
    EXPECT_EQ(charges.Usun(c, 1), TObciazenia::goneMessage); // not this student's
    EXPECT_EQ(charges.Rozbij(a, 1, Money::fromWhole(40)), TObciazenia::goneMessage);
    EXPECT_EQ(charges.ZmienKwote(a, 1, Money::fromWhole(40)), TObciazenia::goneMessage);
    EXPECT_EQ(charges.Zmien(a, 1, Money::fromWhole(40), QStringLiteral("x"), today), TObciazenia::goneMessage);
    EXPECT_EQ(charges.UstawTransze(a, 1, 3), TObciazenia::goneMessage);
    EXPECT_EQ(row(a), settled);
    EXPECT_EQ(row(c).left(2), QStringLiteral("2|"));
    EXPECT_EQ(count("historia"), history);
    EXPECT_TRUE(recalculated.isEmpty());

    // A future charge whose amount changes stays not due.
    EXPECT_TRUE(charges.ZmienKwote(b, 1, Money::fromWhole(75)).isEmpty());
    EXPECT_EQ(row(b), QStringLiteral("1|75.00|Wpisowe|2026-12-24|0|0|0|0|1045"));
    EXPECT_FALSE(charges.ZmienKwote(b, 1, Money()).isEmpty());
    EXPECT_TRUE(charges.Zmien(b, 1, Money::fromWhole(80), QStringLiteral("Wpisowe ( II )"), today).isEmpty());
    EXPECT_EQ(row(b), QStringLiteral("1|80.00|Wpisowe (II)|2026-12-14|1|0|0|0|1045"));
    // A generated amount of four decimals survives a change of the title alone.
    db().exec(QStringLiteral("update obciazenia set Kwota= :k where IDObciazenia= :o"), {{QStringLiteral("k"), Money::fromUnits(3333333)}, {QStringLiteral("o"), b}});
    EXPECT_TRUE(charges.Zmien(b, 1, Money::fromUnits(3333333), QStringLiteral("Wpisowe (II)"), today).isEmpty());
    EXPECT_FALSE(charges.Zmien(b, 1, Money::fromUnits(3333334), QStringLiteral("Wpisowe (II)"), today).isEmpty());
    EXPECT_EQ(row(b), QStringLiteral("1|333.33|Wpisowe (II)|2026-12-14|1|0|0|0|1045"));
    db().exec(QStringLiteral("update obciazenia set Kwota= :k where IDObciazenia= :o"), {{QStringLiteral("k"), Money::fromWhole(80)}, {QStringLiteral("o"), b}});
    // UstawTransze sets idtranszy to 3 on an unsettled charge of the student.
    EXPECT_TRUE(charges.UstawTransze(b, 1, 3).isEmpty());
    EXPECT_EQ(row(b), QStringLiteral("1|80.00|Wpisowe (II)|2026-12-14|1|0|0|3|1045"));

    // Shift+"Usuń" over a list in which `a` was settled meanwhile: the rest go, `a` stays.
    const qint64 d = add("Opłata", "5", today);
    int deleted = 0;
    // Each charge still unsettled is deleted. deleted counts the two removed, and the message
    // reports the one kept as "(1)".
    const QString message = charges.UsunWszystkie({a, b, d}, 1, &deleted);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(message.contains(QStringLiteral("(1)"))) << message.toStdString();
    EXPECT_EQ(row(a), settled);
    EXPECT_EQ(row(b), QStringLiteral("none"));
    EXPECT_EQ(row(d), QStringLiteral("none"));
    EXPECT_TRUE(events().contains(QStringLiteral("Usunięto obciążenie Opłata 5,00 / Anna Kasjer")));
}

TEST_F(ChargesTest, PayDayMovesUnsettledTuitionOnly)
{
    const qint64 feb = add("Czesne za luty", "100", QDate(2027, 2, 10));
    const qint64 apr = add("czesne za kwiecień", "100", QDate(2027, 4, 10));
    const qint64 jan = add("Czesne za styczeń", "100", QDate(2027, 1, 10));
    const qint64 fee = add("Wpisowe", "100", QDate(2027, 1, 10));
    ASSERT_TRUE(service().UstawObciazenie(jan, 3, true, 1));
    int moved = 0;
    // Pay days 32 and 0 are refused.
    EXPECT_FALSE(service().ZmienDzien(1, 32, &moved).isEmpty());
    EXPECT_FALSE(service().ZmienDzien(1, 0).isEmpty());
    // Day 31 moves only unsettled tuition charges, in either letter case, to the month's last day:
    // the February one to day 28 and the April one to day 30. The settled January charge and
    // "Wpisowe" keep day 10.
    EXPECT_TRUE(service().ZmienDzien(1, 31, &moved).isEmpty());
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(row(feb).section(QLatin1Char('|'), 3, 3), QStringLiteral("2027-02-28"));
    EXPECT_EQ(row(apr).section(QLatin1Char('|'), 3, 3), QStringLiteral("2027-04-30"));
    EXPECT_EQ(row(jan).section(QLatin1Char('|'), 3, 3), QStringLiteral("2027-01-10"));
    EXPECT_EQ(row(fee).section(QLatin1Char('|'), 3, 3), QStringLiteral("2027-01-10"));
    // The whole change leaves one history event.
    EXPECT_EQ(events().last(), QStringLiteral("Zmiania terminu płatności / Anna Kasjer"));
}

TEST_F(ChargesTest, ListsOfTheAccountPage)
{
    // 2026-12-13 is a Sunday: due on Monday 14th, the fixed today.
    const qint64 sunday = add("Czesne", "100", QDate(2026, 12, 13));
    const qint64 tomorrow = add("Wpisowe", "50", fixedToday().addDays(1));
    const qint64 paid = add("Legitymacja", "17", QDate(2026, 11, 1));
    add("Obca", "17", QDate(2026, 11, 1), 2);
    service().UstawObciazenie(paid, 1, true, 1);
    NoHolidays calendar;
    auto ids = [&](ChargeListKind kind, const QDate& today) {
        QList<qint64> out;
        for (const ChargeRow& r : chargeList(db(), 1, kind, calendar, today))
            out << r.id;
        return out;
    };
    EXPECT_EQ(ids(ChargeListKind::Due, fixedToday()), QList<qint64>({sunday}));
    EXPECT_EQ(ids(ChargeListKind::Due, QDate(2026, 12, 13)), QList<qint64>());
    // Unpaid lists student 1's unsettled charges whatever their due date, leaving out the settled
    // one and student 2's.
    EXPECT_EQ(ids(ChargeListKind::Unpaid, QDate(2026, 12, 13)), QList<qint64>({sunday, tomorrow}));
}
