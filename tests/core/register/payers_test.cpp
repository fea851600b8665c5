/*
 * Tests payer parties on the RegisterTest students, with two parties added for each test: a
 * company with a tax number and a person without one. The party functions take a student and a
 * party ID and fall back to the student's own registration data when the party is zero or
 * negative. payerLine does the same from the student's stored payer, and also falls back when that
 * payer no longer exists. PayerRegister::remove returns an empty string on success, or a text
 * naming what still refers to the party. The payment-party functions read and write the payer, the
 * recipient and their titles for one payment.
 */
#include "core/register/payers.h"
#include "core/register/register_fixture.h"

namespace {

class PayersTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The fields are in Party order: name, street, postcode, town, tax number. The quotes in
        // the name are checked to come back unchanged in the party text and the payer line.
        firma = payers().add({QStringLiteral("Firma \"Ala\" Sp. z o.o."), QStringLiteral("ul. Polna 3"), QStringLiteral("31-100"),
                              QStringLiteral("Kraków"), QStringLiteral("677-00-11-222")});
        rodzic = payers().add({QStringLiteral("Jan Żak senior"), QStringLiteral("ul. Leśna 9"), QStringLiteral("00-001"),
                               QStringLiteral("Warszawa"), QString()});
    }
    // Each call builds a new PayerRegister over db().
    PayerRegister payers() { return PayerRegister(db()); }
    qint64 firma = 0, rodzic = 0;
};

TEST_F(PayersTest, PartyResolutionFallsBackToTheStudentForZeroOrLess)
{
    // Zero and negative party IDs both resolve to student 1's own registration address from the
    // fixture.
    for (qint64 party : {qint64(0), qint64(-1)}) {
        EXPECT_EQ(partyName(db(), 1, party), QStringLiteral("Jan Żak"));
        EXPECT_EQ(partyStreet(db(), 1, party), QStringLiteral("ul. Długa 1"));
        EXPECT_EQ(partyPostcodeAndTown(db(), 1, party).kod, QStringLiteral("00-950"));
        EXPECT_EQ(partyPostcodeAndTown(db(), 1, party).miasto, QStringLiteral("Łódź"));
        EXPECT_EQ(partyTaxNumber(db(), 1, party), QString());
    }
    EXPECT_EQ(partyName(db(), 1, firma), QStringLiteral("Firma \"Ala\" Sp. z o.o."));
    EXPECT_EQ(partyStreet(db(), 1, firma), QStringLiteral("ul. Polna 3"));
    EXPECT_EQ(partyPostcodeAndTown(db(), 1, firma).miasto, QStringLiteral("Kraków"));
    EXPECT_EQ(partyTaxNumber(db(), 1, firma), QStringLiteral("677-00-11-222"));
}

TEST_F(PayersTest, OneLinePayerText)
{
    EXPECT_EQ(payerLine(db(), 1), QStringLiteral("Jan Żak, ul. Długa 1, 00-950 Łódź"));
    db().exec(QStringLiteral("update studenci set idplatnika=:p where ID=1"), {{QStringLiteral("p"), rodzic}});
    // A party without a tax number still gets empty parentheses; only the student's own line has
    // none.
    EXPECT_EQ(payerLine(db(), 1), QStringLiteral("Jan Żak senior, ul. Leśna 9, 00-001 Warszawa ()"));
    db().exec(QStringLiteral("update studenci set idplatnika=:p where ID=1"), {{QStringLiteral("p"), firma}});
    EXPECT_EQ(payerLine(db(), 1), QStringLiteral("Firma \"Ala\" Sp. z o.o., ul. Polna 3, 31-100 Kraków (677-00-11-222)"));
    // A party removed behind the program's back: the student pays.
    db().exec(QStringLiteral("update studenci set idplatnika=4711 where ID=1"));
    EXPECT_EQ(payerLine(db(), 1), QStringLiteral("Jan Żak, ul. Długa 1, 00-950 Łódź"));
}

TEST_F(PayersTest, DeletingAPartyStillNamedIsRefused)
{
    // The person is named only as this payment's recipient, with payer 0.
    db().exec(QStringLiteral("insert into wplaty (IDW, IDStudenta, Kwota, idplatnika, idodbiorcy) values (1, 1, 10000, 0, :o)"),
              {{QStringLiteral("o"), rodzic}});
    db().exec(QStringLiteral("update studenci set idplatnika=:p where ID=2"), {{QStringLiteral("p"), firma}});
    // The refusal says what names the party and how each can be changed.
    const QString payments = payers().remove(rodzic);
    EXPECT_TRUE(payments.contains(QStringLiteral("wpłaty (1): zmień w nich płatnika lub odbiorcę"))) << payments.toStdString();
    EXPECT_TRUE(payments.contains(QStringLiteral("(studenci nr 1)"))) << payments.toStdString();
    EXPECT_FALSE(payments.contains(QStringLiteral("stałym płatnikiem"))) << payments.toStdString();
    // The company is named by no payment but is student 2's standing payer, so its refusal names
    // that student and gives a command to reset the payer.
    const QString students = payers().remove(firma);
    EXPECT_TRUE(students.contains(QStringLiteral("stałym płatnikiem (1: studenci nr 2)"))) << students.toStdString();
    EXPECT_TRUE(students.contains(QStringLiteral("solvarenta-cli student set ID --payer 0"))) << students.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from platnicy")).toInt(), 2);

    // Once nothing names the company, remove returns an empty string and the party is gone.
    db().exec(QStringLiteral("update studenci set idplatnika=0 where ID=2"));
    EXPECT_EQ(payers().remove(firma), QString());
    EXPECT_FALSE(payers().get(firma).has_value());
}

TEST_F(PayersTest, StudentBecomesAParty)
{
    // The party copies the student's first name and surname as stored, lowercase initial included,
    // and the registration address, with no tax number.
    const qint64 id = payers().addStudent(2);
    EXPECT_EQ(payers().get(id), (Party{QStringLiteral("Ewa żak"), QStringLiteral("ul. Długa 1"), QStringLiteral("00-950"),
                                       QStringLiteral("Łódź"), QString()}));
}

TEST_F(PayersTest, PaymentPartiesDefaultsAndSaving)
{
    // The payer and both title columns are null; only the recipient is set.
    db().exec(QStringLiteral("insert into wplaty (IDW, IDStudenta, Kwota, idplatnika, idodbiorcy, tytulPlatnik, tytulOdbiorca) "
                             "values (1, 1, 10000, null, :o, null, null)"),
              {{QStringLiteral("o"), firma}});
    db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, Student, Platnik, Odbiorca) values (1, 7, 'Jan Żak', 'x', 'y'), "
                             "(2, 8, 'Inny', 'p', 'o')"));
    PaymentParties p = loadPaymentParties(db(), 1);
    EXPECT_FALSE(p.idplatnika.has_value());
    EXPECT_EQ(p.idodbiorcy, firma);
    // A null payer title loads as 0, and a null recipient title loads as 1.
    EXPECT_EQ(p.tytulPlatnik, 0);
    EXPECT_EQ(p.tytulOdbiorca, 1);

    // The arguments after the payment ID are payer, recipient, payer title and recipient title,
    // matching the values read back below.
    savePaymentParties(db(), 1, 0, 0, 2, 0);
    p = loadPaymentParties(db(), 1);
    EXPECT_EQ(p.idplatnika, 0);
    EXPECT_EQ(p.idodbiorcy, 0);
    EXPECT_EQ(p.tytulPlatnik, 2);
    EXPECT_EQ(p.tytulOdbiorca, 0);
    // The saved payment's invoice loses its stored student, payer and recipient texts, while the
    // other payment's invoice keeps its own.
    EXPECT_EQ(db().scalar(QStringLiteral("select Student || Platnik || Odbiorca from faktury where IDWplaty=1")).toString(), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("select Platnik from faktury where IDWplaty=2")).toString(), QStringLiteral("p"));
}

} // namespace
