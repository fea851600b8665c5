// Corrections of invoices and interest notes: each made, changed or deleted
// whole, its number from its own year's series, its total stored with it.
#include "core/invoicing/corrections.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/payments.h"
#include "core/util/clock.h"
#include "core/ledger/ledger_fixture.h"

namespace {
// Sets up one student with album 4471 and two 1000.00 charges dated 15 October and 15 November
// 2026. The tests pay these charges and then correct that payment.
class CorrectionsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        student = addStudent(QStringLiteral("4471"));
        first = addCharge(student, QStringLiteral("Czesne 1"), Money::fromWhole(1000), QDate(2026, 10, 15));
        second = addCharge(student, QStringLiteral("Czesne 2"), Money::fromWhole(1000), QDate(2026, 11, 15));
    }
    // Each call builds a new Corrections acting as 'Kwestura' over the same database, so anything
    // a test observes across calls comes from stored rows.
    Corrections service() { return Corrections(db(), QStringLiteral("Kwestura")); }
    // Records a payment settling the given charges through TWplaty and returns its IDW. By default
    // it is an invoice dated 1 December 2026; the kind argument makes a note or a credit note
    // instead.
    qint64 pay(QList<qint64> charges, const QDate& date = QDate(2026, 12, 1), DocumentKind kind = DocumentKind::Invoice)
    {
        NewPayment p;
        p.studentId = student;
        p.charges = charges;
        p.date = date;
        p.kind = kind;
        return TWplaty(db(), QStringLiteral("Kwestura")).add(p).idw;
    }
    // A request carrying only a reason; added unchanged, it corrects no line, which the last test
    // relies on when it expects a zero total.
    NewCorrection correction(qint64 idw)
    {
        NewCorrection c;
        c.idw = idw;
        c.reason = QStringLiteral("Rezygnacja ze studiów");
        return c;
    }
    // Returns the refusal message, or an empty string when the correction was added and therefore
    // written. Any other exception, such as DbError, propagates.
    QString refusal(const NewCorrection& c)
    {
        try {
            service().add(c);
        } catch (const CorrectionRefused& e) {
            return e.message();
        }
        return QString();
    }
    // Reads the total stored on the payment's correction row, status K for invoices or NK for
    // notes.
    Money storedTotal(qint64 idw)
    {
        return scalarMoney(QStringLiteral("select KwotaKor from faktury where IDWplaty= :w and status in ('K', 'NK')"), {{QStringLiteral("w"), idw}});
    }
    qint64 student = 0, first = 0, second = 0;
};
}

TEST_F(CorrectionsTest, WithdrawingOneOfTwoLinesStoresTheRowTotalAndHistory)
{
    // Both charges are paid together, so a correction can drop one and keep the other.
    const qint64 idw = pay({first, second});
    NewCorrection c = correction(idw);
    c.withdraw = {first};
    const CorrectionView v = service().add(c);
    EXPECT_EQ(v.kind, DocumentKind::Correction);
    // The first correction in the 2026 K series, with the student's album number inside the full
    // number.
    EXPECT_EQ(v.fullNumber, QStringLiteral("1/K/4471/P/2026"));
    // Withdrawing one 1000.00 line gives -1000, and the kept line stays at quantity 1 and 1000.
    EXPECT_EQ(v.total, Money::fromWhole(-1000));
    EXPECT_EQ(storedTotal(idw), Money::fromWhole(-1000)) << "stored without a print";
    ASSERT_EQ(v.lines.size(), 2);
    EXPECT_EQ(v.lines[0].iloscKor, 0);
    EXPECT_EQ(v.lines[1].iloscKor, 1);
    EXPECT_EQ(v.lines[1].kwotaKor, Money::fromWhole(1000));
    // The correction row records the refund title, the given reason, transfer as the method and
    // the fixed clock's date.
    Query row(db(), QStringLiteral("select Tytulem, podstawa, spos, data from faktury where IDFaktury= :f"));
    row.bind(QStringLiteral("f"), v.idFaktury).exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(QStringLiteral("Tytulem")), QStringLiteral("Zwrot nadpłaty czesnego"));
    EXPECT_EQ(row.text(QStringLiteral("podstawa")), QStringLiteral("Rezygnacja ze studiów"));
    EXPECT_EQ(row.text(QStringLiteral("spos")), QStringLiteral("Przelew"));
    EXPECT_EQ(row.date(QStringLiteral("data")), fixedToday());
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Korekta do faktury'")), 1);

    // Repricing the kept line again moves the stored total with it.
    const CorrectionView changed = service().changeLine(idw, second, 1, Money::fromWhole(1200));
    // The withdrawn line gives -1000, and the kept line repriced from 1000 to 1200 adds +200, so
    // the total becomes -800.
    EXPECT_EQ(changed.total, Money::fromWhole(-800));
    EXPECT_EQ(storedTotal(idw), Money::fromWhole(-800));
    // Withdrawing the line while giving it a new price is refused, as the line rules forbid.
    EXPECT_THROW(service().changeLine(idw, second, 0, Money::fromWhole(1200)), CorrectionRefused);

    // One correction per payment.
    EXPECT_EQ(refusal(correction(idw)), Corrections::alreadyCorrected);
}

TEST_F(CorrectionsTest, NoteGetsANoteCorrectionAndCreditNoteNone)
{
    // A note paid for the first charge gets an NK correction, which starts its own series at
    // number 1.
    const qint64 note = pay({first}, QDate(2026, 12, 1), DocumentKind::Note);
    NewCorrection c = correction(note);
    c.reprice = {{first, Money::fromWhole(800)}};
    const CorrectionView v = service().add(c);
    EXPECT_EQ(v.kind, DocumentKind::NoteCorrection);
    EXPECT_EQ(v.fullNumber, QStringLiteral("1/NK/4471/P/2026"));
    // Repricing 1000.00 down to 800.00 gives 800 - 1000 = -200, and the row's title speaks of
    // interest where the invoice's speaks of tuition.
    EXPECT_EQ(v.total, Money::fromWhole(-200));
    EXPECT_EQ(db().scalar(QStringLiteral("select Tytulem from faktury where status='NK'")).toString(), QStringLiteral("Zwrot nadpłaty odsetek"));

    // A payment documented as a credit note is refused with a fixed message.
    const qint64 credit = pay({second}, QDate(2026, 12, 1), DocumentKind::Credit);
    EXPECT_EQ(refusal(correction(credit)), QStringLiteral("Do noty uznaniowej nie wystawia się korekty."));
}

TEST_F(CorrectionsTest, NumberedInTheSeriesOfTheCorrectionsYear)
{
    // An invoice paid in December, corrected on 2 January: the new year's series.
    const qint64 december = pay({first}, QDate(2026, 12, 30));
    addDocument(4, QStringLiteral("K"), QDate(2026, 11, 2)); // last year's series runs to 4
    // Moves today into 2027, which dates the correction and makes it draw from the 2027 series.
    Clock::setToday(QDate(2027, 1, 2));
    const CorrectionView v = service().add(correction(december));
    EXPECT_EQ(v.numer, 1);
    EXPECT_EQ(v.fullNumber, QStringLiteral("1/K/4471/P/2027"));

    // Moved back into December, where its number 1 is taken: the next one there.
    addDocument(1, QStringLiteral("K"), QDate(2026, 6, 1));
    const CorrectionView back = service().changeDate(december, QDate(2026, 12, 31));
    // The 2026 series now holds 1 and 4, so the next free number is 4 + 1 = 5.
    EXPECT_EQ(back.numer, 5);
    EXPECT_EQ(back.fullNumber, QStringLiteral("5/K/4471/P/2026"));

    // A typed number is checked in the new year's series.
    try {
        // Moving to 5 January 2027 with a typed 3 is refused: the 2027 series is empty, so the
        // next free number is 1 and 3 lies above it.
        service().changeDate(december, QDate(2027, 1, 5), 3);
        ADD_FAILURE() << "a number above the next free one is refused";
    } catch (const CorrectionRefused& e) {
        EXPECT_EQ(e.message(), numberTooBigMessage);
    }
    const CorrectionView forward = service().changeDate(december, QDate(2027, 1, 5));
    EXPECT_EQ(forward.fullNumber, QStringLiteral("1/K/4471/P/2027")) << "5 would leave a gap in the emptied series";
}

TEST_F(CorrectionsTest, RefusalsWriteNothing)
{
    const qint64 idw = pay({first, second});
    // Takes number 1 of the 2026 K series, so a typed 1 already exists and the next free number is
    // 2, which makes a typed 3 too high.
    addDocument(1, QStringLiteral("K"), QDate(2026, 3, 1));
    // A payment for a charge in lcid 1031; the update then attaches a second, paid charge labelled
    // PLN, so the payment settles two currencies.
    const qint64 otherCurrency = pay({addCharge(student, QStringLiteral("EUR"), Money::fromWhole(10), QDate(2026, 9, 1), 1031)});
    db().exec(QStringLiteral("update obciazenia set IDW= :w, Zaplacone=1 where IDObciazenia= :o"),
              {{QStringLiteral("w"), otherCurrency}, {QStringLiteral("o"), addCharge(student, QStringLiteral("PLN"), Money::fromWhole(10), QDate(2026, 9, 1))}});
    // The IDW of a document numbered 9 with no status and no charges of its own.
    const qint64 noCharges = addDocument(9, QVariant(), QDate(2026, 12, 2));
    // Closes November 2026 for the student, so a correction dated in that month must be refused.
    db().exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 11, 2026, 1)"), {{QStringLiteral("s"), student}});

    struct Case {
        const char* what;
        std::function<void(NewCorrection&)> change;
        QString message;
    };
    // Each case changes one thing in a valid request. The charge case withdraws an id that is none
    // of this payment's charges and only needs some refusal, not a given text.
    const Case cases[] = {
        {"typed number taken", [](NewCorrection& c) { c.number = 1; }, numberExistsMessage},
        {"typed number too high", [](NewCorrection& c) { c.number = 3; }, numberTooBigMessage},
        {"closed month", [](NewCorrection& c) { c.date = QDate(2026, 11, 20); }, monthClosedMessage},
        {"reason too long", [](NewCorrection& c) { c.reason = QString(251, QLatin1Char('x')); },
         QStringLiteral("Podstawa korekty może mieć najwyżej 250 znaków.")},
        {"withdrawn and repriced", [this](NewCorrection& c) { c.withdraw = {first}; c.reprice = {{first, Money::fromWhole(5)}}; },
         withdrawOrRepriceMessage},
        {"charge of another payment", [this](NewCorrection& c) { c.withdraw = {first + second + 100}; }, QString()},
        {"payment gone", [](NewCorrection& c) { c.idw = 999999; }, Corrections::paymentGone},
        {"no charges", [&](NewCorrection& c) { c.idw = noCharges; }, Corrections::noCharges},
        {"two currencies", [&](NewCorrection& c) { c.idw = otherCurrency; },
         QStringLiteral("Wpłata rozlicza obciążenia w różnych walutach; korekta ma jedną walutę.")},
    };
    // Every case starts from a fresh valid request for idw, so each refusal has exactly one cause.
    for (const Case& k : cases) {
        NewCorrection c = correction(idw);
        k.change(c);
        const QString message = refusal(c);
        if (k.message.isEmpty())
            EXPECT_FALSE(message.isEmpty()) << k.what;
        else
            EXPECT_EQ(message, k.message) << k.what;
    }
    // After all the refusals, the only K row is the one addDocument made, no charge carries
    // correction fields and no correction history exists, so every refusal came before any write.
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where status='K'")), 1) << "only the one made by the test";
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where IloscKor is not null or KwotaKor is not null")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie like 'Korekta%'")), 0);
}

TEST_F(CorrectionsTest, FailureMidwayLeavesNothing)
{
    const qint64 idw = pay({first, second});
    NewCorrection c = correction(idw);
    c.withdraw = {first};
    // The lines are written before the row: a failing row must take them back.
    failWrites(QStringLiteral("historia"), QStringLiteral("insert"), QStringLiteral("1=1"), QStringLiteral("awaria dysku"));
    EXPECT_THROW(service().add(c), DbError);
    healWrites();
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where status='K'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where IloscKor is not null")), 0);
    // show finds no correction for the payment, so nothing of the failed add survived.
    EXPECT_FALSE(service().show(idw));
}

TEST_F(CorrectionsTest, DeletingLeavesTheLinesAndANewOneStartsAfresh)
{
    const qint64 idw = pay({first, second});
    NewCorrection c = correction(idw);
    c.withdraw = {first};
    service().add(c);
    // remove reports true only while a correction exists, so the second call returns false.
    EXPECT_TRUE(service().remove(idw));
    EXPECT_FALSE(service().remove(idw));
    EXPECT_FALSE(service().show(idw));
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Usunięcie korekty'")), 1);
    // The withdrawn line still reads quantity 0, so deleting the correction leaves the line data
    // in place.
    EXPECT_EQ(count(QStringLiteral("select IloscKor from obciazenia where IDObciazenia=") + QString::number(first)), 0) << "kept as corrected";

    // "Podstawa" starts from uncorrected lines, and the new correction takes
    // the deleted one's number, now a gap at the series' end.
    const QList<CorrectionLine> lines = service().linesToCorrect(idw);
    // linesToCorrect ignores that stored 0 and offers the first line at quantity 1 again.
    EXPECT_EQ(lines.value(0).iloscKor, 1);
    // A request with only a reason changes no line, so the total is zero, and the new correction
    // takes number 1 again.
    const CorrectionView again = service().add(correction(idw));
    EXPECT_EQ(again.total, Money());
    EXPECT_EQ(again.numer, 1);
}
