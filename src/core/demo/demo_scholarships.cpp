/*
 * Inserts four aid types, then two tranches, for the previous and current academic year, each with
 * three funding entries, and marks only the current one active. A shuffled sample of active
 * students each gets a nine-month award on the current tranche from 1 October, and their unpaid
 * złoty tuition falling within the award period is linked to that tranche with its name appended
 * to the title. It reads studenci and obciazenia, so it has effect only once the ledger has been
 * filled.
 */
#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/scholarship/award_rules.h"
#include "core/util/clock.h"

// Two tranches with their receipts and a few aid types; one student in
// fifty (at most five hundred) holds an award whose unpaid tuition is linked
// to the current tranche, so the scholarship page and its reports show
// something from the start.
void fillDemoScholarships(Database& db, std::mt19937& random)
{
    // Code and description pairs; index 0 is the code, index 1 the text.
    const QStringList aid[] = {{QStringLiteral("STYP_SOC"), QStringLiteral("Stypendium socjalne")},
                               {QStringLiteral("STYP_REK"), QStringLiteral("Stypendium rektora")},
                               {QStringLiteral("STYP_NPS"), QStringLiteral("Stypendium dla osób niepełnosprawnych")},
                               {QStringLiteral("ZAPOMOGA"), QStringLiteral("Zapomoga")}};
    for (const QStringList& a : aid)
        db.exec(QStringLiteral("insert into [Polon-TypyPomocy] (Kod, Opis, deleted) values (:k, :o, 0)"), {{QStringLiteral("k"), a[0]}, {QStringLiteral("o"), a[1]}});

    const QDate today = Clock::today();
    // The academic year starts in October, so on 10 March 2025 this gives 2024.
    const int year = today.month() >= 10 ? today.year() : today.year() - 1;
    struct Made {
        qint64 id;
        QString name;
    };
    QList<Made> tranches;
    // The previous year first, so tranches.last() is the current year's.
    for (int y : {year - 1, year}) {
        const QString name = QStringLiteral("MEN %1/%2").arg(y).arg(y + 1);
        Query t(db, db.dialect().returningKey(QStringLiteral("insert into transze (nazwa, uwagi, aktywna, kod) values (:n, :u, :a, :k)"),
                                              QStringLiteral("idtranszy")));
        // Only the tranche of the current academic year is inserted as active.
        t.bind({{QStringLiteral("n"), name},
                {QStringLiteral("u"), QStringLiteral("Dotacja na stypendia roku %1/%2").arg(y).arg(y + 1)},
                {QStringLiteral("a"), y == year},
                {QStringLiteral("k"), QStringLiteral("STYP_SOC")}})
            .exec();
        const qint64 id = t.insertedKey();
        tranches.append({id, name});
        // Funding by m % 4: October gives 50000, December 40000 and March 55000; October and
        // December fall in y, March in y+1.
        for (int m : {10, 12, 3})
            db.exec(QStringLiteral("insert into HistoriaTransz (idtranszy, kwota, data) values (:t, :k, :d)"),
                    {{QStringLiteral("t"), id}, {QStringLiteral("k"), Money::fromWhole(40000 + 5000 * (m % 4))},
                     {QStringLiteral("d"), QDate(m >= 10 ? y : y + 1, m, 15)}});
    }
    // The current year's tranche, to which every award and linked charge refers.
    const Made& current = tranches.last();
    const QDate from(year, 10, 1);
    const int months = 9;

    QList<qint64> students;
    {
        // Only active students (status 0) receive awards.
        Query q(db, QStringLiteral("select ID from studenci where status=0 order by ID"));
        q.exec();
        while (q.next())
            students << q.toInt64(QStringLiteral("ID"));
    }
    // The shuffle uses the shared generator, so the chosen students repeat for the same seed.
    std::shuffle(students.begin(), students.end(), random);
    // The count is a fiftieth of the active students, at least five and at most 500, and never
    // more than there are: 2000 gives 40, 100 gives 5, 3 gives 3, and 30000 gives 500.
    students = students.mid(0, std::min<qsizetype>(500, std::max<qsizetype>(5, students.size() / 50)));
    // Sorted back into ID order so that the awards are inserted by student ID.
    std::sort(students.begin(), students.end());
    const Money monthly = Money::fromWhole(600);
    for (qint64 s : students) {
        // Paid instalments, ones already on a tranche, other currencies and dues outside the award
        // period keep their title and stay unlinked; the tranche name is appended through the
        // dialect's concatenation after a space.
        db.exec(QStringLiteral("insert into stypendia (idstudenta, stypendium, kwota, polon, kompensata, idTranszyStyp, DataOd, DataDo) "
                               "values (:s, :o, :k, 1, 1, :t, :od, :do)"),
                {{QStringLiteral("s"), s},
                 {QStringLiteral("o"), AwardRules::description(current.name, from, months)},
                 {QStringLiteral("k"), monthly},
                 {QStringLiteral("t"), current.id},
                 {QStringLiteral("od"), from},
                 {QStringLiteral("do"), AwardRules::lastDay(from, months)}});
        // The award's tuition: its unpaid instalments of the year, whole.
        db.exec(QStringLiteral("update obciazenia set idtranszy= :t, ZaCo=") + db.dialect().concat(QStringLiteral("ZaCo"), QStringLiteral(":suffix"))
                    + QStringLiteral(" where IDStudenta= :s and coalesce(Zaplacone,0)=0 and coalesce(idtranszy,0)=0 and ZaCo like 'Czesne%' "
                                     "and DataWymagalnosci>= :od and DataWymagalnosci<= :do and lcid=1045"),
                {{QStringLiteral("t"), current.id},
                 {QStringLiteral("suffix"), QLatin1Char(' ') + current.name},
                 {QStringLiteral("s"), s},
                 {QStringLiteral("od"), from},
                 {QStringLiteral("do"), AwardRules::lastDay(from, months)}});
    }
}
