// Posting a reviewed statement of 1,000 matched lines on the demo register
// (50,000 students over nine years): per line one transaction with its
// numbered invoice (an interest note where interest is settled) and settled
// charges, then the recalculation of every student touched.
//
//   build/bench/statement_posting_bench
// The posting runs on a copy of the demo database in a temporary folder;
// each iteration posts lines of students not posted before.

#include "bench_database.h"

#include "core/data/database.h"
#include "core/statements/statement_posting.h"
#include "core/util/clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

constexpr int lineCount = 1000;

// Students with unpaid tuition, each line settling the student's earliest
// unpaid charge and, for every fourth, an unpaid interest charge added for it.
QList<TADane> makeLines(Database& db, qint64 fromStudent, const QDate& day)
{
    QList<TADane> lines;
    Query q(db, QStringLiteral("select o.IDStudenta, min(o.IDObciazenia) as ido from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                               "where o.IDStudenta> :s and coalesce(o.Zaplacone,0)=0 and coalesce(s.rozliczone,0)=0 and o.ZaCo not like '%Odsetki%' "
                               "and coalesce(o.idtranszy,0)=0 and coalesce(o.lcid,1045) in (0, 1045) group by o.IDStudenta order by o.IDStudenta"));
    q.bind(QStringLiteral("s"), fromStudent).exec();
    while (q.next() && lines.size() < lineCount) {
        TADane l;
        l.idstudenta = q.toInt64(QStringLiteral("IDStudenta"));
        l.ido << q.toInt64(QStringLiteral("ido"));
        l.dokogo = QStringLiteral("Student %1").arg(l.idstudenta);
        l.zaco = QStringLiteral("Czesne");
        l.data = day;
        l.Data = day.toString(Qt::ISODate);
        lines << l;
    }
    for (int i = 0; i < lines.size(); ++i) {
        TADane& l = lines[i];
        l.kwota = db.dialect().moneyFromDb(db.scalar(QStringLiteral("select Kwota from obciazenia where IDObciazenia= :o"),
                                                     {{QStringLiteral("o"), l.ido.first()}}))
                      .value_or(Money());
        if (i % 4 == 0) {
            Query add(db, db.dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, "
                                                                   "idtranszy, lcid) values (:s, :k, 'Odsetki', :d, 1, 0, 0, 0, 1045)"),
                                                    QStringLiteral("IDObciazenia")));
            add.bind({{QStringLiteral("s"), l.idstudenta}, {QStringLiteral("k"), Money::fromWhole(12)}, {QStringLiteral("d"), day}}).exec();
            l.ido << add.insertedKey();
            l.kwota += Money::fromWhole(12);
        }
    }
    return lines;
}

void BM_PostStatement(benchmark::State& state)
{
    Database& db = *database();
    const QDate day = Clock::today();
    qint64 from = 0;
    int posted = 0, postedInAll = 0;
    double msInAll = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<TADane> lines = makeLines(db, from, day);
        if (lines.size() < lineCount) {
            state.SkipWithError("too few students with unpaid charges");
            break;
        }
        from = lines.last().idstudenta;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const PostingResult r = StatementPosting(db, QStringLiteral("bench")).post(lines, day);
        msInAll += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        posted = int(r.posted.size());
        postedInAll += posted;
        if (!r.complete())
            state.SkipWithError(r.summary().left(300).toStdString().c_str());
    }
    state.counters["lines"] = posted;
    state.counters["per_line_ms"] = postedInAll > 0 ? msInAll / postedInAll : 0;
}
}

BENCHMARK(BM_PostStatement)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    QTemporaryDir copy;
    database() = openWorkingCopy(benchmarkHome(50000, 9), copy);
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
