// Days read back as they were stored, whatever column and engine they come from.
#include "support/test_database.h"

using DayReading = DatabaseTest;

TEST_F(DayReading, EachRowGivesItsOwnStoredDay)
{
    const struct {
        SqlValue data;
        const char* zaco;
        QDate day;     // read from Data
        QDate fromText; // read from ZaCo
    } rows[] = {
        {QDate(2026, 12, 14), "2026-01-05", QDate(2026, 12, 14), QDate(2026, 1, 5)},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), " 2024-02-29 ", QDate(2026, 12, 31), QDate(2024, 2, 29)},
        {SqlValue(), "2026-02-30", QDate(), QDate()},
        {QDate(1999, 1, 1), "nie data", QDate(1999, 1, 1), QDate()},
        {QDateTime(QDate(2026, 3, 29), QTime(2, 30)), nullptr, QDate(2026, 3, 29), QDate()},
    };
    int n = 0;
    for (const auto& r : rows)
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, Data, ZaCo) values (:s, :d, :z)"),
                  {{QStringLiteral("s"), ++n}, {QStringLiteral("d"), r.data}, {QStringLiteral("z"), r.zaco ? SqlValue(r.zaco) : SqlValue()}});

    // One statement run twice: the second run's rows are read, not the first's.
    Query q(db(), QStringLiteral("select Data, ZaCo from wplaty where IDStudenta>= :from order by IDStudenta"));
    for (int from : {1, 3}) {
        q.bind(QStringLiteral("from"), from).exec();
        for (int i = from - 1; i < n; ++i) {
            ASSERT_TRUE(q.next()) << i;
            EXPECT_EQ(q.date(QStringLiteral("Data")), rows[i].day) << i;
            EXPECT_EQ(q.date(QStringLiteral("ZaCo")), rows[i].fromText) << i;
        }
        EXPECT_FALSE(q.next());
    }
}
