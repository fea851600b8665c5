// Tranches, awards set off against tuition, and the settlement that closes
// the linked charges with compensation payments.
#include "core/data/transaction.h"
#include "core/ledger/ledger_fixture.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/scholarship/award_rules.h"
#include "core/scholarship/awards.h"
#include "core/scholarship/settlement.h"
#include "core/scholarship/tranches.h"

#include <QProcess>
#include <memory>

namespace {
// Adds helpers that create tranches and read back a charge's amount and tranche link. These build
// on LedgerTest's student and charge helpers.
class ScholarshipTest : public LedgerTest {
protected:
    qint64 tranche(const QString& name, bool active = true)
    {
        qint64 id = 0;
        // The register signals failure with a nonempty string. id starts at 0 and is returned as
        // the register left it.
        EXPECT_EQ(TrancheRegister(db()).add({name, active, {}, {}}, &id), QString());
        return id;
    }
    AwardParams params(qint64 t, const Money& monthly, int months, const QDate& from = QDate(2026, 10, 1))
    {
        // Unless told otherwise, every award built here starts on 1 October 2026 and carries true
        // and false in its last two fields. Tests change single fields afterwards, as with polon.
        return {t, from, months, monthly, true, false};
    }
    Money amountOf(qint64 ido) { return scalarMoney(QStringLiteral("select Kwota from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), ido}}); }
    qint64 trancheOf(qint64 ido)
    {
        // A NULL tranche link reads as 0, so an unlinked charge compares equal to 0 whether the
        // column is empty or holds 0.
        return db().scalar(QStringLiteral("select coalesce(idtranszy,0) from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), ido}}).toLongLong();
    }
};

// Whole złoty only; the cases below give their amounts as plain ints for this reason.
Money zl(int whole) { return Money::fromWhole(whole); }

struct ChargeCase {
    const char* title;
    int amount;
    QDate due;
    // The code the other charges carry; any other value marks a charge in another currency, as the
    // last award case shows.
    int lcid = 1045;
};
struct AwardCase {
    const char* name;
    int monthly;
    int months;
    QList<ChargeCase> charges;
    // One expected linked amount per charge, in the same order; 0 means the charge must keep its
    // amount and stay unlinked.
    QList<int> linked; // per charge; 0: left alone
    // The sum expected both in AwardResult::linked and in the student's tranche-linked charges.
    int total;
    // How many charges in another currency the award passed over.
    int otherCurrency = 0;
};
}

TEST_F(ScholarshipTest, AwardCoversEachMonthOnceAndSplitsTheRest)
{
    // Case one: 500 a month for two months against 800 due in October and 800 due in November
    // links 500 of each, leaving two 300 remainders and 1000 in all. Case two: one month of 1000
    // takes all 300 of October and 700 of November, leaving 200 of November. Case three: October's
    // two charges share one month, so the first takes 500 and the second nothing.
    const QList<AwardCase> cases = {
        {"two months over two larger charges", 500, 2, {{"Czesne (rata 1)", 800, {2026, 10, 5}}, {"Czesne (rata 2)", 800, {2026, 11, 5}}}, {500, 500}, 1000},
        {"a short month is topped up from the next", 1000, 1, {{"Czesne (rata 1)", 300, {2026, 10, 5}}, {"Czesne (rata 2)", 900, {2026, 11, 5}}}, {300, 700}, 1000},
        {"two charges of one month share its amount", 500, 2,
         {{"Czesne (rata 1)", 500, {2026, 10, 5}}, {"Czesne (rata 1a)", 300, {2026, 10, 20}}, {"Czesne (rata 2)", 800, {2026, 11, 5}}}, {500, 0, 500}, 1000},
        {"no candidate", 500, 2,
         {{"Opłata wpisowa", 800, {2026, 10, 5}}, {"Czesne (rata 0)", 800, {2026, 9, 30}}}, {0, 0}, 0},
        {"a credit is not covered", 500, 1, {{"Czesne korekta", -200, {2026, 10, 3}}, {"Czesne (rata 1)", 800, {2026, 10, 5}}}, {0, 500}, 500},
        {"only złoty charges", 500, 1, {{"Czesne (rata 1)", 500, {2026, 10, 5}, 1031}, {"Czesne (rata 2)", 800, {2026, 11, 5}}}, {0, 500}, 500, 1},
    };
    const qint64 t = tranche(QStringLiteral("MEN 2026/27"));
    int album = 100;
    // Each case gets a fresh student with its own album number, so its rows never mix with earlier
    // cases. In case four, neither the entry fee nor the charge due before the award's start is
    // linked. In case five, the -200 credit is passed over and its 500 goes to the 800 charge. In
    // case six, the charge with lcid 1031 is counted in otherCurrency and skipped.
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 s = addStudent(QString::number(++album));
        QList<qint64> ids;
        for (const ChargeCase& charge : c.charges)
            ids << addCharge(s, QString::fromUtf8(charge.title), zl(charge.amount), charge.due, charge.lcid);
        AwardResult r;
        ASSERT_EQ(ScholarshipAwards(db(), QStringLiteral("test")).award(s, params(t, zl(c.monthly), c.months), &r), QString());
        EXPECT_EQ(r.linked, zl(c.total));
        EXPECT_EQ(r.otherCurrency, c.otherCurrency);
        // Exactly one stypendia row per award, even when nothing was linked, as in the case with
        // no candidate.
        EXPECT_EQ(count(QStringLiteral("select count(*) from stypendia where idstudenta=%1").arg(s)), 1);
        // The amounts on the linked charges must add up to the reported total, so no split leaves
        // more or less on the linked side.
        EXPECT_EQ(scalarMoney(QStringLiteral("select coalesce(sum(Kwota),0) from obciazenia where idtranszy= :t and IDStudenta= :s"),
                              {{QStringLiteral("t"), t}, {QStringLiteral("s"), s}}),
                  zl(c.total));
        for (int i = 0; i < ids.size(); ++i) {
            const ChargeCase& charge = c.charges[i];
            if (c.linked[i] == 0) {
                EXPECT_EQ(amountOf(ids[i]), zl(charge.amount)) << i;
                EXPECT_EQ(trancheOf(ids[i]), 0) << i;
                continue;
            }
            EXPECT_EQ(amountOf(ids[i]), zl(c.linked[i])) << i;
            EXPECT_EQ(trancheOf(ids[i]), t) << i;
            // The remainder is an ordinary charge of the same title and due date.
            const Money rest = zl(charge.amount - c.linked[i]);
            // The query matches on the title and due date the charge was created with;
            // coalesce(idtranszy,0)=0 keeps the linked part out of the sum.
            EXPECT_EQ(scalarMoney(QStringLiteral("select coalesce(sum(Kwota),0) from obciazenia where IDStudenta= :s and ZaCo= :z "
                                                 "and coalesce(idtranszy,0)=0 and DataWymagalnosci= :d"),
                                  {{QStringLiteral("s"), s}, {QStringLiteral("z"), QString::fromUtf8(charge.title)}, {QStringLiteral("d"), charge.due}}),
                      rest)
                << i;
        }
    }
}

TEST_F(ScholarshipTest, AwardWritesItsRowTitlesHistoryAndBalance)
{
    const qint64 t = tranche(QStringLiteral("MEN 2026/27"));
    const qint64 s = addStudent(QStringLiteral("4471"));
    const qint64 paid = addCharge(s, QStringLiteral("Czesne (rata 1)"), zl(800), {2026, 10, 5});
    // Marked paid directly with Zaplacone and an IDW, so the award must pass it over.
    db().exec(QStringLiteral("update obciazenia set Zaplacone=1, IDW=99 where IDObciazenia= :o"), {{QStringLiteral("o"), paid}});
    const qint64 other = tranche(QStringLiteral("Inna"));
    // The sixth argument links this charge to another tranche before the award runs.
    const qint64 linkedElsewhere = addCharge(s, QStringLiteral("Czesne (rata 2)"), zl(800), {2026, 10, 6}, 1045, other);
    const qint64 c = addCharge(s, QStringLiteral("Czesne (rata 3)"), zl(800), {2026, 10, 7});

    AwardParams p = params(t, zl(500), 9);
    p.polon = true;
    AwardResult r;
    ASSERT_EQ(ScholarshipAwards(db(), QStringLiteral("test")).award(s, p, &r), QString());
    const auto awards = ScholarshipAwards(db(), QStringLiteral("test")).list(s);
    ASSERT_EQ(awards.size(), 1);
    // The title is built from the tranche name, the start month and year, and the number of
    // months.
    EXPECT_EQ(awards[0].stypendium, QStringLiteral("MEN 2026/27 od 10 2026 na 9 miesięcy"));
    // Nine months from October 2026 run through June 2027, so the award ends on 30 June 2027.
    EXPECT_EQ(awards[0].dataDo, QDate(2027, 6, 30));
    EXPECT_TRUE(awards[0].polon && awards[0].kompensata);
    // kwota holds the monthly amount, 500, not the 4500 that nine months make.
    EXPECT_EQ(awards[0].kwota, zl(500));
    // Paid charges and charges of another tranche stay as they were.
    EXPECT_EQ(trancheOf(paid), 0);
    EXPECT_EQ(trancheOf(linkedElsewhere), other);
    // A linked charge gets the tranche name appended to its title.
    EXPECT_EQ(db().scalar(QStringLiteral("select ZaCo from obciazenia where IDObciazenia=%1").arg(c)).toString(),
              QStringLiteral("Czesne (rata 3) MEN 2026/27"));
    ASSERT_EQ(r.links.size(), 1);
    // Only charge c is free, and the 4500 the award can cover exceeds it, so all 800 are linked
    // and no remainder is split off.
    EXPECT_EQ(r.links[0].linked, zl(800));
    // The award logs one history event, named after the tranche.
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where idstudenta=%1 and zdarzenie='Naliczono stypendium MEN 2026/27'").arg(s)), 1);
    // The stored balance follows the links at once.
    EXPECT_FALSE(db().scalar(QStringLiteral("select DataSalda from studenci where ID=%1").arg(s)).isNull());
}

TEST_F(ScholarshipTest, RefusedAwardsWriteNothing)
{
    Money m;
    // Each of these typed amounts is refused: text, zero, a negative, three decimal places and an
    // empty field.
    for (const char* typed : {"abc", "0", "-5", "1,005", ""})
        EXPECT_FALSE(AwardRules::parseMonthly(QString::fromUtf8(typed), m).isEmpty()) << typed;
    // A space as thousands separator and a comma as decimal point are accepted: 1 234,50 becomes
    // 123450 grosze.
    EXPECT_EQ(AwardRules::parseMonthly(QStringLiteral("1 234,50"), m), QString());
    EXPECT_EQ(m, Money::fromGrosze(123450));

    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 inactive = tranche(QStringLiteral("Stara"), false);
    const qint64 s = addStudent(QStringLiteral("1"));
    const qint64 settled = addStudent(QStringLiteral("2"), true);
    const qint64 closed = addStudent(QStringLiteral("3"));
    // Marking October 2026 closed for this student makes any award starting in that month refuse.
    db().exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (%1, 10, 2026, 1)").arg(closed));
    const qint64 longTitle = addStudent(QStringLiteral("4"));
    // "Czesne " plus 240 characters makes 247; appending the tranche name would push the title
    // past the 250 limit.
    const qint64 c = addCharge(longTitle, QStringLiteral("Czesne ") + QString(240, QLatin1Char('x')), zl(800), {2026, 10, 5});
    // These three get an ordinary 800 charge each, so none of their refusals can come from having
    // nothing to link.
    for (qint64 st : {s, settled, closed})
        addCharge(st, QStringLiteral("Czesne"), zl(800), {2026, 10, 5});

    struct Bad {
        const char* name;
        qint64 student;
        AwardParams p;
        const char* says;
    };
    // Each entry pairs one bad input with a fragment the refusal text must contain. Both 0 and 121
    // months are refused.
    const QList<Bad> bad = {
        {"no months", s, params(t, zl(500), 0), "miesięcy"},
        {"too many months", s, params(t, zl(500), 121), "miesięcy"},
        {"zero amount", s, params(t, Money(), 1), "większa od zera"},
        {"fractions of a grosz", s, params(t, Money::fromUnits(5000001), 1), "dwa miejsca"},
        {"inactive tranche", s, params(inactive, zl(500), 1), "nieaktywna"},
        {"unknown tranche", s, params(9999, zl(500), 1), "Nie ma takiej transzy"},
        {"absurd date", s, params(t, zl(500), 1, QDate(1899, 1, 1)), "data"},
        {"settled account", settled, params(t, zl(500), 1), "Konto rozliczone"},
        {"closed month", closed, params(t, zl(500), 1), "Miesiąc zamknięty"},
        {"title too long", longTitle, params(t, zl(500), 1), "najwyżej 250"},
    };
    for (const Bad& b : bad) {
        // Called without a result pointer; only the returned refusal text is checked.
        const QString refused = ScholarshipAwards(db(), QStringLiteral("test")).award(b.student, b.p);
        EXPECT_TRUE(refused.contains(QString::fromUtf8(b.says))) << b.name << ": " << refused.toStdString();
    }
    // The refusal over the title names the offending charge by its id.
    EXPECT_TRUE(ScholarshipAwards(db(), QStringLiteral("test")).award(longTitle, params(t, zl(500), 1)).contains(QString::number(c)));
    // None of the refusals may leave an award row, a tranche link or an extra charge: the four
    // charges created above are all that remain.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stypendia")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where coalesce(idtranszy,0)<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 4);
}

TEST_F(ScholarshipTest, FailureInTheMiddleOfAnAwardLeavesNothingOfTheStudent)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 s = addStudent(QStringLiteral("1"));
    const qint64 a = addCharge(s, QStringLiteral("Czesne (rata 1)"), zl(800), {2026, 10, 5});
    addCharge(s, QStringLiteral("Czesne (rata 2)"), zl(800), {2026, 11, 5});
    // The second split's remainder cannot be written: the first link is already made.
    failWrites(QStringLiteral("obciazenia"), QStringLiteral("insert"), QStringLiteral("NEW.ZaCo = 'Czesne (rata 2)'"), QStringLiteral("awaria dysku"));
    // The insert of rata 2's remainder fails, so the whole award must fail and undo the link
    // already made on rata 1.
    const QString refused = ScholarshipAwards(db(), QStringLiteral("test")).award(s, params(t, zl(500), 2));
    EXPECT_TRUE(refused.contains(QStringLiteral("nie powiodło się"))) << refused.toStdString();
    healWrites();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stypendia")), 0);
    // Still two charges: no remainder row survives, and charge a is back at 800 with no tranche
    // and no history event.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 2);
    EXPECT_EQ(amountOf(a), zl(800));
    EXPECT_EQ(trancheOf(a), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie like 'Naliczono%'")), 0);
}

TEST_F(ScholarshipTest, TrancheNamesAreUniqueAndUsedTranchesStay)
{
    TrancheRegister reg(db());
    const qint64 t = tranche(QStringLiteral("MEN 2026"));
    // Names are compared after trimming and regardless of case, so " men 2026 " clashes with "MEN
    // 2026".
    EXPECT_TRUE(reg.add({QStringLiteral(" men 2026 "), true, {}, {}}).contains(QStringLiteral("już istnieje")));
    // A name that is blank after trimming is refused.
    EXPECT_TRUE(reg.add({QStringLiteral("  "), true, {}, {}}).contains(QStringLiteral("nazwę")));
    const qint64 other = tranche(QStringLiteral("Inna"));
    // A renamed tranche is checked for uniqueness against the other tranches too.
    EXPECT_TRUE(reg.change(other, {QStringLiteral("MEN 2026"), true, {}, {}}).contains(QStringLiteral("już istnieje")));
    EXPECT_EQ(reg.change(other, {QStringLiteral("Inna 2"), false, {}, QStringLiteral("uwagi")}), QString());
    // After "other" is made inactive, list(false) returns one tranche and list(true) returns both,
    // so the flag decides whether inactive tranches are included.
    EXPECT_EQ(reg.list(false).size(), 1);
    EXPECT_EQ(reg.list(true).size(), 2);

    qint64 idht = 0;
    EXPECT_EQ(reg.addReceipt(t, zl(1000), {2026, 10, 1}, &idht), QString());
    // A receipt of zero is refused.
    EXPECT_FALSE(reg.addReceipt(t, Money(), {2026, 10, 1}).isEmpty());
    // Replaces both the amount and the date of receipt idht; find then shows the single receipt at
    // 1500.
    EXPECT_EQ(reg.changeReceipt(idht, zl(1500), {2026, 10, 2}), QString());
    ASSERT_EQ(reg.find(t)->receipts.size(), 1);
    EXPECT_EQ(reg.find(t)->receipts[0].kwota, zl(1500));

    // A charge linked to the tranche keeps it from being deleted.
    const qint64 s = addStudent(QStringLiteral("1"));
    const qint64 c = addCharge(s, QStringLiteral("Czesne"), zl(100), {2026, 10, 5}, 1045, t);
    EXPECT_TRUE(reg.remove(t).contains(QStringLiteral("nie można usunąć")));
    // Setting idtranszy to 0, not NULL, is enough to free the tranche for removal.
    db().exec(QStringLiteral("update obciazenia set idtranszy=0 where IDObciazenia=%1").arg(c));
    EXPECT_EQ(reg.remove(t), QString());
    // No HistoriaTransz row is left after the removal, though a receipt was added above.
    EXPECT_EQ(count(QStringLiteral("select count(*) from HistoriaTransz")), 0);
}

TEST_F(ScholarshipTest, ReportFiguresAreTheTranchesSums)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 a = addStudent(QStringLiteral("1"));
    const qint64 b = addStudent(QStringLiteral("2"));
    const qint64 archived = addStudent(QStringLiteral("3"));
    // Status 1 counts as archive in the report; a and b keep status 0 and count as active.
    db().exec(QStringLiteral("update studenci set status=1 where ID=%1").arg(archived));
    // 500.50 for student a, given in grosze.
    const qint64 paidA = addCharge(a, QStringLiteral("Czesne 1"), Money::fromGrosze(50050), {2026, 10, 5}, 1045, t);
    addCharge(a, QStringLiteral("Czesne 2"), zl(300), {2026, 11, 5}, 1045, t);
    addCharge(b, QStringLiteral("Czesne 1"), zl(200), {2026, 9, 5}, 1045, t);
    const qint64 paidArch = addCharge(archived, QStringLiteral("Czesne 1"), zl(700), {2026, 8, 5}, 1045, t);
    addCharge(archived, QStringLiteral("Czesne 2"), zl(100), {2026, 7, 5}, 1045, t);
    addCharge(a, QStringLiteral("Czesne 3"), zl(999), {2026, 8, 5}); // not the tranche's
    // Marking these two paid splits the tranche's charges: the paid 500.50 and 700 count as
    // invoiced, and the unpaid 300, 200 and 100 as still to invoice.
    db().exec(QStringLiteral("update obciazenia set Zaplacone=1, IDW=1 where IDObciazenia in (%1, %2)").arg(paidA).arg(paidArch));

    const TrancheReport r = TrancheRegister(db()).report(t);
    EXPECT_EQ(r.students, 3);
    EXPECT_EQ(r.studentsActive, 2);
    EXPECT_EQ(r.studentsArchive, 1);
    // 500.50 + 700 = 1200.50; the active part is a's 500.50 and the archive part the archived
    // student's 700.
    EXPECT_EQ(r.invoiced, Money::fromGrosze(50050) + zl(700));
    EXPECT_EQ(r.invoicedActive, Money::fromGrosze(50050));
    EXPECT_EQ(r.invoicedArchive, zl(700));
    EXPECT_EQ(r.toInvoice, zl(300 + 200 + 100));
    EXPECT_EQ(r.toInvoiceActive, zl(500));
    EXPECT_EQ(r.toInvoiceArchive, zl(100));
    EXPECT_EQ(r.lastInvoicing, QDate(2026, 9, 5));
    // sum counts every linked charge, paid or not: 500.50 + 300 + 200 + 700 + 100. Student a's 999
    // charge has no tranche and is left out.
    EXPECT_EQ(TrancheRegister(db()).sum(t), Money::fromGrosze(50050) + zl(1300));
    const auto holders = TrancheRegister(db()).holders(t);
    ASSERT_EQ(holders.size(), 3);
    // Student a holds 500.50 + 300 = 800.50, the archived student 700 + 100 = 800 and b only 200;
    // the order seen here puts the largest sum first.
    EXPECT_EQ(holders[0].suma, Money::fromGrosze(80050));
    EXPECT_EQ(holders[0].numerAlbumu, QStringLiteral("1"));
    EXPECT_EQ(holders[1].suma, zl(800));
    EXPECT_EQ(TrancheRegister(db()).unpaid(t).size(), 2);
    const TrancheReport empty = TrancheRegister(db()).report(tranche(QStringLiteral("Pusta")));
    EXPECT_EQ(empty.invoiced, Money());
    // A tranche with no charges still reports its lines, with every count at 0.
    EXPECT_TRUE(empty.lines()[2].startsWith(QStringLiteral("Ilość stypendiów: 0 (w tym status: student 0, archiwum 0)")));
}

TEST_F(ScholarshipTest, SettlementClosesTheDueChargesWithConsecutiveNumbers)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 a = addStudent(QStringLiteral("11"));
    const qint64 b = addStudent(QStringLiteral("12"));
    const qint64 gone = addStudent(QStringLiteral("13"));
    // Status 2 keeps this student's charge out of the settlement without listing it among the
    // skipped ones.
    db().exec(QStringLiteral("update studenci set status=2 where ID=%1").arg(gone));
    // This account's charge is expected among the skipped ones, with a reason that names the
    // settled account.
    const qint64 settledAccount = addStudent(QStringLiteral("14"), true);
    const qint64 c1 = addCharge(a, QStringLiteral("Czesne 1 MEN"), zl(500), {2027, 1, 5}, 1045, t);
    const qint64 c2 = addCharge(b, QStringLiteral("Czesne 1 MEN"), zl(400), {2027, 1, 31}, 1045, t);
    const qint64 later = addCharge(a, QStringLiteral("Czesne 2 MEN"), zl(500), {2027, 2, 1}, 1045, t);
    const qint64 ofGone = addCharge(gone, QStringLiteral("Czesne 1 MEN"), zl(500), {2027, 1, 5}, 1045, t);
    const qint64 refused = addCharge(settledAccount, QStringLiteral("Czesne 1 MEN"), zl(500), {2027, 1, 10}, 1045, t);
    addCharge(a, QStringLiteral("Czesne 3"), zl(500), {2027, 1, 5}); // ordinary
    addDocument(7, QVariant(), {2027, 1, 2});

    SettlementResult r;
    // Settles the tranche's charges due on or before 31 January 2027, numbering documents from 8.
    ASSERT_EQ(TrancheSettlement(db(), QStringLiteral("test")).settle({t}, {2027, 1, 31}, 8, r), QString());
    // Only c1 and c2 qualify: later is due after the date, ofGone's student has status 2, refused
    // belongs to a settled account, and the ordinary charge has no tranche.
    ASSERT_EQ(r.settled.size(), 2);
    EXPECT_EQ(r.settled[0].ido, c1);
    EXPECT_EQ(r.settled[0].numer, 8);
    // The full number here is 8/11/P/2027: document number 8, then 11, matching student a's album
    // number, then the year 2027.
    EXPECT_EQ(r.settled[0].fullNumber, QStringLiteral("8/11/P/2027"));
    EXPECT_EQ(r.settled[1].ido, c2);
    EXPECT_EQ(r.settled[1].numer, 9);
    // 8 and 9 were handed out, so 10 comes next.
    EXPECT_EQ(r.nextNumber, 10);
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0].ido, refused);
    EXPECT_TRUE(r.summary().contains(QStringLiteral("Konto rozliczone")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where Sposob='Kompensata' and idtranszy=%1").arg(t)), 2);
    for (const SettledCharge& c : r.settled) {
        const auto rows = TWplaty(db(), QStringLiteral("test")).list(c.studentId);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].data, QDate(2027, 1, 31));
        EXPECT_EQ(rows[0].sposob, QStringLiteral("Kompensata"));
        // The charge's IDW now points at the compensation payment made for it, which closes the
        // charge.
        EXPECT_EQ(db().scalar(QStringLiteral("select IDW from obciazenia where IDObciazenia=%1").arg(c.ido)).toLongLong(), c.idw);
    }
    // coalesce(IDW,0) is read through count, so 0 means no payment is linked to the charge.
    for (qint64 open : {later, ofGone, refused})
        EXPECT_EQ(count(QStringLiteral("select coalesce(IDW,0) from obciazenia where IDObciazenia=%1").arg(open)), 0) << open;

    // A second run finds nothing left to settle by that day.
    SettlementResult again;
    // No start number is given; with nothing left due, the run still succeeds and settles nothing.
    ASSERT_EQ(TrancheSettlement(db(), QStringLiteral("test")).settle({t}, {2027, 1, 31}, std::nullopt, again), QString());
    EXPECT_TRUE(again.settled.isEmpty());
}

TEST_F(ScholarshipTest, SettlementRefusesUpFrontAndWalksPastATakenNumber)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 a = addStudent(QStringLiteral("11"));
    addCharge(a, QStringLiteral("Czesne 1 MEN"), zl(500), {2027, 1, 5}, 1045, t);
    addCharge(a, QStringLiteral("Czesne 2 MEN"), zl(500), {2027, 1, 6}, 1045, t);
    addCharge(a, QStringLiteral("Czesne 3 MEN"), zl(500), {2027, 1, 7}, 1045, t);
    addDocument(1, QVariant(), {2027, 1, 2});
    // Documents 1 and 3 already exist in 2027, leaving 2 free between them.
    addDocument(3, QVariant(), {2027, 1, 2});
    TrancheSettlement settlement(db(), QStringLiteral("test"));
    SettlementResult r;
    // Numbers belong to the payment day's year, not today's.
    EXPECT_FALSE(settlement.settle({t}, {2027, 1, 31}, 1, r).isEmpty());
    EXPECT_FALSE(settlement.settle({t}, {2027, 1, 31}, 9, r).isEmpty());
    setOfficeMonthClosed(db(), 2027, 1, true);
    // With January 2027 closed for the office, the whole run is refused with the shared message.
    EXPECT_EQ(settlement.settle({t}, {2027, 1, 31}, 2, r), closedMonthMessage);
    setOfficeMonthClosed(db(), 2027, 1, false);
    // None of the refused runs wrote a compensation payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where Sposob='Kompensata'")), 0);

    // 2 is free, 3 is taken: the walk goes on with the series' next one.
    ASSERT_EQ(settlement.settle({t}, {2027, 1, 31}, 2, r), QString());
    ASSERT_EQ(r.settled.size(), 3);
    EXPECT_EQ(r.settled[0].numer, 2);
    // 3 is skipped because document 3 already exists.
    EXPECT_EQ(r.settled[1].numer, 4);
    EXPECT_EQ(r.settled[2].numer, 5);
}

TEST_F(ScholarshipTest, FailureInTheMiddleOfASettlementLeavesThatChargeOpen)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 a = addStudent(QStringLiteral("11"));
    const qint64 b = addStudent(QStringLiteral("12"));
    addCharge(a, QStringLiteral("Czesne 1 MEN"), zl(500), {2027, 1, 5}, 1045, t);
    const qint64 failing = addCharge(b, QStringLiteral("Czesne 1 MEN"), zl(400), {2027, 1, 6}, 1045, t);
    // The payment row is written, its document is not.
    failWrites(QStringLiteral("faktury"), QStringLiteral("insert"), QStringLiteral("NEW.Numer = 2"), QStringLiteral("awaria dysku"));
    SettlementResult r;
    // One failing charge does not fail the run: settle still returns an empty string, with a's
    // charge settled and b's skipped.
    ASSERT_EQ(TrancheSettlement(db(), QStringLiteral("test")).settle({t}, {2027, 1, 31}, 1, r), QString());
    healWrites();
    ASSERT_EQ(r.settled.size(), 1);
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0].ido, failing);
    // b's payment row, written before its document failed, is gone too, so a charge's payment and
    // document are kept or dropped together.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where IDStudenta=%1").arg(b)), 0);
    EXPECT_EQ(count(QStringLiteral("select coalesce(IDW,0) + coalesce(Zaplacone,0) from obciazenia where IDObciazenia=%1").arg(failing)), 0);
    // The failed document did not use up number 2, so the next free number stays 2.
    EXPECT_EQ(r.nextNumber, 2);
}

namespace {
// Runs the tool with each argument list at once; returns the exit codes and stderr.
QList<std::pair<int, QString>> runAtOnce(const QString& home, const QList<QStringList>& runs)
{
    // Every process is started before any is waited on, so the runs overlap.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : runs) {
        auto p = std::make_unique<QProcess>();
        // Each run gets the same home and a fixed today date, so its results do not depend on the
        // clock.
        p->start(QStringLiteral(SOLVARENTA_CLI), QStringList{QStringLiteral("--home"), home, QStringLiteral("--today"), QStringLiteral("2026-12-14")} + args);
        processes.push_back(std::move(p));
    }
    QList<std::pair<int, QString>> results;
    for (auto& p : processes) {
        // Waits up to two minutes per process; a run that did not exit normally is reported as -1,
        // along with what it wrote to stderr.
        p->waitForFinished(120'000);
        results.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, QString::fromUtf8(p->readAllStandardError())});
    }
    return results;
}
}

TEST_F(ScholarshipTest, ProgramsAwardingOneStudentAtOnceLinkEachChargeOnce)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    const qint64 s = addStudent(QStringLiteral("77"));
    // Four 500 charges, due on the 5th of each month from October through January.
    for (int m = 0; m < 4; ++m)
        addCharge(s, QStringLiteral("Czesne rata %1").arg(m + 1), zl(500), QDate(2026, 10, 5).addMonths(m));
    // Each award covers one whole charge: the first free one from October.
    const QStringList award = {QStringLiteral("scholarship"), QStringLiteral("award"), QStringLiteral("--student"), QString::number(s),
                               QStringLiteral("--tranche"), QString::number(t), QStringLiteral("--from"), QStringLiteral("2026-10-01"),
                               QStringLiteral("--months"), QStringLiteral("1"), QStringLiteral("--amount"), QStringLiteral("500"),
                               QStringLiteral("--compensate")};
    // Four identical awards run at once against the same student.
    for (const auto& [code, stderrText] : runAtOnce(home(), {award, award, award, award}))
        EXPECT_EQ(code, 0) << stderrText.toStdString();
    // Each run writes its own award row. Since every award equals a whole charge, no remainder is
    // split off and there are still four charges.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stypendia")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 4);
    // Each charge's title ends with the tranche name exactly once, so no charge was tagged by two
    // runs.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where idtranszy=%1 and ZaCo like '%MEN' and ZaCo not like '%MEN%MEN'").arg(t)), 4);
    // Linking only moves charges to the tranche; their total stays 4 × 500.
    EXPECT_EQ(scalarMoney(QStringLiteral("select sum(Kwota) from obciazenia")), zl(2000));
}

TEST_F(ScholarshipTest, TwoSettlementsAtOnceSettleEachChargeOnceWithoutARepeatedNumber)
{
    const qint64 t = tranche(QStringLiteral("MEN"));
    {
        // Six students with five charges each, 30 charges due on 1 to 5 January 2027, written in
        // one transaction.
        Transaction tx(db());
        for (int st = 0; st < 6; ++st) {
            const qint64 s = addStudent(QString::number(500 + st));
            for (int i = 0; i < 5; ++i)
                addCharge(s, QStringLiteral("Czesne %1 MEN").arg(i), zl(100 + i), QDate(2027, 1, 1 + i), 1045, t);
        }
        tx.commit();
    }
    const QStringList settle = {QStringLiteral("tranche"), QStringLiteral("settle"), QString::number(t), QStringLiteral("--date"),
                                QStringLiteral("2027-01-31")};
    // Two settlements of the same tranche run at once.
    for (const auto& [code, stderrText] : runAtOnce(home(), {settle, settle}))
        EXPECT_EQ(code, 0) << stderrText.toStdString();
    // 30 payments for 30 charges: no charge was paid twice and none was left out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where Sposob='Kompensata'")), 30);
    // 30 distinct document numbers mean the two runs never handed out the same number.
    EXPECT_EQ(count(QStringLiteral("select count(distinct Numer) from faktury")), 30);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where coalesce(IDW,0)=0 or coalesce(Zaplacone,0)=0")), 0);
    // Each charge points at a payment of its own.
    EXPECT_EQ(count(QStringLiteral("select count(distinct IDW) from obciazenia")), 30);
}
