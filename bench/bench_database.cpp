#include "bench_database.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/demo/demo_data.h"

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
