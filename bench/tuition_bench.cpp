// Tuition generation on the demo register (50,000 students over nine years):
// "Nalicz" for a specialisation of 2,000 students without charges and ten
// instalments each, with history and recalculation; one student's serial
// generation (unpaid charges replaced); choosing a specialisation on the
// tuition page; the plan's SumaObciazen update for 5,000 students.
//
//   build/bench/tuition_bench [--benchmark_filter=...]
// The operations run on a copy of the demo database in a temporary folder.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/tuition/generation.h"
#include "core/tuition/schemes.h"
#include "core/tuition/tuition_page_data.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
// main fills this before RunSpecifiedBenchmarks and resets it after them, so every benchmark reads
// the same open working copy.
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

// Keys of the rows makeFixture inserts; students keeps the 2,000 keys placed in specialisation, in
// insertion order.
struct Fixture {
    qint64 plan = 0, mode = 0, field = 0, specialisation = 0, otherSpecialisation = 0;
    QList<qint64> students; // of `specialisation`
};
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The dialect rewrites the statement so that it returns the named key column, and insertedKey then
// gives the new row's key.
qint64 insert(Database& db, const QString& sql, const QString& key, SqlParams params = {})
{
    Query q(db, db.dialect().returningKey(sql, key));
    q.bind(params).exec();
    return q.insertedKey();
}

// A new plan of 5,000 students: 2,000 in the measured specialisation, the
// rest beside it; a standard monthly scheme of ten instalments.
void makeFixture(Database& db)
{
    Fixture& f = fixture();
    // The 5,005 inserts (plan, mode, field, two specialisations, 5,000 students) are committed
    // together.
    Transaction tx(db);
    f.plan = insert(db, QStringLiteral("insert into plany (NazwaPlanu, idMiasta) values ('Pomiar 2026', 0)"), QStringLiteral("IDPlanu"));
    f.mode = insert(db, QStringLiteral("insert into tryby (NazwaTrybu, Plan) values ('Niestacjonarne pomiar', :p)"), QStringLiteral("IDTrybu"),
                    {{QStringLiteral("p"), f.plan}});
    f.field = insert(db, QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values ('Zarządzanie pomiar', :t)"), QStringLiteral("IDKierunku"),
                     {{QStringLiteral("t"), f.mode}});
    f.specialisation = insert(db, QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek) values ('Finanse pomiar', :k)"),
                    QStringLiteral("IDSpecjalnosci"), {{QStringLiteral("k"), f.field}});
    f.otherSpecialisation = insert(db, QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek) values ('Logistyka pomiar', :k)"),
                         QStringLiteral("IDSpecjalnosci"), {{QStringLiteral("k"), f.field}});
    // Students 0 to 1999 go to the measured specialisation and 2000 to 4999 to the other; contract
    // dates step by i % 20 days, so i = 25 gets the fifth day after the first.
    for (int i = 0; i < 5000; ++i) {
        const qint64 s = insert(db,
                                QStringLiteral("insert into studenci (Nazwisko, Imie, status, Plan, Tryb, Kierunek, Specjalnosc, DataUmowy, "
                                               "RodzajPlatnosci, lcid) values (:n, 'Jan', 0, :p, :t, :k, :s, :d, 0, 1045)"),
                                QStringLiteral("ID"),
                                {{QStringLiteral("n"), QStringLiteral("Pomiarowy %1").arg(i)},
                                 {QStringLiteral("p"), f.plan},
                                 {QStringLiteral("t"), f.mode},
                                 {QStringLiteral("k"), f.field},
                                 {QStringLiteral("s"), i < 2000 ? f.specialisation : f.otherSpecialisation},
                                 {QStringLiteral("d"), QDate(2026, 9, 1).addDays(i % 20)}});
        if (i < 2000)
            f.students << s;
    }
    tx.commit();
    // Ten monthly instalments of 650 whole units each. The scheme is found by the specialisation,
    // field and mode names inserted above, so these strings must match those names exactly.
    NewInstalments monthly;
    monthly.seria = true;
    monthly.tytul = QStringLiteral("Czesne - rata $n");
    monthly.kwota = Money::fromWhole(650);
    monthly.data = QDate(2026, 10, 10);
    monthly.ileMiesiecy = 10;
    TSchematy(db).addStandard({QStringLiteral("Finanse pomiar"), QStringLiteral("Zarządzanie pomiar"), QStringLiteral("Niestacjonarne pomiar")},
                              QString(), 0, monthly);
}

// What Nalicz is given: the measured specialisation, the names the schemes hold for it and the
// monthly tab.
NaliczSnapshot snapshot()
{
    NaliczSnapshot s;
    s.specialisation = fixture().specialisation;
    s.names = TSchematy(*database()).namesOf(s.specialisation);
    s.tab = TuitionRules::OpenTab::Monthly;
    return s;
}

void BM_NaliczSpecialisation(benchmark::State& state)
{
    Database& db = *database();
    NaliczCounts counts;
    for (auto _ : state) {
        // The specialisation's charges are deleted outside the timed part. Every timed Nalicz then
        // starts, as the first one does, from 2,000 students without charges.
        state.PauseTiming();
        db.exec(QStringLiteral("delete from obciazenia where IDStudenta in (select ID from studenci where Specjalnosc= :s)"),
                {{QStringLiteral("s"), fixture().specialisation}});
        state.ResumeTiming();
        // The recalculation is made inside the timed part, so its construction counts toward the
        // measured time.
        BalanceRecalculation recalc(db, QStringLiteral("bench"), holidayCalendar());
        counts = TNaliczanie(db, QStringLiteral("bench"), {}).Nalicz(snapshot(), &recalc);
    }
    // Counts from the last iteration only.
    state.counters["generated"] = counts.generated;
    state.counters["failed"] = counts.failed;
}

void BM_SerialOneStudent(benchmark::State& state)
{
    Database& db = *database();
    // A fixed seed gives the same sequence of students on every run. The range 0 to 1999 covers
    // all of fixture().students.
    std::mt19937 random(7);
    TNaliczanie service(db, QStringLiteral("bench"), {});
    for (auto _ : state) {
        const qint64 s = fixture().students[std::uniform_int_distribution<int>(0, 1999)(random)];
        // The callback returns true for any text it is given.
        const GenerationResult r = service.Seryjne(s, [](const QString&) { return true; });
        if (!r.ok())
            state.SkipWithError(r.message.toStdString().c_str());
    }
}

// What choosing a specialisation reads: its names, the seven schemes, its
// semester amounts and the preview list.
void BM_ChooseSpecialisation(benchmark::State& state)
{
    Database& db = *database();
    const Fixture& f = fixture();
    for (auto _ : state) {
        TSchematy schemes(db);
        const StandardNames names = schemes.namesOf(f.specialisation);
        // Three non-standard readings (k = 0 to 2) and four standard readings (k = 0 to 3) make
        // the seven scheme reads.
        for (int k = 0; k < 4; ++k) {
            if (k < 3)
                benchmark::DoNotOptimize(schemes.nonStandard(f.specialisation, k));
            benchmark::DoNotOptimize(schemes.standard(names, k, QString()));
        }
        benchmark::DoNotOptimize(TuitionPageData::specialisationTuition(db, f.specialisation));
        benchmark::DoNotOptimize(TuitionPageData::students(db, f.plan, f.mode, f.specialisation));
    }
}

void BM_PlanSumaObciazen(benchmark::State& state)
{
    Database& db = *database();
    int rows = 0;
    // The row count of the last call.
    for (auto _ : state)
        rows = TuitionPageData::updateSumaObciazen(db, fixture().plan);
    state.counters["students"] = rows;
}
}

// Two iterations are enough: each one deletes the charges and generates ten instalments for each
// of 2,000 students.
BENCHMARK(BM_NaliczSpecialisation)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SerialOneStudent)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ChooseSpecialisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanSumaObciazen)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Initialize runs before the working copy is opened, so a run that only prints help or lists
    // benchmarks exits without touching the database.
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    QTemporaryDir copy;
    database() = openWorkingCopy(benchmarkHome(50000, 9), copy);
    // The fixture is made before the counts are printed, so studenci already includes the 5,000
    // students inserted here.
    makeFixture(*database());
    fprintf(stderr, "studenci: %lld, obciazenia: %lld\n", database()->scalar(QStringLiteral("select count(*) from studenci")).toLongLong(),
            database()->scalar(QStringLiteral("select count(*) from obciazenia")).toLongLong());
    benchmark::RunSpecifiedBenchmarks();
    // The database is released while copy still exists; QTemporaryDir removes its folder only when
    // it is destroyed at the end of main.
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
