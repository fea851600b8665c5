/*
 * Writes up to five prepared transfers, one for each of the first students by ID, each to an
 * account built from a fixed prefix and a varying five-digit tail; then three months of the
 * scholarship cash book, one withdrawal and four payouts each, storing the running balance per
 * month. With fewer than five students, fewer transfers are written.
 */
#include "core/accounts/account_numbers.h"
#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

// A batch of transfers prepared by the scholarship clerk and three months of
// the scholarship cash book with their stored balances.
void fillDemoPayouts(Database& db, std::mt19937& random)
{
    // The ordering account, passed through GrupujRachunek as the recipients' accounts are, so both
    // are stored in the same form.
    const QString ordering = GrupujRachunek(QStringLiteral("60102010260000042270201111"));
    Query students(db, QStringLiteral("select Imie, Nazwisko from studenci order by ID"));
    students.exec();
    Query add(db, QStringLiteral("insert into BGK2 (kto, data, kwota, Odbiorca, RachunekO, RachunekN, Tytul) "
                                 "values ('Ewa Nowak', :d, :k, :o, :r, :n, 'Stypendium socjalne')"));
    // Stops after five rows or when the students run out, whichever comes first.
    for (int i = 0; i < 5 && students.next(); ++i) {
        // A valid account of the student's own bank: check digits over the 24 digits after them.
        const QString number = QStringLiteral("1090101400000712198%1").arg(10000 + i * 137, 5, 10, QLatin1Char('0'));
        // NumerWirtualny is given the last twelve and the first twelve of those 24 digits.
        const QString account = NumerWirtualny(number.right(12), number.left(12));
        // The date is stored as ISO text, and the amount is 400 to 800 in steps of 50.
        add.bind({{QStringLiteral("d"), Clock::today().toString(Qt::ISODate)},
                  {QStringLiteral("k"), Money::fromWhole(400 + std::uniform_int_distribution<int>(0, 8)(random) * 50)},
                  {QStringLiteral("o"), students.text(QStringLiteral("Imie")) + QLatin1Char(' ') + students.text(QStringLiteral("Nazwisko"))},
                  {QStringLiteral("r"), GrupujRachunek(account)},
                  {QStringLiteral("n"), ordering}})
            .exec();
    }
    // Runs across all three months and is never reset, so each month's stored balance includes the
    // earlier months.
    Money saldo;
    // Covers the month before last, last month and the current month.
    const QDate first = Clock::today().addMonths(-2);
    for (int m = 0; m < 3; ++m) {
        const QDate month(first.addMonths(m).year(), first.addMonths(m).month(), 1);
        // Each entry is booked at 10:00 on the given day of the month and added to the running
        // balance.
        const auto entry = [&](int day, qint64 grosze, const char* opis) {
            db.exec(QStringLiteral("insert into RKStypendiow (data, opis, kwota) values (:d, :o, :k)"),
                    {{QStringLiteral("d"), QDateTime(month.addDays(day - 1), QTime(10, 0))},
                     {QStringLiteral("o"), QString::fromUtf8(opis)},
                     {QStringLiteral("k"), Money::fromGrosze(grosze)}});
            saldo += Money::fromGrosze(grosze);
        };
        // A withdrawal of 5000.00 (500000 grosze) on the 2nd of each month.
        entry(2, 500000, "Podjęcie gotówki z rachunku stypendialnego");
        // Four payouts on days 5, 8, 11 and 14, each 400.00 to 600.00 in steps of 10, so each
        // month nets between +2600 and +3400.
        for (int i = 0; i < 4; ++i)
            entry(5 + i * 3, -(40000 + std::uniform_int_distribution<int>(0, 20)(random) * 1000), "Wypłata stypendium w kasie");
        // Written after the month's entries, so the stored balance is the one at that month's end.
        db.exec(QStringLiteral("insert into SaldoKasyStypendiow (miesiac, rok, saldo, otwarty) values (:m, :r, :s, 1)"),
                {{QStringLiteral("m"), month.month()}, {QStringLiteral("r"), month.year()}, {QStringLiteral("s"), saldo}});
    }
}
