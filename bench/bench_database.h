#pragma once

#include <QDate>
#include <QString>

class Database;

// The register every benchmark runs on: the demo generator's 50,000 students
// with six years of ledger, made as on a fixed day, plus one student with
// ten years of ledger (the heaviest account a user steps onto). It is built
// once, about a minute, into a cache folder named by the schema version and
// the demo's parameters, and every later run of every benchmark reuses it.
// SOLVARENTA_BENCH_CACHE names the cache folder (default: the user's cache
// folder); SOLVARENTA_BENCH_HOME names a program folder of one's own holding
// solvarenta.db instead.
namespace BenchRegister {
constexpr int students = 50000;
constexpr int years = 6;
constexpr unsigned seed = 1;
// Raise it when the demo generator or the student with ten years changes
// what is built: the cache then builds the register anew.
constexpr int content = 1;
inline const QDate today{2026, 12, 14};

// Fixes the clock on `today` and returns the program folder holding the
// register's solvarenta.db, building it when the cache has none.
QString home();
QString databaseFile();
// The student with ten years of ledger.
qint64 longHistoryStudent(Database& db);
}

// Peak resident memory of this process in MiB.
double peakMemoryMiB();
