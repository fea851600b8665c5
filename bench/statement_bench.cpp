// Reading a bank statement of 5,000 transfer lines on the demo register
// (50,000 students over nine years): the analysis that finds each line's
// student and proposes its charges, beside reading and splitting the same
// file alone.
//
//   build/bench/statement_bench [--students N] [--benchmark_filter=...]
// The analysis runs on a copy of the demo database in a temporary folder.
// --students: the register's size (default 50,000); 200,000 shows how the
// analysis grows with the register, but its register takes long to build
// the first time, so no routine run asks for it.

#include "bench_database.h"

#include "core/accounts/account_numbers.h"
#include "core/data/database.h"
#include "core/data/migrations/migrations.h"
#include "core/data/schema.h"
#include "core/statements/payer_reference.h"
#include "core/statements/statement_analysis.h"
#include "core/statements/statement_file.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

QString& statementPath()
{
    static QString path;
    return path;
}

// Random students as the bank reports them: most by virtual account (both
// labels), some by name alone, some nobody the register knows.
QByteArray makeStatement(Database& db, int lines)
{
    std::mt19937 random(11);
    const QString prefix = QStringLiteral("123400060001");
    const qint64 top = db.scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    const char* amounts[] = {"500.00", "700.00", "1200.00", "350.50", "2400.00"};
    QString text = QStringLiteral("Data operacji,Data waluty,Opis,Waluta,Kwota\n");
    for (int i = 0; i < lines; ++i) {
        const qint64 id = std::uniform_int_distribution<qint64>(1, top)(random);
        Query q(db, QStringLiteral("select Imie, Nazwisko, NumerAlbumu, kadd from studenci where ID= :id"));
        q.bind(QStringLiteral("id"), id).exec();
        q.next();
        const QString account = GrupujRachunek(NumerWirtualny(virtualNumberPart(q.toInt(QStringLiteral("kadd")), q.text(QStringLiteral("NumerAlbumu"))), prefix));
        const QString names = q.text(QStringLiteral("Imie")).toUpper() + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko")).toUpper();
        const int kind = int(random() % 20);
        QString wiersz1 = QStringLiteral("11112222333344445555666677 ") + names + QStringLiteral(" UL. DŁUGA 5 00-001 WARSZAWA");
        if (kind < 12)
            wiersz1 += QStringLiteral(" Na rachunek wirtualny: ") + account;
        else if (kind < 15)
            wiersz1 += QStringLiteral(" Rachunek wirtualny: ") + account;
        else if (kind < 17)
            wiersz1 = QStringLiteral("11112222333344445555666677 JAN NIEZNANY UL. KRÓTKA 1");
        const QString date = QStringLiteral("2026-%1-%2").arg(1 + i % 11, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        text += QStringLiteral("%1,%1,\"Przelew na rachunek|%2|Czesne %3|\",PLN,%4\n").arg(date, wiersz1, QString::number(i), QString::fromLatin1(amounts[random() % 5]));
    }
    return text.toUtf8();
}

QByteArray readStatement()
{
    QFile file(statementPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_ReadAndSplit(benchmark::State& state)
{
    qint64 read = 0;
    for (auto _ : state) {
        const StatementText text = decodeStatementFile(readStatement());
        read = 0;
        for (const QString& line : statementLines(text.text)) {
            if (!isTransferLine(line))
                continue;
            const TransferLine t = parseTransferLine(line);
            benchmark::DoNotOptimize(payerReference(t.wiersz1, t.wiersz2, true));
            ++read;
        }
    }
    state.counters["lines"] = double(read);
}

void BM_Analyse(benchmark::State& state)
{
    const bool dryRun = state.range(0) == 1;
    StatementAnalysis analysis(*database(), QStringLiteral("bench"));
    int matched = 0, proposed = 0;
    for (auto _ : state) {
        const StatementLoad load = analysis.Wczytaj(statementPath(), {true, dryRun, [](int, int) {}});
        if (load.outcome != StatementLoad::Outcome::Loaded)
            state.SkipWithError(load.message.toStdString().c_str());
        matched = proposed = 0;
        for (const TADane& l : load.lines) {
            matched += l.idstudenta > 0;
            proposed += !l.ido.isEmpty();
        }
    }
    state.counters["matched"] = matched;
    state.counters["proposed"] = proposed;
}
}

BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analyse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    int students = 50000;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--students")
            students = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir copy;
    database() = openWorkingCopy(benchmarkHome(students, 9), copy);
    statementPath() = copy.path() + QStringLiteral("/wyciag.csv");
    {
        QFile out(statementPath());
        out.open(QIODevice::WriteOnly);
        out.write(makeStatement(*database(), 5000));
    }
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
