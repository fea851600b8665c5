#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

// The statutory late-payment interest, yearly percent from the given day;
// each period ends the day before the next begins. Only the changes made by
// the day the demo is made are known; the last of them holds to the end of
// that year, so that the next change is entered as a clerk would, ending it.
void fillDemoRates(Database& db)
{
    struct Rate {
        const char* from;
        double percent;
    };
    static const Rate rates[] = {
        {"2016-01-01", 7.00},  {"2020-03-18", 6.50},  {"2020-04-09", 6.00},  {"2020-05-29", 5.60},
        {"2021-10-07", 6.00},  {"2021-11-04", 6.75},  {"2021-12-09", 7.25},  {"2022-01-05", 7.75},
        {"2022-02-09", 8.25},  {"2022-03-09", 9.00},  {"2022-04-07", 10.00}, {"2022-05-06", 10.75},
        {"2022-06-09", 11.50}, {"2022-07-08", 12.00}, {"2022-09-08", 12.25}, {"2023-09-07", 11.50},
        {"2023-10-05", 11.25}, {"2025-05-08", 10.75}, {"2025-07-03", 10.50}, {"2025-09-04", 10.25},
        {"2025-10-09", 10.00}, {"2025-11-06", 9.75},  {"2025-12-04", 9.50},  {"2026-03-05", 9.25},
    };
    const QDate today = Clock::today();
    const auto start = [](const Rate& r) { return QDate::fromString(QString::fromLatin1(r.from), Qt::ISODate); };
    int n = 0;
    while (n < int(std::size(rates)) && start(rates[n]) <= today)
        ++n;
    Query insert(db, QStringLiteral("insert into procenty (od, do, procent) values (:od, :do, :p)"));
    for (int i = 0; i < n; ++i) {
        const QDate from = start(rates[i]);
        const QDate to = i + 1 < n ? start(rates[i + 1]).addDays(-1) : QDate(today.year(), 12, 31);
        insert.bind({{QStringLiteral("od"), from}, {QStringLiteral("do"), to}, {QStringLiteral("p"), rates[i].percent}})
            .exec();
    }
}
