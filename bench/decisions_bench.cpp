// Scholarship decisions: a new decision built and drawn to PDF, and the
// decisions report over 25,000 stored decisions.
//
//   build/bench/decisions_bench [--benchmark_filter=...]
// The decisions are made in a database of their own in a temporary folder
// (the demo register has none): 5,000 students, five decisions each, of the
// kinds and aid kinds in turn, with the documents the program builds.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/decisions/decision_document.h"
#include "core/decisions/decision_report.h"
#include "core/decisions/decision_texts.h"
#include "core/util/program_folder.h"
#include "print/html_pdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// 5,000 students with 5 decisions each give the 25,000 stored decisions.
constexpr int students = 5000;
constexpr int perStudent = 5;

std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

// For student i, odd i are women, street numbers cycle from 0 to 89, and the album number is
// 100000+i.
DecisionStudent student(int i)
{
    DecisionStudent s;
    s.imie = QStringLiteral("Imię%1").arg(i);
    s.nazwisko = QStringLiteral("Nazwisko & Syn %1").arg(i);
    s.album = QString::number(100000 + i);
    s.adres = QStringLiteral("ul. Długa %1").arg(i % 90);
    s.kod = QStringLiteral("80-001");
    s.miasto = QStringLiteral("Gdańsk");
    s.kierunek = QStringLiteral("Zarządzanie");
    s.woman = i % 2;
    return s;
}

// Decision n cycles kind through 0 to 6 and aid through 0 to 3. The amount is 300 + n%900 followed
// by ",50", so n=1234 gives "634,50".
CheckedDecision decision(int n)
{
    DecisionInput in;
    in.kind = n % 7;
    in.aid = n % 4;
    in.date = QDate(2026, 12, 10);
    in.amountText = QStringLiteral("%1,50").arg(300 + n % 900);
    in.reasons = {1, 3};
    in.earlierNumber = QString::number(n % 100 + 1);
    in.earlierDate = QDate(2026, 10, 20);
    in.premiseDate = QDate(2026, 11, 3);
    in.appealDate = QDate(2026, 11, 5);
    QString refusal;
    return *DecisionRules::check(in, in.date, refusal);
}

void fill(Database& db)
{
    // The configuration is read once for all 25,000 documents.
    const DecisionConfig cfg = DecisionConfig::fromSettings();
    // One transaction covers all 30,000 inserts.
    Transaction t(db);
    int n = 0;
    for (int i = 1; i <= students; ++i) {
        const DecisionStudent s = student(i);
        db.exec(QStringLiteral("insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, status) values (:id, :i, :n, :a, 0)"),
                {{QStringLiteral("id"), i}, {QStringLiteral("i"), s.imie}, {QStringLiteral("n"), s.nazwisko}, {QStringLiteral("a"), s.album}});
        // n runs on across students, so the numbers go from 1 to 25,000 and rodzaj matches the
        // kind of decision(n); student 2's first decision is n=5, with number 6 and rodzaj 5.
        for (int k = 0; k < perStudent; ++k, ++n)
            db.exec(QStringLiteral("insert into decyzja (ids, tresc, deleted, rodzaj, numer, isNumbering) values (:i, :t, 0, :r, :n, 1)"),
                    {{QStringLiteral("i"), i}, {QStringLiteral("t"), buildDecisionHtml(decision(n), s, cfg, n + 1, 2026)},
                     {QStringLiteral("r"), n % 7}, {QStringLiteral("n"), n + 1}});
    }
    t.commit();
}

void BM_NewDecisionPdf(benchmark::State& state)
{
    const DecisionConfig cfg = DecisionConfig::fromSettings();
    // n grows each iteration, so each PDF is drawn for a different decision and student.
    int n = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        ++n;
        // Only building and drawing the document are timed; the database is not touched.
        bytes = renderHtmlPdf(buildDecisionHtml(decision(n), student(n), cfg, n, 2026), {}).size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}

void BM_DecisionReport(benchmark::State& state)
{
    qsizetype granted = 0;
    for (auto _ : state) {
        const DecisionReport r = buildDecisionReport(*database());
        granted = r.grantedMemo().size();
    }
    state.counters["granted_lines"] = double(granted);
}
}

BENCHMARK(BM_NewDecisionPdf)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DecisionReport)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The platform is set to offscreen only when the environment names none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    // The program folder points at the temporary one before settings or the database are used.
    setProgramFolder(folder.path());
    database() = Database::openSqlite(folder.path() + QStringLiteral("/solvarenta.db"));
    migrateSchema(*database());
    fill(*database());
    fprintf(stderr, "decisions: %lld\n", database()->scalar(QStringLiteral("select count(*) from decyzja")).toLongLong());
    benchmark::RunSpecifiedBenchmarks();
    // The database is closed before peak memory is read and reported.
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
