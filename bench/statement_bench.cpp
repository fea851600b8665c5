// Reading a bank statement of 5,000 transfer lines on the demo register
// (50,000 students over nine years): the analysis that finds each line's
// student and proposes its charges, beside reading and splitting the same
// file alone, and the same transfers written as MT940 and camt.053.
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
#include "core/statements/statement_format.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
// The working copy shared by all analysis benchmarks; main opens it, writes the statements from it
// and resets it after the runs.
std::unique_ptr<Database>& database()
{
    static std::unique_ptr<Database> db;
    return db;
}

// Where main writes the CSV statement; readStatement and BM_Analyse read it from here.
QString& statementPath()
{
    static QString path;
    return path;
}

// The same statement as MT940 (index 1) and camt.053 (index 2); 0 is the CSV.
QStringList& layoutPaths()
{
    static QStringList paths;
    return paths;
}

// Collects the same transfers in MT940 and camt.053 while makeStatement writes the CSV; main
// appends each layout's closing part once every entry is in. n numbers the entries for their B<n>
// references.
struct Layouts {
    QString mt940 = QStringLiteral(":20:BENCH\r\n:25:/PL27114020040000300201355387\r\n:28C:1/1\r\n:60F:C260101PLN0,00\r\n");
    QString camt = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                                  "<BkToCstmrStmt><Stmt>");
    int n = 0;

    // date must be YYYY-MM-DD: "2026-03-07" gives the MT940 value date 260307 and entry date 0307,
    // while camt keeps it whole. The amount "350.50" becomes "350,50" in MT940 only. An empty
    // virtualAccount drops the ~63 field and the CdtrAcct element.
    void add(const QString& date, const QString& names, const QString& address, const QString& virtualAccount, const QString& title, const QString& amount)
    {
        const QString sender = QStringLiteral("11112222333344445555666677");
        // The grouped account loses its spaces before it goes into either layout.
        const QString account = QString(virtualAccount).remove(QLatin1Char(' '));
        ++n;
        mt940 += QStringLiteral(":61:%1%2C%3N240NONREF//B%4\r\n:86:240~20%5~32%6~38%7~62%8%9\r\n")
                     .arg(date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2), date.mid(5, 2) + date.mid(8, 2), QString(amount).replace(QLatin1Char('.'), QLatin1Char(',')))
                     .arg(n)
                     .arg(title, names, sender, address, account.isEmpty() ? QString() : QStringLiteral("~63PL") + account);
        camt += QStringLiteral("<Ntry><Amt Ccy=\"PLN\">%1</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%2</Dt></BookgDt><NtryDtls><TxDtls>"
                               "<Refs><AcctSvcrRef>B%3</AcctSvcrRef></Refs><RltdPties><Dbtr><Nm>%4</Nm><PstlAdr><AdrLine>%5</AdrLine></PstlAdr></Dbtr>"
                               "<DbtrAcct><Id><IBAN>PL%6</IBAN></Id></DbtrAcct>%7</RltdPties><RmtInf><Ustrd>%8</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n")
                    .arg(amount, date)
                    .arg(n)
                    .arg(names, address, sender,
                         account.isEmpty() ? QString() : QStringLiteral("<CdtrAcct><Id><IBAN>PL%1</IBAN></Id></CdtrAcct>").arg(account), title);
    }
};

// Random students as the bank reports them: most by virtual account (both
// labels), some by name alone, some nobody the register knows.
QByteArray makeStatement(Database& db, int lines, Layouts& layouts)
{
    // A fixed seed writes the same statement for the same register on every run; the order of the
    // random() calls below is part of that, so reordering them changes the statement.
    std::mt19937 random(11);
    const QString prefix = QStringLiteral("123400060001");
    // Student IDs are drawn uniformly from 1 to the highest ID.
    const qint64 top = db.scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    const char* amounts[] = {"500.00", "700.00", "1200.00", "350.50", "2400.00"};
    QString text = QStringLiteral("Data operacji,Data waluty,Opis,Waluta,Kwota\n");
    for (int i = 0; i < lines; ++i) {
        const qint64 id = std::uniform_int_distribution<qint64>(1, top)(random);
        Query q(db, QStringLiteral("select Imie, Nazwisko, NumerAlbumu, kadd from studenci where ID= :id"));
        q.bind(QStringLiteral("id"), id).exec();
        q.next();
        // The student's virtual account, built from kadd and NumerAlbumu with the fixed prefix and
        // grouped as the bank prints it.
        const QString account = GrupujRachunek(NumerWirtualny(virtualNumberPart(q.toInt(QStringLiteral("kadd")), q.text(QStringLiteral("NumerAlbumu"))), prefix));
        const QString names = q.text(QStringLiteral("Imie")).toUpper() + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko")).toUpper();
        // kind runs 0 to 19: 0–11 carry the account after "Na rachunek wirtualny" (12 in 20),
        // 12–14 after "Rachunek wirtualny" (3), 15–16 are an unknown payer with no account (2),
        // and 17–19 keep name and address with no account (3).
        const int kind = int(random() % 20);
        QString wiersz1 = QStringLiteral("11112222333344445555666677 ") + names + QStringLiteral(" UL. DŁUGA 5 00-001 WARSZAWA");
        if (kind < 12)
            wiersz1 += QStringLiteral(" Na rachunek wirtualny: ") + account;
        else if (kind < 15)
            wiersz1 += QStringLiteral(" Rachunek wirtualny: ") + account;
        else if (kind < 17)
            wiersz1 = QStringLiteral("11112222333344445555666677 JAN NIEZNANY UL. KRÓTKA 1");
        // The month is 1 + i % 11 and the day 1 + i % 28, so every date is valid and December
        // never occurs; i = 30 gives 2026-09-03.
        const QString date = QStringLiteral("2026-%1-%2").arg(1 + i % 11, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        const bool unknown = kind >= 15 && kind < 17;
        const QString amount = QString::fromLatin1(amounts[random() % 5]);
        layouts.add(date, unknown ? QStringLiteral("JAN NIEZNANY") : names, unknown ? QStringLiteral("UL. KRÓTKA 1") : QStringLiteral("UL. DŁUGA 5 00-001 WARSZAWA"),
                    kind < 15 ? account : QString(), QStringLiteral("Czesne %1").arg(i), amount);
        // The CSV line repeats the date in both date columns and joins the description's parts
        // with |, in quotes, before currency and amount.
        text += QStringLiteral("%1,%1,\"Przelew na rachunek|%2|Czesne %3|\",PLN,%4\n").arg(date, wiersz1, QString::number(i), amount);
    }
    return text.toUtf8();
}

// The file is read anew on each call, so BM_ReadAndSplit times reading it from disk as well.
QByteArray readStatement()
{
    QFile file(statementPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// No database is used here: decoding, splitting, keeping transfer lines, parsing them and
// extracting the payer reference; lines counts the transfer lines kept.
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
    // Argument 1 asks for a trial run; Arg(1) is registered before Arg(0), so the trial run comes
    // first.
    const bool dryRun = state.range(0) == 1;
    StatementAnalysis analysis(*database(), QStringLiteral("bench"));
    int matched = 0, proposed = 0;
    for (auto _ : state) {
        // The second option is dryRun; the progress callback does nothing.
        const StatementLoad load = analysis.Wczytaj(statementPath(), {true, dryRun, [](int, int) {}});
        if (load.outcome != StatementLoad::Outcome::Loaded)
            state.SkipWithError(load.message.toStdString().c_str());
        matched = proposed = 0;
        for (const TADane& l : load.lines) {
            // matched counts lines with a student found, proposed those with at least one charge
            // proposed.
            matched += l.idstudenta > 0;
            proposed += !l.ido.isEmpty();
        }
    }
    state.counters["matched"] = matched;
    state.counters["proposed"] = proposed;
}

// Each layout analysed on a trial run: the readers' cost beside the CSV's.
void BM_AnalyseLayout(benchmark::State& state)
{
    StatementAnalysis analysis(*database(), QStringLiteral("bench"));
    // Index 0 is the CSV, 1 MT940, 2 camt.053, as main fills layoutPaths.
    const QString path = layoutPaths().value(int(state.range(0)));
    int matched = 0, suggested = 0;
    for (auto _ : state) {
        // Every layout is analysed as a trial run.
        const StatementLoad load = analysis.Wczytaj(path, {true, true, [](int, int) {}});
        if (load.outcome != StatementLoad::Outcome::Loaded)
            state.SkipWithError(load.message.toStdString().c_str());
        matched = suggested = 0;
        for (const TADane& l : load.lines) {
            matched += l.idstudenta > 0;
            // suggested counts lines that came back with a suggestion.
            suggested += l.sugestia.has_value();
        }
    }
    state.counters["matched"] = matched;
    state.counters["suggested"] = suggested;
}

// Reading each layout into transfer lines alone.
void BM_ReadLayout(benchmark::State& state)
{
    // The file is read and decoded once outside the loop, so only readStatementRecords with format
    // detection is timed.
    QFile file(layoutPaths().value(int(state.range(0))));
    file.open(QIODevice::ReadOnly);
    const QString text = decodeStatementFile(file.readAll()).text;
    qsizetype lines = 0;
    for (auto _ : state)
        lines = readStatementRecords(text, StatementFormat::Detect).lines.size();
    state.counters["lines"] = double(lines);
}

}

BENCHMARK(BM_ReadLayout)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLayout)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analyse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv); // before the register: --help builds nothing
    int students = 50000;
    // Scanned after Initialize, which leaves unknown flags such as --students in argv; a value
    // that is not a number, or is below 1, becomes 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--students")
            students = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir copy;
    // The demo register always covers nine years; only its student count follows --students.
    database() = openWorkingCopy(benchmarkHome(students, 9), copy);
    statementPath() = copy.path() + QStringLiteral("/wyciag.csv");
    Layouts layouts;
    {
        QFile out(statementPath());
        out.open(QIODevice::WriteOnly);
        out.write(makeStatement(*database(), 5000, layouts));
    }
    // The closing balance and the document ends go in only after makeStatement has added all 5,000
    // entries.
    layouts.mt940 += QStringLiteral(":62F:C261231PLN0,00\r\n");
    layouts.camt += QStringLiteral("</Stmt></BkToCstmrStmt></Document>\n");
    layoutPaths() = {statementPath(), copy.path() + QStringLiteral("/wyciag.sta"), copy.path() + QStringLiteral("/wyciag.xml")};
    // Writes the MT940 and camt.053 texts to the two paths just listed.
    for (const auto& [path, text] : {std::pair(layoutPaths()[1], &layouts.mt940), std::pair(layoutPaths()[2], &layouts.camt)}) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text->toUtf8());
    }
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    fprintf(stderr, "peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
