#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

// The library's income: a few documents on most working days of the last
// three years, small amounts (fees, copies, lost books).
void fillDemoLibrary(Database& db, std::mt19937& random)
{
    Query insert(db, QStringLiteral("insert into dokumentybiblioteka (data, kwota) values (:d, :k)"));
    const QDate today = Clock::today();
    std::uniform_int_distribution<int> perDay(0, 4);
    std::uniform_int_distribution<int> grosze(200, 6000);
    for (QDate day = QDate(today.year() - 2, 1, 1); day <= today; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int n = perDay(random); n > 0; --n)
            insert.bind({{QStringLiteral("d"), day}, {QStringLiteral("k"), Money::fromGrosze(grosze(random))}}).exec();
    }
}
