#include "core/data/database.h"
#include "core/demo/demo_data.h"

// The statutory late-payment interest, yearly percent from the given day;
// each period ends the day before the next begins.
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
    Query insert(db, QStringLiteral("insert into procenty (od, do, procent) values (:od, :do, :p)"));
    const int n = int(std::size(rates));
    for (int i = 0; i < n; ++i) {
        const QDate from = QDate::fromString(QString::fromLatin1(rates[i].from), Qt::ISODate);
        // The last period stays open: a far end date, until the next change is entered.
        const QDate to = i + 1 < n ? QDate::fromString(QString::fromLatin1(rates[i + 1].from), Qt::ISODate).addDays(-1)
                                   : QDate(2099, 12, 31);
        insert.bind({{QStringLiteral("od"), from}, {QStringLiteral("do"), to}, {QStringLiteral("p"), rates[i].percent}})
            .exec();
    }
}
