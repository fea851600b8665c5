// Pro-forma invoices: numbered per year of creation under the series' lock,
// their total the sum of their stored lines, and "Nową..." whole or nothing.
#include "core/invoicing/proforma.h"
#include "core/util/clock.h"
#include "core/ledger/ledger_fixture.h"

namespace {
// Fixture for pro-forma tests on top of LedgerTest: SetUp leaves one student with an address, and
// the helpers create pro-formas, collect ids and read charge titles from the same database.
class ProFormaTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        student = addStudent(QStringLiteral("4471"));
        // The update has no where clause, so every student row gets this registration address; the
        // buyer block's city checked later comes from it.
        db().exec(QStringLiteral("update studenci set AdresZameldowania='ul. Długa 1', KodZameldowania='30-001', MiastoZameldowania='Kraków'"));
    }
    // A fresh ProForma is built on every call over the fixture's database; the name passed here is
    // what a row reports as kto.
    ProForma service() { return ProForma(db(), QStringLiteral("Anna Kwiatkowska")); }
    // Each typed line gets quantity 1 and an amount parsed from Polish-style text such as "1
    // 000,00". The default lcid 1045 is the złoty code, as the charges tests show. A null date
    // leaves the choice of date to ProForma::add.
    ProFormaRow add(QList<std::pair<const char*, const char*>> lines, int lcid = 1045, const QDate& date = {})
    {
        NewProForma p;
        p.studentId = student;
        p.lcid = lcid;
        p.data = date;
        for (const auto& [opis, kwota] : lines)
            p.lines.append({0, QString::fromUtf8(opis), 1, *Money::parse(QString::fromUtf8(kwota)), {}});
        return service().add(p);
    }
    // Settled charges in ascending id, so they can be compared with id lists built in creation
    // order.
    QList<qint64> settledCharges() { return ids(QStringLiteral("select IDObciazenia from obciazenia where Zaplacone=1 order by IDObciazenia")); }
    // Collects the first column of each result row as a 64-bit id, in result order; a query with
    // no rows gives an empty list.
    QList<qint64> ids(const QString& sql)
    {
        QList<qint64> list;
        Query q(db(), sql);
        q.exec();
        while (q.next())
            list << q.value(0).toLongLong();
        return list;
    }
    // TytulFaktura is the charge's invoice title, which issuing and binding overwrite with line
    // descriptions.
    QString titleOf(qint64 ido)
    {
        return db().scalar(QStringLiteral("select TytulFaktura from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), ido}}).toString();
    }
    // Zero until SetUp stores the id of the added student.
    qint64 student = 0;
};
}

// numerFull is laid out as number/student key/P/year; the year is the one the pro-forma was
// created in, not the one it is later dated in.
TEST_F(ProFormaTest, NumberedPerYearOfCreationWithTheStudentAsBuyer)
{
    // Lines of 1 000,00 and 500 give a value of 1 500, so the parser accepts both the spaced form
    // with a comma and a bare integer.
    const ProFormaRow first = add({{"Czesne", "1 000,00"}, {"Wpisowe", "500"}}, 1045, QDate(2026, 12, 31));
    EXPECT_EQ(first.numer, 1);
    EXPECT_EQ(first.numerFull, QStringLiteral("1/4471/P/2026"));
    EXPECT_EQ(first.wartosc, Money::fromWhole(1500));
    EXPECT_EQ(first.kto, QStringLiteral("Anna Kwiatkowska"));
    // With no standing payer, the first party is the student as "Nabywca". The second party is
    // titled "Płatnik". A new pro-forma also gets "<Brak>" as its account and a term of 7.
    EXPECT_EQ(first.fields.first.tytul, QStringLiteral("Nabywca"));
    EXPECT_EQ(first.fields.first.block.nazwa, QStringLiteral("Jan Żak"));
    EXPECT_EQ(first.fields.first.block.miasto, QStringLiteral("Kraków"));
    EXPECT_EQ(first.fields.second.tytul, QStringLiteral("Płatnik"));
    EXPECT_EQ(first.fields.rachunek, QStringLiteral("<Brak>"));
    EXPECT_EQ(first.fields.termin, 7);

    // Moved into January it keeps its number and year; January's series starts at 1.
    ProFormaFields moved = first.fields;
    moved.data = QDate(2027, 1, 3);
    // Re-dating the pro-forma into the next January leaves its number and year as they were set
    // when it was created.
    EXPECT_EQ(service().change(first.idfp, moved).numerFull, QStringLiteral("1/4471/P/2026"));
    // With today in January of the following year, an undated add opens that year's series at 1.
    // One dated in the earlier year continues that year's series at 2, because number 1 is already
    // taken there.
    Clock::setToday(QDate(2027, 1, 2));
    EXPECT_EQ(add({{"Czesne", "10"}}).numerFull, QStringLiteral("1/4471/P/2027"));
    EXPECT_EQ(add({{"Czesne", "10"}}, 1045, QDate(2026, 12, 31)).numerFull, QStringLiteral("2/4471/P/2026"));

    // A standing payer is the buyer.
    const qint64 firm = PayerRegister(db()).add({QStringLiteral("Firma"), QStringLiteral("Rynek 1"), QStringLiteral("00-001"), QStringLiteral("Warszawa"),
                                                 QStringLiteral("123")});
    // This update also has no where clause, so the new payer id goes onto every student row; the
    // next pro-forma's buyer block then carries the payer's name.
    db().exec(QStringLiteral("update studenci set idplatnika= :p"), {{QStringLiteral("p"), firm}});
    EXPECT_EQ(add({{"Czesne", "10"}}).fields.first.block.nazwa, QStringLiteral("Firma"));
}

// After each single-line operation the returned row is re-read, so wartosc always matches the
// lines actually stored.
TEST_F(ProFormaTest, TotalIsAlwaysTheSumOfTheStoredLines)
{
    ProFormaRow p = add({{"Czesne", "1000"}});
    // 3 × 17 = 51, added to the existing 1000 line, gives 1051.
    p = service().addLine(p.idfp, {0, QStringLiteral("Legitymacja"), 3, Money::fromWhole(17), {}});
    EXPECT_EQ(p.wartosc, Money::fromWhole(1051));
    EXPECT_EQ(p.fields.lines.value(1).wartosc, Money::fromWhole(51));
    // The first line becomes 2 × 400 = 800; with the 51 line the total is 851.
    p = service().changeLine(p.fields.lines[0].idfpoz, {0, QStringLiteral("Czesne"), 2, Money::fromWhole(400), {}});
    EXPECT_EQ(p.wartosc, Money::fromWhole(851));
    // Deleting the 51 line leaves only the 800 line.
    p = service().deleteLine(p.fields.lines[1].idfpoz);
    EXPECT_EQ(p.wartosc, Money::fromWhole(800));

    // The dialog's whole save: a line dropped, one added, in one go.
    ProFormaFields f = p.fields;
    // change replaces the whole line list. Stored lines missing from the list are removed and
    // lines with id 0 are inserted, so exactly one row remains, worth 1 grosz.
    f.lines = {{0, QStringLiteral("Opłata"), 1, Money::fromGrosze(1), {}}};
    p = service().change(p.idfp, f);
    EXPECT_EQ(p.wartosc, Money::fromGrosze(1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaProPoz")), 1);

    // A failure midway through a save leaves the stored pro-forma as it was.
    f.lines << ProFormaLine{0, QStringLiteral("Druga"), 1, Money::fromWhole(5), {}};
    // Every update on FakturaPro now fails, since the 1=1 condition matches all rows. Both change
    // and add throw DbError, which shows that add also updates FakturaPro. The counts that follow
    // show both were rolled back.
    failWrites(QStringLiteral("FakturaPro"), QStringLiteral("update"), QStringLiteral("1=1"), QStringLiteral("awaria dysku"));
    EXPECT_THROW(service().change(p.idfp, f), DbError);
    EXPECT_THROW(add({{"Nowa", "5"}}), DbError);
    healWrites();
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaProPoz")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaPro")), 1);
    EXPECT_EQ(service().get(p.idfp)->wartosc, Money::fromGrosze(1));

    // remove returns true and takes the lines with it. A later addLine on the removed id is
    // refused with ProFormaRefused, not with a database error.
    EXPECT_TRUE(service().remove(p.idfp));
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaProPoz")), 0) << "the lines go with it";
    EXPECT_THROW(service().addLine(p.idfp, {0, QStringLiteral("x"), 1, Money(), {}}), ProFormaRefused);
}

TEST_F(ProFormaTest, TypedLinesAndFieldsAreChecked)
{
    // Typed lines are "description|quantity|amount". Refused: a non-numeric, empty or negative
    // amount, three decimals, quantity 0 or 1001, an empty description, and a missing field.
    for (const char* bad : {"Czesne|1|abc", "Czesne|1|", "Czesne|1|-1", "Czesne|1|12,345", "Czesne|0|10", "Czesne|1001|10", "|1|10",
                            "Czesne|1"})
        EXPECT_FALSE(parseProFormaLine(QString::fromUtf8(bad))) << bad;
    const auto ok = parseProFormaLine(QStringLiteral("Czesne|2|1 000,00"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->kwota, Money::fromWhole(1000));
    // lineValue multiplies quantity by unit amount: 2 × 1000 = 2000.
    EXPECT_EQ(lineValue(ok->ilosc, ok->kwota), Money::fromWhole(2000));

    // A pro-forma with no lines, one in lcid 2057, and a change to payment method "Czek" are all
    // refused before anything is written; only the one valid pro-forma exists afterwards.
    EXPECT_THROW(add({}), ProFormaRefused) << "no line";
    EXPECT_THROW(add({{"Czesne", "10"}}, 2057), ProFormaRefused) << "a currency the list does not offer";
    const ProFormaRow p = add({{"Czesne", "10"}});
    ProFormaFields f = p.fields;
    f.sposob = QStringLiteral("Czek");
    EXPECT_THROW(service().change(p.idfp, f), ProFormaRefused);
    EXPECT_EQ(count(QStringLiteral("select count(*) from FakturaPro")), 1);
}

TEST_F(ProFormaTest, NewInvoiceFromThePaidProForma)
{
    // Lines 1 000 + 500 and nothing unsettled: two charges due today, one
    // payment of 1 500 with today's invoice, the lines' descriptions as titles.
    ProFormaRow p = add({{"Czesne", "1000"}, {"Wpisowe", "500"}});
    // With nothing unsettled to match, issue creates one charge per line, settles them all under
    // one payment of the total, and marks the pro-forma paid.
    const ProFormaIssued made = service().issue(p.idfp);
    ASSERT_TRUE(made.created) << made.message.toStdString();
    EXPECT_EQ(made.message, ProForma::created);
    EXPECT_EQ(made.createdCharges.size(), 2);
    EXPECT_EQ(made.payment.kwota, Money::fromWhole(1500));
    EXPECT_EQ(made.payment.fullNumber, QStringLiteral("1/4471/P/2026"));
    EXPECT_EQ(settledCharges(), made.createdCharges);
    EXPECT_EQ(titleOf(made.createdCharges[0]), QStringLiteral("Czesne"));
    EXPECT_EQ(titleOf(made.createdCharges[1]), QStringLiteral("Wpisowe"));
    // left(10) keeps only the date part of the stored due date, which may carry a time; the
    // created charges fall due on the fixture's today.
    EXPECT_EQ(db().scalar(QStringLiteral("select DataWymagalnosci from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), made.createdCharges[0]}})
                  .toString()
                  .left(10),
              QStringLiteral("2026-12-14"));
    EXPECT_TRUE(service().get(p.idfp)->fields.zaplacona);
    // The buyer became a party of the payers list and of the payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from platnicy where nazwa='Jan Żak'")), 1);
    // count() returns the first value its query yields, so this reads the payment's tytulPlatnik
    // value rather than a row count.
    EXPECT_EQ(count(QStringLiteral("select tytulPlatnik from wplaty")), 2);

    // Issued again it is refused, and nothing more is written.
    try {
        service().issue(p.idfp);
        ADD_FAILURE() << "a paid pro-forma issued twice";
    } catch (const ProFormaRefused& e) {
        EXPECT_EQ(e.message(), ProForma::alreadyPaid);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 1);
}

TEST_F(ProFormaTest, MatchesAgainstUnsettledCharges)
{
    // unsettled holds whole amounts in creation order; settled and proposal are positions in that
    // list.
    struct Case {
        const char* what;
        QList<std::pair<const char*, const char*>> lines;
        QList<int> unsettled;
        QList<int> settled;    // positions in `unsettled`
        QList<int> proposal;   // without a match
        QStringList titles;    // of the settled charges
    };
    // Case 1 settles both charges because 700 + 800 matches the 1000 + 500 total. Case 2 takes the
    // single charge equal to the one line. Case 3 finds no match, since 1000 + 500 + 200 = 1700,
    // and proposes the first two. Case 4 has 300 + 500 = 800, short of 999, so there is no
    // proposal.
    const Case cases[] = {
        {"whole match, amounts differing from the lines", {{"Czesne", "1000"}, {"Wpisowe", "500"}}, {700, 800}, {0, 1}, {}, {"Czesne", "Wpisowe"}},
        {"one line against one charge of its amount", {{"Czesne", "1200"}}, {300, 1200, 500}, {1}, {}, {"Czesne"}},
        {"no match: the payment dialog's proposal", {{"Czesne", "1000"}, {"Wpisowe", "500"}}, {1000, 500, 200}, {}, {0, 1}, {}},
        {"no match and no proposal", {{"Czesne", "999"}}, {300, 500}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Charges, payments and invoices are cleared so each case starts from its own list of
        // charges.
        db().exec(QStringLiteral("delete from obciazenia"));
        db().exec(QStringLiteral("delete from wplaty"));
        db().exec(QStringLiteral("delete from faktury"));
        QList<qint64> charges;
        for (int i = 0; i < c.unsettled.size(); ++i)
            charges << addCharge(student, QStringLiteral("Rata %1").arg(i), Money::fromWhole(c.unsettled[i]), QDate(2026, 9, 1 + i));
        const ProFormaRow p = add(c.lines);
        const ProFormaIssued r = service().issue(p.idfp);
        // created is true only when some existing charge was settled; no case here makes new
        // charges.
        EXPECT_EQ(r.created, !c.settled.isEmpty()) << c.what;
        EXPECT_TRUE(r.createdCharges.isEmpty()) << c.what;
        QList<qint64> expected, proposed;
        for (int i : c.settled)
            expected << charges[i];
        for (int i : c.proposal)
            proposed << charges[i];
        EXPECT_EQ(settledCharges(), expected) << c.what;
        EXPECT_EQ(r.proposal, proposed) << c.what;
        // The settled charges take the line descriptions as titles, in the order of the settled
        // positions.
        for (int i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(titleOf(expected[i]), c.titles[i]) << c.what;
        EXPECT_EQ(service().get(p.idfp)->fields.zaplacona, r.created) << c.what;
        // When nothing is created, the message is notCreated and no payment row exists.
        if (!r.created) {
            EXPECT_EQ(r.message, ProForma::notCreated);
            EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0) << c.what;
        }
    }
}

TEST_F(ProFormaTest, EuroProFormaMakesAEuroPaymentAndAFailureLeavesNothing)
{
    // The only charge is a złoty one of 300; the pro-forma is in lcid 1031 with a 300 line.
    addCharge(student, QStringLiteral("Czesne PLN"), Money::fromWhole(300), QDate(2026, 9, 1));
    const ProFormaRow euro = add({{"Tuition", "300"}}, 1031);
    // With FakturaPro updates failing, issue throws. The payment, invoice, payer and the charge it
    // made from the line are all rolled back, leaving only the złoty charge.
    failWrites(QStringLiteral("FakturaPro"), QStringLiteral("update"), QStringLiteral("1=1"), QStringLiteral("awaria dysku"));
    EXPECT_THROW(service().issue(euro.idfp), DbError);
    healWrites();
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 1) << "the charge made from the line went back too";
    EXPECT_EQ(count(QStringLiteral("select count(*) from platnicy")), 0);

    // The złoty charge is no match for a euro pro-forma: one is made in euro.
    const ProFormaIssued r = service().issue(euro.idfp, {}, true);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0) << "a dry run writes nothing";
    const ProFormaIssued made = service().issue(euro.idfp);
    ASSERT_TRUE(made.created);
    // The payment is in 1031, and count() reads that lcid back. The settled charge is a new one in
    // 1031, so the złoty charge of equal amount was not matched.
    EXPECT_EQ(made.payment.lcid, 1031);
    EXPECT_EQ(count(QStringLiteral("select lcid from wplaty")), 1031);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where lcid=1031 and Zaplacone=1")), 1);
}

TEST_F(ProFormaTest, BindingToAnExistingInvoice)
{
    // One payment settles both charges, 700 + 800 = 1500, making an invoice the pro-formas can be
    // bound to.
    const qint64 a = addCharge(student, QStringLiteral("Rata 1"), Money::fromWhole(700), QDate(2026, 9, 1));
    const qint64 b = addCharge(student, QStringLiteral("Rata 2"), Money::fromWhole(800), QDate(2026, 10, 1));
    NewPayment pay;
    pay.studentId = student;
    pay.charges = {a, b};
    pay.date = QDate(2026, 12, 1);
    const AddedPayment invoice = TWplaty(db(), QStringLiteral("x")).add(pay);

    const ProFormaRow one = add({{"Czesne", "1500"}});
    const QList<BindableInvoice> list = service().bindable(student);
    ASSERT_EQ(list.size(), 1);
    // The listed text starts with the invoice's full number, padded after the number part.
    EXPECT_EQ(list[0].text.left(15), QStringLiteral("1 /4471/P/2026 "));
    EXPECT_EQ(service().bindingMismatch(one, list[0]), ProForma::linesDiffer);
    EXPECT_THROW(service().bind(one.idfp, invoice.idw), ProFormaRefused);
    const ProFormaRow other = add({{"Czesne", "1000"}, {"Wpisowe", "400"}});
    EXPECT_EQ(service().bindingMismatch(other, list[0]), ProForma::valueDiffers);

    const ProFormaRow two = add({{"Czesne", "1000"}, {"Wpisowe", "500"}});
    // The titles are applied to the invoice's charges in charge order, so a takes "Wpisowe" and b
    // "Czesne", whatever the line order.
    service().bind(two.idfp, invoice.idw, {QStringLiteral("Wpisowe"), QStringLiteral("Czesne")});
    EXPECT_EQ(titleOf(a), QStringLiteral("Wpisowe"));
    EXPECT_EQ(titleOf(b), QStringLiteral("Czesne"));
    EXPECT_TRUE(service().get(two.idfp)->fields.zaplacona);
    // count() reads the payment's idplatnika, which binding has set.
    EXPECT_GT(count(QStringLiteral("select idplatnika from wplaty")), 0);
    // The pro-forma is now bound and paid, so binding it again is refused.
    EXPECT_THROW(service().bind(two.idfp, invoice.idw), ProFormaRefused) << "bound meanwhile";
}
