// Changing a stored payment, its documents and the set of charges it settles.
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_fixture.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"

namespace {
// SetUp gives one student two charges (100 and 250 złoty) settled by one payment dated 2026-12-10,
// so every test starts from a stored payment whose invoice has number 1.
class PaymentChangeTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        student = addStudent(QStringLiteral("4471"));
        first = addCharge(student, QStringLiteral("Czesne - rata 1"), Money::fromWhole(100), QDate(2026, 10, 15));
        second = addCharge(student, QStringLiteral("Czesne - rata 2"), Money::fromWhole(250), QDate(2026, 11, 15));
        NewPayment p;
        p.studentId = student;
        p.charges = {first, second};
        p.date = QDate(2026, 12, 10);
        idw = TWplaty(db(), who).add(p).idw;
    }
    // Records a failure and returns an empty PaymentEdit when the payment can no longer be loaded
    // for this student.
    PaymentEdit stored()
    {
        const auto p = loadPaymentForChange(db(), idw, student);
        EXPECT_TRUE(p.has_value());
        return p ? p->edit : PaymentEdit();
    }
    // A fresh service per call; change returns an empty string on success and the refusal text
    // otherwise.
    PaymentChanges service() { return PaymentChanges(db(), who); }
    QString paymentText(const QString& column)
    {
        return db().scalar(QStringLiteral("select %1 from wplaty where IDW= :w").arg(column), {{QStringLiteral("w"), idw}}).toString();
    }
    // An empty status selects the invoice, whose status may be NULL or empty text, hence the
    // coalesce.
    int documentNumber(const QString& status = {})
    {
        if (status.isEmpty())
            return db().scalar(QStringLiteral("select Numer from faktury where IDWplaty= :w and coalesce(status,'')=''"), {{QStringLiteral("w"), idw}}).toInt();
        return db()
            .scalar(QStringLiteral("select Numer from faktury where IDWplaty= :w and status= :s"), {{QStringLiteral("w"), idw}, {QStringLiteral("s"), status}})
            .toInt();
    }
    const QString who = QStringLiteral("Kwestura");
    qint64 student = 0, first = 0, second = 0, idw = 0;
};
}

TEST_F(PaymentChangeTest, ChangesThePaymentItsDocumentAndItsChargesTranche)
{
    db().exec(QStringLiteral("insert into transze (nazwa, aktywna) values ('Rektor', 1)"));
    // The tranche just inserted has the highest key.
    const qint64 tranche = count(QStringLiteral("select max(idtranszy) from transze"));
    // The amount stays the sum of the charges it settles: one of them was corrected.
    db().exec(QStringLiteral("update obciazenia set Kwota= :k where IDObciazenia= :o"),
              {{QStringLiteral("k"), Money::fromGrosze(25050)}, {QStringLiteral("o"), second}});
    // The edit is loaded after the correction, so it already reflects the new charge amount: 100 +
    // 250.50 gives the 350.50 set below.
    PaymentEdit e = stored();
    ASSERT_TRUE(e.base.has_value());
    EXPECT_EQ(e.base->numer, 1);
    EXPECT_FALSE(e.correction.has_value());
    e.kwota = Money::fromGrosze(35050);
    e.zaco = QStringLiteral("Czesne za semestr");
    e.dataZaplaty = QDate(2026, 11, 30);
    e.sposob = QStringLiteral("Gotówka");
    e.idtranszy = tranche;
    e.zterminem = true;
    e.termin = 7;
    // Number 2 is free in 2026 and follows the series' 1, so moving the invoice there is accepted.
    e.base->numer = 2;
    e.base->kontodruk = QStringLiteral("PL61109010140000071219812874");
    // false is normal mode, in which numbers, months and values are checked.
    EXPECT_EQ(service().change(e, false), QString());

    EXPECT_EQ(paymentText(QStringLiteral("ZaCo")), QStringLiteral("Czesne za semestr"));
    EXPECT_EQ(paymentText(QStringLiteral("Sposob")), QStringLiteral("Gotówka"));
    EXPECT_EQ(paymentText(QStringLiteral("termin")).toInt(), 7);
    EXPECT_EQ(TWplaty(db(), who).GetKwota(idw), Money::fromGrosze(35050));
    EXPECT_EQ(documentNumber(), 2);
    // The tranche set on the payment is written to both of its charges.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where idtranszy=") + QString::number(tranche)), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie='Modyfikacja faktury/noty'")), 1);
    // Moving the payment date to November creates the office month row for 2026-11.
    EXPECT_EQ(count(QStringLiteral("select count(*) from miesiace where rok=2026 and miesiac=11")), 1);
    const auto again = loadPaymentForChange(db(), idw, student);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->edit.dataZaplaty, QDate(2026, 11, 30));
    EXPECT_EQ(again->edit.base->kontodruk, QStringLiteral("PL61109010140000071219812874"));
}

TEST_F(PaymentChangeTest, AChangedNumberIsCheckedAndARefusalWritesNothing)
{
    // Invoices holding 2 in 2026 and 1 in 2025, against which the cases below collide.
    addDocument(2, QVariant(), QDate(2026, 12, 1));
    addDocument(1, QVariant(), QDate(2025, 6, 1));
    // Closes the student's March 2026.
    db().exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 3, 2026, 1)"),
              {{QStringLiteral("s"), student}});
    const struct {
        const char* what;
        int numer;
        QDate paid;
        QString refusal;
    } cases[] = {
        {"unchanged", 1, QDate(2026, 12, 10), QString()},
        {"taken", 2, QDate(2026, 12, 10), numberExistsMessage},
        {"too big", 9, QDate(2026, 12, 10), numberTooBigMessage},
        {"its number is taken in the year it moves to", 1, QDate(2025, 12, 10), numberExistsMessage},
        {"closed month of the student", 3, QDate(2026, 3, 10), monthClosedMessage},
    };
    for (const auto& c : cases) {
        PaymentEdit e = stored();
        e.zaco = QStringLiteral("zmieniona");
        e.base->numer = c.numer;
        e.dataZaplaty = c.paid;
        EXPECT_EQ(service().change(e, false), c.refusal) << c.what;
        // A refusal leaves the title and the invoice number as they were.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(paymentText(QStringLiteral("ZaCo")), QStringLiteral("Czesne - rata 1; Czesne - rata 2")) << c.what;
            EXPECT_EQ(documentNumber(), 1) << c.what;
        }
        // Restores the title and date after every case, the accepted first one included, so each
        // case starts from the stored payment.
        db().exec(QStringLiteral("update wplaty set ZaCo='Czesne - rata 1; Czesne - rata 2', DataZaplaty= :d where IDW= :w"),
                  {{QStringLiteral("d"), QDate(2026, 12, 10)}, {QStringLiteral("w"), idw}});
    }
    // Operator mode checks nothing.
    PaymentEdit e = stored();
    e.base->numer = 2;
    // Number 2 is still held by the invoice from addDocument, yet operator mode accepts it.
    EXPECT_EQ(service().change(e, true), QString());

    // Bad values are refused before anything is read.
    e = stored();
    e.kwota = Money::fromWhole(-1);
    // A negative amount is refused; only that there is a message is checked.
    EXPECT_FALSE(service().change(e, false).isEmpty());
    e = stored();
    e.zterminem = true;
    e.termin = -3;
    EXPECT_EQ(service().change(e, false), QStringLiteral("Termin płatności nie może być ujemny."));

    // A payment deleted meanwhile.
    e = stored();
    // The payment is deleted between loading the edit and saving it.
    TWplaty(db(), who).Usun(idw, student);
    EXPECT_EQ(service().change(e, false), PaymentChanges::paymentGone);
}

TEST_F(PaymentChangeTest, ACorrectionKeepsItsOwnNumber)
{
    // Attaches a correction with its own number 4, dated 2027, to the payment.
    db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, 4, 'K', :d)"),
              {{QStringLiteral("w"), idw}, {QStringLiteral("d"), QDate(2027, 1, 5)}});
    PaymentEdit e = stored();
    ASSERT_TRUE(e.correction.has_value());
    EXPECT_EQ(e.correction->kind, DocumentKind::Correction);
    e.correction->podstawa = QStringLiteral("błędna kwota");
    e.correction->uwagik = QStringLiteral("  zwrot  ");
    e.correction->numer = 1; // the first of 2027's correction series
    EXPECT_EQ(service().change(e, false), QString());
    // The invoice keeps 1 while the correction takes 1 in its own series: the two series do not
    // collide.
    EXPECT_EQ(documentNumber(), 1);
    EXPECT_EQ(documentNumber(QStringLiteral("K")), 1);
    // The correction note is stored trimmed.
    EXPECT_EQ(db().scalar(QStringLiteral("select uwagik from faktury where status='K'")).toString(), QStringLiteral("zwrot"));
}

TEST_F(PaymentChangeTest, ChargesOfAPayment)
{
    EXPECT_EQ(paymentCharges(db(), idw).size(), 2);
    // The charges' sum matches the payment, so there is no mismatch message.
    EXPECT_EQ(chargesMismatch(db(), idw), QString());

    // Releasing makes the charge unpaid and unassigned again, leaving only the 100 złoty charge
    // against the 350 payment.
    EXPECT_EQ(service().release(idw, student, second), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=0 and IDW=0")), 1);
    EXPECT_TRUE(chargesMismatch(db(), idw).startsWith(QStringLiteral("Kwota obciążeń i wpłaty nie zgadza się (wp.:350,00")));
    // Released once; a second time it is no longer this payment's.
    EXPECT_EQ(service().release(idw, student, second), PaymentChanges::paymentGone);

    // "Przypisz inne": the selected charge out, the chosen ones in, their titles on the payment.
    const qint64 fee = addCharge(student, QStringLiteral("Opłata"), Money::fromWhole(100), QDate(2026, 12, 1));
    const qint64 euro = addCharge(student, QStringLiteral("Kurs"), Money::fromWhole(10), QDate(2026, 12, 1), 1031);
    // The charge is in lcid 1031 while the payment is in 1045, and the refusal leaves the
    // payment's single charge in place.
    EXPECT_EQ(service().assign(idw, student, first, {euro}), QStringLiteral("Obciążenie \"Kurs\" jest w innej walucie niż wpłata."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where IDW=") + QString::number(idw)), 1);
    // first goes out and second plus fee come in: 250 + 100 = 350 matches the payment again.
    EXPECT_EQ(service().assign(idw, student, first, {second, fee}), QString());
    EXPECT_EQ(chargesMismatch(db(), idw), QString());
    // Here the titles are joined with a single space, and the invoice's Tytulem gets the same
    // text.
    EXPECT_EQ(paymentText(QStringLiteral("ZaCo")), QStringLiteral("Czesne - rata 2 Opłata"));
    EXPECT_EQ(db().scalar(QStringLiteral("select Tytulem from faktury where IDWplaty= :w"), {{QStringLiteral("w"), idw}}).toString(),
              QStringLiteral("Czesne - rata 2 Opłata"));
    // The charge taken out of the payment is unpaid again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=0 and IDObciazenia=") + QString::number(first)), 1);
    // A charge another payment took meanwhile refuses the whole assignment.
    EXPECT_EQ(service().assign(idw, student, 0, {fee}), TObciazenia::goneMessage);

    // Only a charge of this payment takes a new due date; first was released above, so it is
    // refused.
    EXPECT_EQ(service().setDue(idw, student, fee, QDate(2027, 1, 31)), QString());
    EXPECT_EQ(paymentCharges(db(), idw).last().due, QDate(2027, 1, 31));
    EXPECT_EQ(service().setDue(idw, student, first, QDate(2027, 1, 31)), PaymentChanges::paymentGone);
}

TEST_F(PaymentChangeTest, CompensationIsChangedAndDeletedOnlyInOperatorMode)
{
    // Making the payment a compensation.
    db().exec(QStringLiteral("update wplaty set Sposob='Kompensata' where IDW= :w"), {{QStringLiteral("w"), idw}});
    PaymentEdit e = stored();
    e.zaco = QStringLiteral("Kompensata stypendium");
    // In normal mode both changing and deleting are refused, and the assertions after show nothing
    // changed and no history was written.
    EXPECT_EQ(service().change(e, false), TWplaty::compensationRefused);
    EXPECT_THROW(TWplaty(db(), who).Usun(idw, student), PaymentRefused);
    EXPECT_EQ(paymentText(QStringLiteral("ZaCo")), QStringLiteral("Czesne - rata 1; Czesne - rata 2"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from historia where zdarzenie in ('Modyfikacja faktury/noty', 'Usunięcie wpłaty')")), 0);

    // Operator mode allows the change, and Usun with true removes the payment.
    EXPECT_EQ(service().change(e, true), QString());
    EXPECT_EQ(paymentText(QStringLiteral("ZaCo")), QStringLiteral("Kompensata stypendium"));
    EXPECT_TRUE(TWplaty(db(), who).Usun(idw, student, true));
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty")), 0);
}
