/*
 * Checks that LedgerRows reading through the fast access and through the portable access give
 * identical values for the same statement, run twice with new parameters, and that both
 * BalanceWriter accesses store a balance alike. Rows cover large integers, nulls, money stored as
 * text in two spellings and dates with and without a time.
 */
#include "core/ledger/ledger_rows.h"
#include "support/test_database.h"

using LedgerRowsTest = DatabaseTest;

// The fast reader and the portable one must give the same values, including
// empty ones and money written as text by another tool.
TEST_F(LedgerRowsTest, BothAccessesReadAndWriteAlike)
{
    if (onServer())
        GTEST_SKIP() << "the direct access is the embedded database's";
    // Kwota is in ten-thousandths of a złoty when it is an integer, so 12345678 reads as
    // 1234.5678; the text '1 234,50' reads as 1234.5 (checked below).
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci) values "
                             "(7, 12345678, 'Czesne – rata ż', '2026-02-28 00:00:00'), (7, null, null, null), "
                             "(8, '-12.5', 'Odsetki', '2007-10-01 13:45:00'), (8, '1 234,50', '*', '2008-01-01')"));
    const QString sql = QStringLiteral("select IDStudenta, Kwota, DataWymagalnosci, ZaCo from obciazenia "
                                       "where IDStudenta in (%1) order by IDObciazenia").arg(Dialect::inList(QStringLiteral("s"), 2));
    auto fast = LedgerRows::prepare(db(), sql, RowAccess::Fastest);
    auto portable = LedgerRows::prepare(db(), sql, RowAccess::Portable);
    for (int run = 0; run < 2; ++run) { // a statement is run again for every group
        fast->exec({7, 8});
        portable->exec({7, 8});
        int rows = 0;
        while (fast->next()) {
            // Each row of the fast reader must have a twin in the portable one, and the check
            // after the loop ensures the portable reader has no extra row.
            ASSERT_TRUE(portable->next());
            ++rows;
            EXPECT_EQ(fast->integer(0), portable->integer(0));
            EXPECT_EQ(fast->money(1), portable->money(1));
            EXPECT_EQ(fast->day(2), portable->day(2));
            EXPECT_EQ(fast->isNull(3), portable->isNull(3));
            // The raw UTF-8 bytes are compared so the dash and the Polish letter in the title come
            // through both readers the same; the null row must give equal results too.
            EXPECT_EQ(fast->utf8(3).toByteArray(), portable->utf8(3).toByteArray());
        }
        EXPECT_FALSE(portable->next());
        EXPECT_EQ(rows, 4);
    }
    // Student 0 has no rows, so only student 8's two rows come back, in insert order.
    fast->exec({8, 0});
    ASSERT_TRUE(fast->next());
    EXPECT_EQ(fast->day(2), QDate(2007, 10, 1));
    // SQLite keeps the text '-12.5' as a real number: still złoty, not ten-thousandths.
    EXPECT_EQ(fast->money(1).toDecimalString(), QStringLiteral("-12.5000"));
    ASSERT_TRUE(fast->next());
    EXPECT_EQ(fast->money(1).toDecimalString(), QStringLiteral("1234.5000"));
    EXPECT_EQ(fast->day(2), QDate(2008, 1, 1));

    // The writers fill existing students, so rows 1 and 2 are made first.
    db().exec(QStringLiteral("insert into studenci (ID, Nazwisko) values (1, 'A'), (2, 'B')"));
    const QDateTime moment(QDate(2026, 12, 14), QTime(10, 30, 5));
    // -1.2345 is stored as -12345 and 0.12 as 1200, both in ten-thousandths, with the moment as
    // text to the second.
    BalanceWriter::prepare(db(), RowAccess::Fastest)->write(1, *Money::parse(u"-1.2345"), *Money::parse(u"0.12"), moment);
    BalanceWriter::prepare(db(), RowAccess::Portable)->write(2, *Money::parse(u"-1.2345"), *Money::parse(u"0.12"), moment);
    Query q(db(), QStringLiteral("select Saldo, odsetki, DataSalda from studenci order by ID"));
    q.exec();
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("-12345|1200|2026-12-14 10:30:05"), QStringLiteral("-12345|1200|2026-12-14 10:30:05")}));
}
