/*
 * Builds, caches and opens the SQLite demo registers the benchmarks run on. benchmarkHome derives
 * a cache folder name from the schema version and every build parameter. On a miss it has build
 * fill a database in a per-process folder and then renames that folder into place. build pins
 * Clock to BenchRegister::today while generating, adds the ten-year student only for the shared
 * register's parameters, and restores the clock afterwards. openWorkingCopy copies a cached file
 * into a temporary folder and points the program folder at it, so benchmarks that write leave the
 * cache untouched.
 */
#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/demo/demo_data.h"
#include "core/util/program_folder.h"
#include "core/util/clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// This surname marks the ten-year student, and longHistoryStudent finds him by it.
const QString longHistoryName = QStringLiteral("Długowieczny");

// Ten years of monthly charges and irregular payments, a no-interest period
// and an interest payment.
void addLongHistory(Database& db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("insert into studenci (Nazwisko, Imie, status) values (:n, 'Jan', 1)"), {{QStringLiteral("n"), longHistoryName}});
    // Read inside the same transaction, so the largest ID is the row just inserted.
    const qint64 id = db.scalar(QStringLiteral("select max(ID) from studenci")).toLongLong();
    Query charge(db, QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) values (:s, :k, :z, :d, 0)"));
    Query payment(db, QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, DataZaplaty, Kwota, idtranszy) values (:s, :z, :d, :d, :k, 0)"));
    const QDate today = Clock::today();
    // One 850 charge per month, from ten years back up to today, which makes about 121 months.
    for (QDate d = today.addYears(-10); d <= today; d = d.addMonths(1)) {
        charge.bind({{QStringLiteral("s"), id}, {QStringLiteral("k"), Money::fromWhole(850)}, {QStringLiteral("z"), QStringLiteral("Czesne")}, {QStringLiteral("d"), d}}).exec();
        // Months 3, 6, 9 and 12 get no payment. Every other month pays 800, a day shifted by twice
        // the month number; for example, May pays 10 days after the due date.
        if (d.month() % 3 != 0)
            payment.bind({{QStringLiteral("s"), id}, {QStringLiteral("z"), QStringLiteral("Czesne")}, {QStringLiteral("d"), d.addDays(d.month() * 2)}, {QStringLiteral("k"), Money::fromWhole(800)}}).exec();
    }
    payment.bind({{QStringLiteral("s"), id}, {QStringLiteral("z"), QStringLiteral("Odsetki")}, {QStringLiteral("d"), today}, {QStringLiteral("k"), Money::fromWhole(120)}}).exec();
    // The no-interest period runs from five years to four years before today.
    db.exec(QStringLiteral("insert into nieodsetki (id, od, do) values (:s, :a, :b)"),
            {{QStringLiteral("s"), id}, {QStringLiteral("a"), today.addYears(-5)}, {QStringLiteral("b"), today.addYears(-4)}});
    tx.commit();
}

QString cacheFolder()
{
    // When SOLVARENTA_BENCH_CACHE is set, it replaces the user cache location.
    const QString given = qEnvironmentVariable("SOLVARENTA_BENCH_CACHE");
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/solvarenta-bench");
}

void build(const QString& file, int students, int years)
{
    // Made as on the fixed day whatever the benchmark's own clock says; the
    // benchmark's day is given back after.
    const QDate day = Clock::today();
    Clock::setToday(BenchRegister::today);
    {
        auto db = Database::openSqlite(file);
        migrateSchema(*db);
        DemoOptions options;
        options.students = students;
        options.years = years;
        options.seed = BenchRegister::seed;
        fillDemoData(*db, options);
        if (students == BenchRegister::students && years == BenchRegister::years)
            addLongHistory(*db);
    }
    Clock::setToday(day);
}
}

QString benchmarkHome(int students, int years, const QString& own)
{
    // A given folder is used as it is: it is never built or checked.
    const QString given = qEnvironmentVariable("SOLVARENTA_BENCH_HOME");
    if (!given.isEmpty())
        return QDir(given).absolutePath() + QLatin1Char('/');
    // Anything that changes what is built changes the name.
    const QString key = QStringLiteral("schema%1-students%2-years%3-seed%4-%5-content%6%7")
                            .arg(latestSchemaVersion())
                            .arg(students)
                            .arg(years)
                            .arg(BenchRegister::seed)
                            .arg(BenchRegister::today.toString(Qt::ISODate))
                            .arg(BenchRegister::content)
                            .arg(own.isEmpty() ? QString() : QLatin1Char('-') + own);
    // With own empty the key gets no suffix, and own "dispatch" appends "-dispatch", so a writing
    // benchmark's register never shares a folder with the shared one.
    const QString home = cacheFolder() + QLatin1Char('/') + key + QLatin1Char('/');
    if (QFileInfo::exists(home + QStringLiteral("solvarenta.db")))
        return home;

    // Built beside and renamed when whole: a run killed midway, or another
    // benchmark building at the same time, never leaves half a register.
    const QString building = cacheFolder() + QStringLiteral("/%1.building-%2/").arg(key).arg(getpid());
    // Clears anything a killed earlier run with the same process ID left behind.
    QDir(building).removeRecursively();
    QDir().mkpath(building);
    std::fprintf(stderr, "Building the benchmark register (%d students, %d years) into %s ...\n", students, years, qPrintable(home));
    QElapsedTimer timer;
    timer.start();
    build(building + QStringLiteral("solvarenta.db"), students, years);
    std::fprintf(stderr, "Built in %.1f s\n", double(timer.elapsed()) / 1000.0);
    // If the rename fails but the database exists at home, another run finished first and its
    // register is used.
    if (!QDir().rename(building, home)) {
        QDir(building).removeRecursively(); // another run finished first
        if (!QFileInfo::exists(home + QStringLiteral("solvarenta.db"))) {
            std::fprintf(stderr, "Cannot create %s\n", qPrintable(home));
            std::exit(1);
        }
    }
    return home;
}

QString BenchRegister::home()
{
    return benchmarkHome(students, years);
}

QString BenchRegister::databaseFile()
{
    return home() + QStringLiteral("solvarenta.db");
}

qint64 BenchRegister::longHistoryStudent(Database& db)
{
    return db.scalar(QStringLiteral("select max(ID) from studenci where Nazwisko= :n"), {{QStringLiteral("n"), longHistoryName}}).toLongLong();
}

std::unique_ptr<Database> openWorkingCopy(const QString& home, const QTemporaryDir& folder)
{
    const QString file = folder.path() + QStringLiteral("/solvarenta.db");
    {
        // A consistent copy made by SQLite itself: no other descriptor of a live database file.
        auto source = Database::openSqlite(home + QStringLiteral("solvarenta.db"), false);
        // VACUUM INTO writes the copy through SQLite's own connection, into a freshly created
        // temporary folder.
        source->exec(QStringLiteral("vacuum into :f"), {{QStringLiteral("f"), file}});
    }
    setProgramFolder(folder.path());
    auto db = Database::openSqlite(file, false);
    // The copy is migrated so it matches the current schema before the benchmark uses it.
    migrateSchema(*db);
    return db;
}

double peakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kibibytes, so dividing by 1024 gives MiB.
    return double(usage.ru_maxrss) / 1024.0;
}
