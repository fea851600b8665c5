// Grade averages on a register with five million grade rows (100,000
// students, fifty grades each): one student's average as the card shows it,
// and the applicants' listing for 2,000 applicants. Each benchmark's argument
// is the database: 0 SQLite, 1 a PostgreSQL server (only with --udl).
//
//   build/bench/averages_bench [--udl FILE] [--benchmark_filter=...]
// FILE names a PostgreSQL database, filled on first use. The SQLite register
// is built in a temporary folder at each run.

#include "core/applications/application_kinds.h"
#include "core/applications/average_grade.h"
#include "core/data/data_link.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Fifty grades for each of these students give the five million grade rows; fill compares the
// grade count against their product, computed in qint64.
constexpr int students = 100000;
constexpr int gradesPerStudent = 50; // five semesters of ten subjects
constexpr int applicants = 2000;
// The listing's window ends on this day, and the second batch of documents is dated 40 days before
// it.
const QDate sent(2026, 12, 10);
// Slot 0 holds the SQLite register and slot 1 the server one; each benchmark's argument indexes
// this array.
std::unique_ptr<Database> databases[2];

// Rows made by the database itself: a numbers table of the engine's own
// kind, so five million rows take seconds rather than minutes.
void fill(Database& db)
{
    // A register that already holds all the grades is left as it is, so a PostgreSQL database is
    // filled only once; the temporary SQLite file is always empty at this point.
    if (db.scalar(QStringLiteral("select count(*) from oceny")).toLongLong() >= qint64(students) * gradesPerStudent)
        return;
    QElapsedTimer timer;
    timer.start();
    const bool pg = db.dialect().isPostgreSql();
    // Builds a derived table n whose column i runs from 0 to count-1, so numbers(10) yields 0 to
    // 9; PostgreSQL uses generate_series and SQLite a recursive query.
    const auto numbers = [pg](qint64 count) {
        return pg ? QStringLiteral("(select i from generate_series(0, %1) as g(i)) n").arg(count - 1)
                  : QStringLiteral("(with recursive r(i) as (select 0 union all select i+1 from r where i<%1) select i from r) n").arg(count - 1);
    };
    const QString roman = QStringLiteral("case %1 when 1 then 'I' when 2 then 'II' when 3 then 'III' when 4 then 'IV' else 'V' end");
    Transaction tx(db);
    db.exec(QStringLiteral("insert into rodzaj (idrodzaju, nazwa) values (1, 'Wykład')"));
    db.exec(QStringLiteral("insert into zaliczenia (idzaliczenia, nazwa) values (1, 'Egzamin')"));
    db.exec(QStringLiteral("insert into przedmioty (idprzedmiotu, nazwa) select i+1, %1 from %2")
                .arg(db.dialect().concat(QStringLiteral("'Przedmiot '"), QStringLiteral("cast(i as varchar(10))")), numbers(10)));
    // There are fifty entries: i%10+1 is the subject and i/10+1 the semester, so i=23 gives entry
    // 24, subject 4, semester III.
    db.exec(QStringLiteral("insert into przedmiotywykladowcy (idwpisu, idprzedmiotu, semestr, rodzaj, weryfikacja) "
                           "select i+1, i%10+1, %1, 1, 1 from %2")
                .arg(roman.arg(QStringLiteral("i/10+1")), numbers(50)));
    db.exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, Semestr, status) select i+1, 'Nowak', 'Jan', "
                           "cast(100000+i as varchar(10)), 'VI', 0 from %1")
                .arg(numbers(students)));
    // Row i belongs to student i/50+1 and entry i%50+1, with semester (i%50)/10+1, the same
    // semester as that entry above; i=123 gives student 3, entry 24, semester III. Ocena1 cycles
    // by i%7, and Ocena2 is '4,5' on every third row and null otherwise.
    db.exec(QStringLiteral("insert into oceny (idstudenta, semestr, idprzedmiotu, Ocena1, Ocena2) "
                           "select i/50+1, %1, i%50+1, case i%7 when 0 then '3,5' when 1 then 'ZAL' when 2 then '5' else '4' end, "
                           "case i%3 when 0 then '4,5' else null end from %2")
                .arg(roman.arg(QStringLiteral("(i%50)/10+1")), numbers(qint64(students) * gradesPerStudent)));
    // Applicants spread over the register; other kinds and days around them.
    db.exec(QStringLiteral("insert into doc (ids, date, fileName, isstyp, rodzaj) select i*37+1, :d, 'wniosek.pdf', 1, 1 from %1")
                .arg(numbers(applicants)),
            {{QStringLiteral("d"), QDateTime(sent, QTime(10, 0))}});
    // The applicants above are students i*37+1, from 1 up to 73,964. These 5,000 documents have
    // rodzaj 2 and are dated 40 days before sent, which is outside the five-day window the listing
    // asks for.
    db.exec(QStringLiteral("insert into doc (ids, date, fileName, isstyp, rodzaj) select i*11+5, :d, 'wniosek.pdf', 1, 2 from %1")
                .arg(numbers(5000)),
            {{QStringLiteral("d"), QDateTime(sent.addDays(-40), QTime(10, 0))}});
    // The transaction is committed before analyze, so the statistics see every inserted row.
    tx.commit();
    db.exec(db.dialect().isPostgreSql() ? QStringLiteral("analyze") : QStringLiteral("analyze"));
    // The timing goes to stderr so it stays apart from the benchmark table.
    std::fprintf(stderr, "Rejestr ocen zbudowany w %.1f s\n", timer.elapsed() / 1000.0);
}

void BM_StudentAverage(benchmark::State& state)
{
    Database& db = *databases[state.range(0)];
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    TStypAverageGrade grades(db);
    qint64 student = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grades.previousSemesterLabel(student));
        // Steps by 997 so that consecutive iterations read different students: 1, 998, 1995 and so
        // on.
        student = student % students + 997;
    }
}

void BM_ApplicantsAverages(benchmark::State& state)
{
    Database& db = *databases[state.range(0)];
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    TStypAverageGrade grades(db);
    QList<TStypAverageGrade::Applicant> rows;
    for (auto _ : state) {
        // Asks for applications sent in the five days up to sent, which takes in every applicant
        // document dated on sent.
        const QString problem = grades.applicants(ApplicationKinds::Socjalne, sent.addDays(-5), sent, rows);
        // A reported problem, or a row count other than the 2,000 applicants inserted by fill,
        // marks the run as failed instead of timing a wrong result.
        if (!problem.isEmpty() || rows.size() != applicants)
            state.SkipWithError("listing failed");
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString udl;
    // Only a --udl that is followed by a value is taken; a trailing --udl is ignored.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--udl" && i + 1 < argc)
            udl = QString::fromLocal8Bit(argv[++i]);
    // The SQLite register lives in this folder, which is removed when main returns.
    QTemporaryDir folder;
    databases[0] = Database::openSqlite(folder.filePath(QStringLiteral("srednie.db")));
    migrateSchema(*databases[0]);
    fill(*databases[0]);
    // Registered with argument 0 only; the pointers are kept so that argument 1 can be added once
    // the server database is ready.
    auto student = benchmark::RegisterBenchmark("BM_StudentAverage", BM_StudentAverage)->Arg(0)->Unit(benchmark::kMillisecond);
    auto listing = benchmark::RegisterBenchmark("BM_ApplicantsAverages", BM_ApplicantsAverages)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
    if (!udl.isEmpty()) {
        QString error;
        // The data link file is read with its own folder as the base.
        const auto settings = readDataLinkPath(QFileInfo(udl).path(), udl, &error);
        if (!settings) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        databases[1] = Database::open(*settings);
        migrateSchema(*databases[1]);
        fill(*databases[1]);
        student->Arg(1);
        listing->Arg(1);
    }
    // Drops --udl and the argument after it, so the benchmark library sees only its own options.
    int benchArgc = 0;
    std::vector<char*> benchArgv;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--udl") {
            ++i;
            continue;
        }
        benchArgv.push_back(argv[i]);
    }
    benchArgc = int(benchArgv.size());
    benchmark::Initialize(&benchArgc, benchArgv.data());
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
