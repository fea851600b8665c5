// Payments with their documents, settled charges and months, each whole or
// not at all.
#include "core/invoicing/series_maintenance.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/ledger/ledger_fixture.h"

namespace {
// SetUp gives one student three unpaid charges of 100, 250 and 50 złoty, due in October, November
// and December 2026.
class PaymentsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        student = addStudent(QStringLiteral("4471"));
        first = addCharge(student, QStringLiteral("Czesne ( rata 1 )"), Money::fromWhole(100), QDate(2026, 10, 15));
        second = addCharge(student, QStringLiteral("Czesne - rata 2"), Money::fromWhole(250), QDate(2026, 11, 15));
        third = addCharge(student, QStringLiteral("Opłata"), Money::fromWhole(50), QDate(2026, 12, 1));
    }
    TWplaty service() { return TWplaty(db(), QStringLiteral("Kwestura")); }
    // Payments default to 2026-12-14, inside the office month the tests close.
    NewPayment payment(QList<qint64> charges, const QDate& date = QDate(2026, 12, 14))
    {
        NewPayment p;
        p.studentId = student;
        p.charges = charges;
        p.date = date;
        return p;
    }
    // Nothing of a refused payment may remain.
    void expectNothingWritten()
    {
        EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from faktury")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone<>0 or IDW<>0")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from historia")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from miesiace")), 0);
    }
    // Returns the refusal text, or an empty string after an accepted payment, which stays written;
    // any other exception, such as DbError, passes through.
    QString refusal(const NewPayment& p)
    {
        try {
            service().add(p);
        } catch (const PaymentRefused& e) {
            return e.message();
        }
        return QString();
    }
    qint64 student = 0, first = 0, second = 0, third = 0;
};
}

TEST_F(PaymentsTest, ThreeChargesMakeOnePaymentWithItsInvoice)
{
    // 100 + 250 + 50 = 400; the title lists the charges in the order first, second, third whatever
    // order they were given in, with the spaces inside the parentheses removed.
    const AddedPayment added = service().add(payment({third, first, second}));
    EXPECT_EQ(added.kwota, Money::fromWhole(400));
    EXPECT_EQ(added.zaco, QStringLiteral("Czesne (rata 1); Czesne - rata 2; Opłata"));
    // Number 1, then the student's album, then the year.
    EXPECT_EQ(added.fullNumber, QStringLiteral("1/4471/P/2026"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=1 and IDW=") + QString::number(added.idw)), 3);
    Query doc(db(), QStringLiteral("select Numer, status, KtoWys, Tytulem from faktury where IDWplaty= :w"));
    doc.bind(QStringLiteral("w"), added.idw).exec();
    ASSERT_TRUE(doc.next());
    EXPECT_EQ(doc.text(QStringLiteral("status")), QString());
    EXPECT_EQ(doc.text(QStringLiteral("KtoWys")), QStringLiteral("Kwestura"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Dodanie wpłaty'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from miesiace where rok=2026 and miesiac=12 and coalesce(zamkniety,0)=0")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MiesiaceStudenci where rok=2026 and miesiac=12")), 1);
    EXPECT_EQ(service().GetKwota(added.idw), Money::fromWhole(400));
    // An unknown payment gives -1.
    EXPECT_EQ(service().GetKwota(added.idw + 100), Money::fromWhole(-1));

    // The next payment takes the next number; a note its own series and no history entry.
    NewPayment note = payment({});
    note.charges = {addCharge(student, QStringLiteral("Odsetki"), Money::fromGrosze(1234), QDate(2026, 12, 1))};
    note.kind = DocumentKind::Note;
    // A note starts its own series at 1 and, unlike the invoice, adds no history entry.
    EXPECT_EQ(service().add(note).fullNumber, QStringLiteral("1/N/4471/P/2026"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where status='N'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia")), 1);
}

TEST_F(PaymentsTest, RefusalsWriteNothing)
{
    const struct {
        const char* what;
        std::function<void(NewPayment&)> change;
        QString message;
    } cases[] = {
        {"no charge", [](NewPayment& p) { p.charges.clear(); }, QStringLiteral("Nie wybrano żadnego obciążenia do opłacenia.")},
        {"negative term", [](NewPayment& p) { p.zterminem = true; p.termin = -1; }, QStringLiteral("Termin płatności nie może być ujemny.")},
        {"deleted charge", [](NewPayment& p) { p.charges << 999; }, QStringLiteral("Obciążenie 999 nie istnieje (mogło zostać usunięte na innym stanowisku).")},
        {"number taken by nobody yet but too big", [](NewPayment& p) { p.number = 2; }, numberTooBigMessage},
        {"unknown method", [](NewPayment& p) { p.sposob = QStringLiteral("Czek"); }, QStringLiteral("Nieznana forma płatności: Czek.")},
    };
    for (const auto& c : cases) {
        NewPayment p = payment({first, second});
        c.change(p);
        EXPECT_EQ(refusal(p), c.message) << c.what;
    }
    // None of the refused cases may leave a row behind.
    expectNothingWritten();

    // Another student's charge, a settled account, another currency.
    const qint64 other = addStudent(QStringLiteral("9"));
    const qint64 foreign = addCharge(other, QStringLiteral("Czesne"), Money::fromWhole(1), QDate(2026, 1, 1));
    EXPECT_TRUE(refusal(payment({first, foreign})).startsWith(QStringLiteral("Obciążenie ")));
    // The charge in lcid 1031 cannot share a payment with one in 1045.
    const qint64 euro = addCharge(student, QStringLiteral("Czesne EUR"), Money::fromWhole(10), QDate(2026, 1, 1), 1031);
    EXPECT_EQ(refusal(payment({first, euro})), QStringLiteral("Wybrane obciążenia są w różnych walutach; jedna wpłata ma jedną walutę."));
    db().exec(QStringLiteral("update studenci set rozliczone=1 where ID= :s"), {{QStringLiteral("s"), student}});
    EXPECT_EQ(refusal(payment({first})), QStringLiteral("Konto rozliczone"));
    expectNothingWritten();
}

TEST_F(PaymentsTest, ClosedMonthsAndChargesTakenMeanwhile)
{
    setOfficeMonthClosed(db(), 2026, 12, true);
    EXPECT_EQ(refusal(payment({first})), closedMonthMessage);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0);
    // A month without a row is open.
    EXPECT_EQ(refusal(payment({first}, QDate(2026, 11, 30))), QString());
    setOfficeMonthClosed(db(), 2026, 12, false);

    // Another workstation settled the second charge after the list was read.
    db().exec(QStringLiteral("update obciazenia set Zaplacone=1, IDW=77 where IDObciazenia= :o"), {{QStringLiteral("o"), second}});
    EXPECT_EQ(refusal(payment({second, third})), QStringLiteral("Obciążenie \"Czesne - rata 2\" jest już opłacone."));
    // The only payment is the November one; the refused one added nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 1);

    // Closes the student's November month, which the payment above created.
    db().exec(QStringLiteral("update MiesiaceStudenci set zamkniety=1 where ids= :s"), {{QStringLiteral("s"), student}});
    // The student's closed month gives monthClosedMessage, a different text from the office
    // month's closedMonthMessage.
    EXPECT_EQ(refusal(payment({third}, QDate(2026, 11, 30))), monthClosedMessage);
}

// A fault after the document is written and before the commit (here: the
// month row) must take the payment, its document and the settlement back.
TEST_F(PaymentsTest, FaultBeforeCommitLeavesNothing)
{
    // Any insert into miesiace fails with the given message, after the payment and its invoice are
    // written.
    failWrites(QStringLiteral("miesiace"), QStringLiteral("insert"), QStringLiteral("1=1"), QStringLiteral("awaria dysku"));
    EXPECT_THROW(service().add(payment({first, second})), DbError);
    expectNothingWritten();
    healWrites();
    // The rolled-back attempt used no number, so the next payment still gets 1.
    EXPECT_EQ(service().add(payment({first, second})).numer, 1);
}

TEST_F(PaymentsTest, DeletingReleasesChargesAndMonthsAreRebuiltWhole)
{
    // Cash for the 100 złoty charge and the default method for 250 + 50, giving sumag 100 and
    // sumap 300.
    const AddedPayment cash = [&] {
        NewPayment p = payment({first});
        p.sposob = QStringLiteral("Gotówka");
        return service().add(p);
    }();
    const AddedPayment transfer = service().add(payment({second, third}));
    QList<OfficeMonth> months = rebuildOfficeMonths(db(), 2026);
    ASSERT_EQ(months.size(), 1);
    EXPECT_EQ(months[0].sumag, Money::fromWhole(100));
    EXPECT_EQ(months[0].sumap, Money::fromWhole(300));

    setOfficeMonthClosed(db(), 2026, 12, true);
    EXPECT_TRUE(service().Usun(transfer.idw, student)); // deleting is not blocked by a closed month
    // A second delete of the same payment, or a delete under the wrong student, returns false.
    EXPECT_FALSE(service().Usun(transfer.idw, student));
    EXPECT_FALSE(service().Usun(cash.idw, student + 1));
    // second and third are free again; first stays paid by the cash payment, whose invoice is the
    // one left.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where IDW=0 and Zaplacone=0")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Usunięcie wpłaty'")), 1);

    months = rebuildOfficeMonths(db(), 2026);
    ASSERT_EQ(months.size(), 1);
    // Rebuilding keeps the month's closed flag and drops the deleted transfer from sumap.
    EXPECT_TRUE(months[0].zamkniety);
    EXPECT_EQ(months[0].sumap, Money());
    EXPECT_EQ(months[0].sumag, Money::fromWhole(100));
    // The deleted payment was the series' last: its number is issued again.
    EXPECT_TRUE(auditSeries(db(), DocumentKind::Invoice, 2026).consistent());
    setOfficeMonthClosed(db(), 2026, 12, false);
    // The cash payment holds 1, so the next invoice is 2.
    EXPECT_EQ(service().add(payment({second})).numer, 2);
}

TEST_F(PaymentsTest, StudentMonths)
{
    // Payments in November and December give the student two month rows.
    service().add(payment({first}, QDate(2026, 11, 3)));
    service().add(payment({second}));
    EXPECT_TRUE(setStudentMonthClosed(db(), QStringLiteral("Kwestura"), student, 2026, 11, true));
    // January has no row for this student, so closing it returns false.
    EXPECT_FALSE(setStudentMonthClosed(db(), QStringLiteral("Kwestura"), student, 2026, 1, true));
    const QList<StudentMonth> months = studentMonths(db(), student);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].miesiac, 12); // newest first
    EXPECT_FALSE(months[0].zamkniety);
    EXPECT_TRUE(months[1].zamkniety);
    // Only December was still open, so one month is closed; with November's, two closing entries
    // are in history.
    EXPECT_EQ(closeAllStudentMonths(db(), QStringLiteral("Kwestura"), student), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Zamknięcie miesiąca'")), 2);
}
