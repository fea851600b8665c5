// Proposing, checking and auditing numbers against the stored series.
#include "core/invoicing/numbering.h"
#include "core/invoicing/series_maintenance.h"
#include "core/ledger/months.h"
#include "core/data/transaction.h"
#include "core/ledger/ledger_fixture.h"

namespace {
class NumberingTest : public LedgerTest {
protected:
    // Each call builds a fresh DocumentNumbering on the fixture's database.
    DocumentNumbering numbering() { return DocumentNumbering(db(), QStringLiteral("test")); }
    // Student 0 checks the number as the statement window does (flag true); any other key checks
    // in that student's window.
    QString check(int n, DocumentKind kind, const QDate& d, qint64 student = 0)
    {
        return numbering().SprawdzNumer(n, kind, d, student == 0, student);
    }
};
const QDate paid(2026, 6, 10);
}

TEST_F(NumberingTest, ProposalsAndChecks)
{
    // An empty series proposes 1.
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QStringLiteral("1"));
    for (int n = 1; n <= 7; ++n)
        if (n != 4)
            addDocument(n, QVariant(), paid);
    // This row is dated 2025, so it belongs to another year's series and does not push the 2026
    // proposal past 8.
    addDocument(9, QVariant(), QDate(2025, 12, 31)); // last year's series
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QStringLiteral("8"));
    EXPECT_EQ(check(4, DocumentKind::Invoice, paid), QString()); // a gap may be filled
    EXPECT_EQ(check(8, DocumentKind::Invoice, paid), QString());
    // 9 is past the proposal 8, so it is refused as too big.
    EXPECT_EQ(check(9, DocumentKind::Invoice, paid), numberTooBigMessage);
    EXPECT_EQ(check(3, DocumentKind::Invoice, paid), numberExistsMessage);
    // Other kinds are series of their own.
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Note), QStringLiteral("1"));
    // The note series is empty, so 2 is past its proposal of 1.
    EXPECT_EQ(check(2, DocumentKind::Note, paid), numberTooBigMessage);
    // An empty status and NULL are the same invoice kind.
    addDocument(8, QStringLiteral(""), paid);
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QStringLiteral("9"));
}

TEST_F(NumberingTest, WaitingRoom)
{
    for (int n = 1; n <= 10; ++n)
        addDocument(n, QVariant(), paid);
    // This reservation falls three days before the payment date, and 11 is still refused below as
    // held.
    addWaiting(11, paid.addDays(-3));
    addWaiting(12, paid); // dated on the day: counts
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QStringLiteral("13"));
    EXPECT_EQ(check(11, DocumentKind::Invoice, paid), numberHeldMessage);
    EXPECT_EQ(check(13, DocumentKind::Invoice, paid), QString());
    // 14 would leave 13 unused, so it is refused as too big.
    EXPECT_EQ(check(14, DocumentKind::Invoice, paid), numberTooBigMessage);
    // A later reservation does not raise the proposal, but the number stays refused.
    addWaiting(13, paid.addDays(1));
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QStringLiteral("13"));
    EXPECT_EQ(check(13, DocumentKind::Invoice, paid), numberHeldMessage);
    // Storing takes the next number nobody holds.
    Transaction tx(db());
    // Issuing runs inside the open transaction. With no requested number it takes 14, the first
    // neither issued nor held, and the held 12 is refused.
    EXPECT_EQ(numbering().issue(DocumentKind::Invoice, paid, std::nullopt), 14);
    EXPECT_THROW(numbering().issue(DocumentKind::Invoice, paid, 12), NumberRefused);
}

TEST_F(NumberingTest, YearBoundariesAndCorrections)
{
    // 31 December late in the evening belongs to its year.
    db().exec(QStringLiteral("insert into wplaty (IDStudenta, Data, DataZaplaty, Kwota) values (0, '2025-12-31 23:59:00', '2025-12-31 23:59:00', 0)"));
    db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status) select max(IDW), 5, null from wplaty"));
    EXPECT_EQ(numbering().NumerOdDaty(QDate(2025, 12, 31), DocumentKind::Invoice), QStringLiteral("6"));
    EXPECT_EQ(numbering().NumerOdDaty(QDate(2026, 1, 1), DocumentKind::Invoice), QStringLiteral("1"));
    // A correction made in January of a December invoice is in January's series.
    addDocument(3, QStringLiteral("K"), QDate(2025, 12, 10), QDate(2025, 12, 15));
    addDocument(1, QStringLiteral("K"), QDate(2025, 12, 20), QDate(2026, 1, 8));
    EXPECT_EQ(numbering().NumerOdDaty(QDate(2026, 1, 9), DocumentKind::Correction), QStringLiteral("2"));
    EXPECT_EQ(check(1, DocumentKind::Correction, QDate(2026, 1, 9)), numberExistsMessage);
    // 2026's correction series holds only 1, so 3 is past its proposal of 2.
    EXPECT_EQ(check(3, DocumentKind::Correction, QDate(2026, 1, 9)), numberTooBigMessage);
    // 2025's correction series holds 3, so it proposes 4.
    EXPECT_EQ(numbering().NumerOdDaty(QDate(2025, 12, 31), DocumentKind::Correction), QStringLiteral("4"));
}

TEST_F(NumberingTest, ClosedStudentMonthAndOperatorMode)
{
    const qint64 student = addStudent(QStringLiteral("4471"));
    // Closes June 2026 for this student.
    db().exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 6, 2026, 1)"), {{QStringLiteral("s"), student}});
    EXPECT_EQ(check(1, DocumentKind::Invoice, paid, student), monthClosedMessage);
    EXPECT_EQ(check(1, DocumentKind::Invoice, paid), QString()); // the statement window skips the month
    // With the last argument true, even 99 in the closed month gets no warning.
    EXPECT_EQ(numbering().SprawdzNumer(99, DocumentKind::Invoice, paid, false, student, true), QString());
}

TEST_F(NumberingTest, FailedChecksNeverSayFree)
{
    addDocument(1, QVariant(), paid);
    // After the rename, every query on faktury fails.
    db().exec(QStringLiteral("alter table faktury rename to faktury_stare"));
    // On a failed query NumerExists answers true and NumerOdDaty gives no proposal, so a failure
    // never reads as a free number; each failure logs one errorLog row.
    EXPECT_TRUE(numbering().NumerExists(paid, DocumentKind::Invoice, 1));
    EXPECT_EQ(numbering().NumerOdDaty(paid, DocumentKind::Invoice), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from errorLog where eMessage like 'NumerExists error %'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from errorLog where eMessage like 'NumerOdDaty error %'")), 1);
}

TEST_F(NumberingTest, AuditAndRenumbering)
{
    // There are no notes in 2026, so that audit is consistent.
    EXPECT_TRUE(auditSeries(db(), DocumentKind::Note, 2026).consistent());
    const qint64 late = addDocument(1, QVariant(), QDate(2026, 3, 5));
    const qint64 early = addDocument(2, QVariant(), QDate(2026, 3, 1));
    const qint64 sameDay = addDocument(2, QVariant(), QDate(2026, 3, 1));
    addDocument(6, QVariant(), QDate(2026, 3, 9));
    // Number 4 is held by the waiting room, so it is neither missing nor repeated.
    addWaiting(4, QDate(2026, 3, 1));
    SeriesAudit audit = auditSeries(db(), DocumentKind::Invoice, 2026);
    EXPECT_EQ(audit.highest, 6);
    EXPECT_EQ(audit.missing, QList<int>({3, 5}));
    EXPECT_EQ(audit.repeated, QStringList({QStringLiteral("2 (2)")}));

    // Renumbering from 1 January starting at 1 returns 4, the count of invoices in the series.
    EXPECT_EQ(renumberSeries(db(), DocumentKind::Invoice, QDate(2026, 1, 1), 1), 4);
    auto numberOf = [&](qint64 idw) {
        return db().scalar(QStringLiteral("select Numer from faktury where IDWplaty= :w"), {{QStringLiteral("w"), idw}}).toInt();
    };
    // 1 March: the reservation first, then the day's documents in key order.
    EXPECT_EQ(db().scalar(QStringLiteral("select numer from poczekalnia")).toInt(), 1);
    EXPECT_EQ(numberOf(early), 2);
    EXPECT_EQ(numberOf(sameDay), 3);
    EXPECT_EQ(numberOf(late), 4);
    EXPECT_TRUE(auditSeries(db(), DocumentKind::Invoice, 2026).consistent());
}

TEST_F(NumberingTest, AuditReadsOnlyTheSeriesOfItsYear)
{
    // Invoices by the payment's date, corrections by their own date.
    addDocument(3, QVariant(), QDate(2025, 12, 31));
    addDocument(1, QVariant(), QDate(2026, 1, 1));
    // An empty status dated 31 December 2026 is an invoice of 2026.
    addDocument(2, QStringLiteral(""), QDate(2026, 12, 31));
    // This invoice is dated 2027, so that year's series has only 2 and reports 1 as missing.
    addDocument(2, QVariant(), QDate(2027, 1, 1));
    addDocument(4, QStringLiteral("N"), QDate(2026, 5, 5)); // another kind's series
    addDocument(5, QStringLiteral("K"), QDate(2025, 6, 1));
    // This correction is filed under its own date in 2026, and the next one under 2027.
    addDocument(1, QStringLiteral("K"), QDate(2025, 12, 20), QDate(2026, 1, 8));
    addDocument(2, QStringLiteral("K"), QDate(2026, 12, 20), QDate(2027, 1, 2));
    const struct {
        DocumentKind kind;
        int year;
        int highest;
    } cases[] = {
        {DocumentKind::Invoice, 2025, 3}, {DocumentKind::Invoice, 2026, 2}, {DocumentKind::Invoice, 2027, 2},
        {DocumentKind::Correction, 2025, 5}, {DocumentKind::Correction, 2026, 1}, {DocumentKind::Correction, 2027, 2},
    };
    for (const auto& c : cases) {
        const SeriesAudit audit = auditSeries(db(), c.kind, c.year);
        // Numbers 1 and 2 recur across years, yet each year's series on its own has no repeats.
        EXPECT_EQ(audit.highest, c.highest) << statusOf(c.kind).toStdString() << c.year;
        EXPECT_TRUE(audit.repeated.isEmpty()) << statusOf(c.kind).toStdString() << c.year;
    }
    EXPECT_EQ(auditSeries(db(), DocumentKind::Invoice, 2027).missing, QList<int>({1}));
}
