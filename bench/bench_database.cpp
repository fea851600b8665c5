#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/demo/demo_data.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <sys/resource.h>

QString benchmarkHome(int students, int years, const QString& own)
{
    const QString given = qEnvironmentVariable("SOLVARENTA_BENCH_HOME");
    if (!given.isEmpty())
        return given;
    const QString home = QDir::tempPath() + QStringLiteral("/solvarenta-bench-%1%2-%3/")
                             .arg(own.isEmpty() ? QString() : own + QLatin1Char('-'))
                             .arg(students)
                             .arg(years);
    if (!QFileInfo::exists(home + QStringLiteral("solvarenta.db"))) {
        QDir().mkpath(home);
        auto db = Database::openSqlite(home + QStringLiteral("solvarenta.db"));
        migrateSchema(*db);
        DemoOptions options;
        options.students = students;
        options.years = years;
        fillDemoData(*db, options);
    }
    return home;
}

double peakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<Database> openDemoCopy(int students, int years, const QString& folder)
{
    const QString demo = benchmarkHome(students, years) + QStringLiteral("solvarenta.db");
    const QString file = folder + QStringLiteral("/solvarenta.db");
    {
        auto source = Database::openSqlite(demo, false);
        source->exec(QStringLiteral("vacuum into :f"), {{QStringLiteral("f"), file}});
    }
    setProgramFolder(folder);
    auto db = Database::openSqlite(file, false);
    migrateSchema(*db);
    return db;
}
