#include "core/ledger/rate_periods.h"
#include "support/test_database.h"

namespace {
class RatePeriodsTest : public DatabaseTest {
protected:
    const QString who = QStringLiteral("test");
};
}

// A new rate period that begins inside the latest one ends it the day before,
// in one transaction; only the latest period is ever ended so.
TEST_F(RatePeriodsTest, NewPeriodEndsTheOpenOne)
{
    RatePeriodRow older{0, QDate(2025, 1, 1), QDate(2026, 3, 4), 9.5};
    RatePeriodRow open{0, QDate(2026, 3, 5), QDate(2099, 12, 31), 9.25};
    ASSERT_EQ(RatePeriods::store(db(), older, who), QString());
    ASSERT_EQ(RatePeriods::store(db(), open, who), QString());
    const QList<RatePeriodRow> periods = RatePeriods::list(db());

    const struct {
        QDate start;
        qint64 ended;
    } cases[] = {
        {QDate(2026, 12, 14), open.idp}, {QDate(2099, 12, 31), open.idp}, {QDate(2026, 3, 5), 0},
        {QDate(2026, 3, 4), 0},          {QDate(2100, 1, 1), 0},
    };
    for (const auto& c : cases) {
        const std::optional<RatePeriodRow> ended = RatePeriods::openPeriodEndedBy(c.start, periods);
        EXPECT_EQ(ended ? ended->idp : 0, c.ended) << c.start.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(RatePeriods::endOpenPeriodQuestion(open, QDate(2026, 12, 14)), QStringLiteral("Zakończyć okres od 05.03.2026 (9,25%) dniem 13.12.2026?"));

    // Without the user's agreement the new period overlaps and is refused.
    RatePeriodRow next{0, QDate(2026, 12, 14), QDate(2099, 12, 31), 8.75};
    EXPECT_EQ(RatePeriods::store(db(), next, who), QStringLiteral("Okres nakłada się na okres od 05.03.2026 do 31.12.2099 (9,25%)."));
    EXPECT_EQ(RatePeriods::store(db(), next, who, true), QString());
    const QList<RatePeriodRow> after = RatePeriods::list(db());
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[1].to, QDate(2026, 12, 13));
    EXPECT_EQ(after[2].od, QDate(2026, 12, 14));

    // Refused for another overlap, the open period keeps its end: all or nothing.
    db().exec(QStringLiteral("insert into procenty (od, do, procent) values ('2026-06-01 00:00:00', '2027-12-31 00:00:00', 1)"));
    RatePeriodRow clash{0, QDate(2027, 1, 1), QDate(2027, 1, 31), 8.0};
    EXPECT_EQ(RatePeriods::store(db(), clash, who, true), QStringLiteral("Okres nakłada się na okres od 01.06.2026 do 31.12.2027 (1,00%)."));
    EXPECT_EQ(RatePeriods::list(db())[2].to, QDate(2099, 12, 31));
}
