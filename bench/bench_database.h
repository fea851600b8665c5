#pragma once

#include <QDate>
#include <QString>
#include <memory>

class Database;
class QTemporaryDir;

// The demo registers the benchmarks run on, made by the demo generator as on
// one fixed day. Each is built once (about a minute for 50,000 students)
// into a cache folder named by the schema version and the demo's parameters,
// and every later run of every benchmark reuses it; `--help` never builds
// one. SOLVARENTA_BENCH_CACHE names the cache folder (default: the user's
// cache folder); SOLVARENTA_BENCH_HOME names a program folder of one's own
// holding solvarenta.db instead. A benchmark that writes to its register
// names a register of its own (`own`).
QString benchmarkHome(int students, int years, const QString& own = {});

// The register most benchmarks share: 50,000 students with six years of
// ledger, plus one student with ten years of ledger (status 1, so the walks
// over active students leave him out; the card steps onto him).
namespace BenchRegister {
constexpr int students = 50000;
constexpr int years = 6;
constexpr unsigned seed = 1;
// The day every register is made as on.
inline const QDate today{2026, 12, 14};
// Raise it when the demo generator or the student with ten years changes
// what is built: the cache then builds the registers anew.
constexpr int content = 2;

QString home();
QString databaseFile();
qint64 longHistoryStudent(Database& db);
}

// A copy of a cached register (`home` from benchmarkHome) in `folder`, for a
// benchmark that writes: made by SQLite itself, migrated, and the program
// folder pointed at it.
std::unique_ptr<Database> openWorkingCopy(const QString& home, const QTemporaryDir& folder);

// Peak resident memory of this process in MiB.
double peakMemoryMiB();
