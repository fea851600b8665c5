#include "core/payouts/cash_book.h"
#include "support/test_database.h"

namespace {
class CashBookTest : public DatabaseTest {
protected:
    CashEntry add(const QDateTime& when, qint64 grosze, const QString& opis = QStringLiteral("wpis"))
    {
        CashEntry e{0, when, opis, Money::fromGrosze(grosze)};
        EXPECT_EQ(book().add(e), QString());
        return e;
    }
    static QDateTime at(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
    CashBook book() { return CashBook(db()); }
    Money balance(int y, int m) { return book().storedBalance(y, m).value_or(Money::fromWhole(-999999)); }
};

TEST_F(CashBookTest, AnEntryInAnEarlierMonthRestatesEveryLaterStoredMonth)
{
    add(at(2026, 1, 10), 100000);
    add(at(2026, 2, 3), -30000);
    add(at(2026, 3, 31, 23), 5000); // late on the last day still belongs to March
    for (int m = 1; m <= 3; ++m)
        book().refresh(2026, m);
    EXPECT_EQ(balance(2026, 1), Money::fromGrosze(100000));
    EXPECT_EQ(balance(2026, 2), Money::fromGrosze(70000));
    EXPECT_EQ(balance(2026, 3), Money::fromGrosze(75000));

    const CashEntry late = add(at(2026, 1, 20), -1234);
    EXPECT_EQ(balance(2026, 1), Money::fromGrosze(98766));
    EXPECT_EQ(balance(2026, 2), Money::fromGrosze(68766));
    EXPECT_EQ(balance(2026, 3), Money::fromGrosze(73766));
    const CashMonth march = book().refresh(2026, 3);
    EXPECT_EQ(march.opening, Money::fromGrosze(68766));
    EXPECT_EQ(march.closing, Money::fromGrosze(73766));

    // Moved into March and then deleted: the chain follows both times.
    CashEntry moved = late;
    moved.data = at(2026, 3, 1);
    EXPECT_EQ(book().change(moved), QString());
    EXPECT_EQ(balance(2026, 2), Money::fromGrosze(70000));
    EXPECT_EQ(balance(2026, 3), Money::fromGrosze(73766));
    EXPECT_EQ(book().remove(moved.id), QString());
    EXPECT_EQ(balance(2026, 3), Money::fromGrosze(75000));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SaldoKasyStypendiow")).toInt(), 3);
}

TEST_F(CashBookTest, MonthListsReceiptsOfADayBeforeItsExpenses)
{
    add(at(2023, 11, 30), 10000);
    book().refresh(2023, 11);
    add(at(2023, 12, 5, 8), -2500, QStringLiteral("wypłata"));
    add(at(2023, 12, 5, 15), 4000, QStringLiteral("wpłata"));
    add(at(2023, 12, 1), 100, QStringLiteral("pierwsza"));
    const CashMonth december = book().refresh(2023, 12);
    EXPECT_EQ(december.opening, Money::fromGrosze(10000));
    ASSERT_EQ(december.lines.size(), 3);
    EXPECT_EQ(december.lines[0].opis, QStringLiteral("pierwsza"));
    EXPECT_EQ(december.lines[1].opis, QStringLiteral("wpłata"));
    EXPECT_EQ(december.lines[1].saldo, Money::fromGrosze(14100));
    EXPECT_EQ(december.lines[2].rozchod, Money::fromGrosze(-2500));
    EXPECT_FALSE(december.lines[2].przychod);
    EXPECT_EQ(december.lines[2].lp, 3);
    EXPECT_EQ(december.closing, december.opening + Money::fromGrosze(1600));
    // The next year starts from December's stored balance.
    EXPECT_EQ(book().refresh(2024, 1).opening, december.closing);
}

TEST_F(CashBookTest, EntriesThatAreNoAmountAreRefused)
{
    for (const Money& amount : {Money(), Money::fromUnits(15)}) {
        CashEntry e{0, at(2026, 1, 1), QStringLiteral("x"), amount};
        EXPECT_FALSE(book().add(e).isEmpty());
    }
    CashEntry e{0, QDateTime(QDate(1900, 1, 1), QTime()), QStringLiteral("x"), Money::fromWhole(1)};
    EXPECT_FALSE(book().add(e).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from RKStypendiow")).toInt(), 0);
    EXPECT_FALSE(book().remove(4711).isEmpty());
}
}
