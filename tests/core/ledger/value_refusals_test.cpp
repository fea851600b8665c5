// Values no writer may store, whichever window or command asks: each case is
// refused with a Polish message and leaves the rows as they were.
#include "core/data/currency.h"
#include "core/invoicing/numbering.h"
#include "core/invoicing/series_maintenance.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_fixture.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "core/register/mass_change.h"
#include "core/register/payers.h"
#include "core/register/student_card.h"

#include <functional>

namespace {
// Each test starts with student 4471 owing 100 and 250, and one payment dated 10 December covering
// both, whose id is kept in idw. A third charge of 250 is left unpaid for new payments to settle.
class ValueRefusals : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        student = addStudent(QStringLiteral("4471"));
        const qint64 a = addCharge(student, QStringLiteral("Czesne - rata 1"), Money::fromWhole(100), QDate(2026, 10, 15));
        const qint64 b = addCharge(student, QStringLiteral("Czesne - rata 2"), Money::fromWhole(250), QDate(2026, 11, 15));
        NewPayment p;
        p.studentId = student;
        p.charges = {a, b};
        p.date = QDate(2026, 12, 10);
        idw = TWplaty(db(), who).add(p).idw;
        unpaid = addCharge(student, QStringLiteral("Czesne - rata 3"), Money::fromWhole(250), QDate(2026, 12, 15));
    }
    // Dereferences the loaded result, so the payment idw must still exist for student.
    PaymentEdit stored() { return loadPaymentForChange(db(), idw, student)->edit; }
    // Applies one edit to a fresh copy of the stored payment and returns what change says, empty
    // when the change is taken and the refusal otherwise.
    QString changed(const std::function<void(PaymentEdit&)>& edit, bool operatorMode = false)
    {
        PaymentEdit e = stored();
        edit(e);
        return PaymentChanges(db(), who).change(e, operatorMode);
    }
    // Every row a refused write could have touched, as one text.
    QString ledgerState()
    {
        // Rows of payments, invoices, charges, students and payers, each table ordered by its key
        // with every column joined by '|', so a changed value in any of them changes the text.
        QStringList rows;
        for (const char* sql : {"select IDW, Kwota, ZaCo, idtranszy from wplaty order by IDW",
                                "select IDFaktury, Numer from faktury order by IDFaktury",
                                "select IDObciazenia, Kwota, lcid, IDW from obciazenia order by IDObciazenia",
                                "select ID, status, idplatnika from studenci order by ID", "select * from platnicy order by idplatnika"}) {
            Query q(db(), QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.raw().record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }
    const QString who = QStringLiteral("Kwestura");
    qint64 student = 0, idw = 0, unpaid = 0;
};
}

TEST_F(ValueRefusals, EachIsRefusedWithItsMessageAndWritesNothing)
{
    // A payer is linked before the snapshot is taken. The setPayer case can then name the id 1000
    // above it, which it expects not to exist.
    const qint64 party = PayerRegister(db()).add({QStringLiteral("Zakład Pracy"), {}, {}, {}, {}});
    db().exec(QStringLiteral("update studenci set idplatnika= :p where ID= :s"), {{QStringLiteral("p"), party}, {QStringLiteral("s"), student}});
    auto newCharge = [&](int lcid) {
        return TObciazenia(db(), who).Dodaj({student, QStringLiteral("Opłata"), Money::fromWhole(10), QDate(2026, 12, 20), lcid, 0, {}});
    };
    // Catches PaymentRefused and returns its message, so thrown refusals compare the same way as
    // returned ones; an empty text means the payment was stored.
    auto newPayment = [&](int number) {
        NewPayment p;
        p.studentId = student;
        p.charges = {unpaid};
        p.date = QDate(2026, 12, 11);
        p.number = number;
        try {
            TWplaty(db(), who).add(p);
        } catch (const PaymentRefused& e) {
            return e.message();
        }
        return QString();
    };
    // Same shape for the DbError of applyMassChange and, below, the NumberRefused of
    // renumberSeries.
    auto massChange = [&](int status) {
        MassChangeOptions o;
        o.status = status;
        try {
            applyMassChange(db(), {student}, o);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    };
    auto renumberFrom = [&](int first) {
        try {
            renumberSeries(db(), DocumentKind::Invoice, QDate(2026, 1, 1), first);
        } catch (const NumberRefused& e) {
            return e.message();
        }
        return QString();
    };
    // PayerRegister::check is static and is given no database, so these cases test only the
    // message.
    auto partyCheck = [](const QString& nazwa, const QString& nip = {}) { return PayerRegister::check({nazwa, {}, {}, {}, nip}); };

    // Each case has a name for the failure output, a call that returns the refusal text, and the
    // exact Polish message expected.
    const struct {
        const char* what;
        std::function<QString()> attempt;
        QString refusal;
    } cases[] = {
        {"payment amount 0", [&] { return changed([](PaymentEdit& e) { e.kwota = Money(); }); },
         QStringLiteral("Kwota wpłaty musi być większa od zera.")},
        {"payment amount below a grosz", [&] { return changed([](PaymentEdit& e) { e.kwota = *Money::parse(QStringLiteral("350.001")); }); },
         QStringLiteral("Kwota wpłaty może mieć najwyżej dwa miejsca po przecinku.")},
        {"payment amount no longer the charges' sum", [&] { return changed([](PaymentEdit& e) { e.kwota = Money::fromWhole(300); }); },
         QStringLiteral("Kwota wpłaty (%1) nie jest równa sumie obciążeń, które wpłata rozlicza (%2). Najpierw zmień obciążenia we wpłacie.")
             .arg(CurrFormatFromLCID(1045, Money::fromWhole(300)), CurrFormatFromLCID(1045, Money::fromWhole(350)))},
        {"tranche that does not exist", [&] { return changed([](PaymentEdit& e) { e.idtranszy = 2147483648LL; }); },
         QStringLiteral("Nie ma transzy o numerze 2147483648.")},
        {"document number 0 on change", [&] { return changed([](PaymentEdit& e) { e.base->numer = 0; }); }, numberNotPositiveMessage},
        {"document number 0 in operator mode", [&] { return changed([](PaymentEdit& e) { e.base->numer = 0; }, true); },
         numberNotPositiveMessage},
        {"document number 0 for a new payment", [&] { return newPayment(0); }, numberNotPositiveMessage},
        {"renumbering from 0", [&] { return renumberFrom(0); }, numberNotPositiveMessage},
        {"currency -1", [&] { return newCharge(-1); }, QStringLiteral("Nieznany kod waluty -1: dozwolone są kody z tabeli walut (lcid).")},
        {"currency 0", [&] { return newCharge(0); }, QStringLiteral("Nieznany kod waluty 0: dozwolone są kody z tabeli walut (lcid).")},
        {"currency 3", [&] { return newCharge(3); }, QStringLiteral("Nieznany kod waluty 3: dozwolone są kody z tabeli walut (lcid).")},
        {"student status -1", [&] { return massChange(-1); }, QStringLiteral("Nieznany status studenta: -1 (statusy są w tabeli statusy).")},
        {"payer without a name", [&] { return partyCheck(QStringLiteral("  ")); }, QStringLiteral("Podaj nazwę płatnika.")},
        {"payer name longer than its column", [&] { return partyCheck(QString(251, QLatin1Char('x'))); },
         QStringLiteral("Nazwa płatnika może mieć najwyżej 250 znaków (wpisano 251).")},
        {"payer tax number longer than its column", [&] { return partyCheck(QStringLiteral("Firma"), QString(10000, QLatin1Char('1'))); },
         QStringLiteral("NIP może mieć najwyżej 50 znaków (wpisano 10000).")},
        {"standing payer that does not exist", [&] { return StudentCard(db(), who).setPayer(student, party + 1000); },
         QStringLiteral("Nie ma płatnika o numerze %1.").arg(party + 1000)},
    };
    // Every case is compared with the state taken before all of them. A row left behind by one
    // case therefore fails that case, not a later one.
    const QString before = ledgerState();
    for (const auto& c : cases) {
        EXPECT_EQ(c.attempt(), c.refusal) << c.what;
        EXPECT_EQ(ledgerState(), before) << c.what;
    }
    // The register itself holds writers to the same rule.
    EXPECT_THROW(PayerRegister(db()).add({QString(), {}, {}, {}, {}}), DbError);
    EXPECT_EQ(ledgerState(), before);
}

TEST_F(ValueRefusals, TheGoodValuesNextToThemAreTaken)
{
    // A new tranche, read back as the largest id, gives the change a tranche that exists.
    db().exec(QStringLiteral("insert into transze (nazwa, aktywna) values ('Rektor', 1)"));
    const qint64 tranche = count(QStringLiteral("select max(idtranszy) from transze"));
    // A payment stored before the rules keeps what it has while another field changes.
    db().exec(QStringLiteral("update wplaty set Kwota= :k where IDW= :w"), {{QStringLiteral("k"), Money()}, {QStringLiteral("w"), idw}});
    // Kwota is 0 now, which change refuses when asked to set it; changing only the title and the
    // tranche is still taken.
    EXPECT_EQ(changed([&](PaymentEdit& e) {
                  e.zaco = QStringLiteral("Czesne za semestr");
                  e.idtranszy = tranche;
              }),
              QString());
    // Setting the amount back to the charges' sum of 350 is taken.
    EXPECT_EQ(changed([](PaymentEdit& e) { e.kwota = Money::fromWhole(350); }), QString());
    // lcid 1031 passes where −1, 0 and 3 were refused.
    EXPECT_EQ(TObciazenia(db(), who).Dodaj({student, QStringLiteral("Opłata"), Money::fromWhole(10), QDate(2026, 12, 20), 1031, 0, {}}), QString());
    const qint64 party = PayerRegister(db()).add({QStringLiteral("Zakład Pracy"), {}, {}, {}, {}});
    EXPECT_EQ(StudentCard(db(), who).setPayer(student, party), QString());
    EXPECT_EQ(count(QStringLiteral("select idplatnika from studenci where ID=") + QString::number(student)), party);
    // 0 clears the standing payer instead of being looked up as payer 0.
    EXPECT_EQ(StudentCard(db(), who).setPayer(student, 0), QString());
    EXPECT_EQ(count(QStringLiteral("select idplatnika from studenci where ID=") + QString::number(student)), 0);
}

TEST_F(ValueRefusals, AnAuditNamesNumberZeroAsAFault)
{
    // Two documents in 2025 are numbered 1 and 0. The 0 is listed as not positive rather than as a
    // gap, and on its own it makes the series inconsistent.
    addDocument(1, QVariant(), QDate(2025, 3, 1));
    addDocument(0, QVariant(), QDate(2025, 3, 2));
    const SeriesAudit audit = auditSeries(db(), DocumentKind::Invoice, 2025);
    EXPECT_EQ(audit.notPositive, QList<int>{0});
    EXPECT_TRUE(audit.missing.isEmpty());
    EXPECT_FALSE(audit.consistent());
}
