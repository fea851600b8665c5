#pragma once

#include <QString>
#include <memory>

class Database;

// The demo database the benchmarks run on: SOLVARENTA_BENCH_HOME names a
// program folder holding solvarenta.db; otherwise one is made once in the
// temporary folder with `students` students and kept for later runs. A
// benchmark that writes to its register names a folder of its own (`own`).
QString benchmarkHome(int students, int years, const QString& own = {});

// A copy of the demo database in `folder`, made by SQLite itself (no other
// descriptor of a live database file), opened at the latest schema with the
// program folder set to `folder`: for benchmarks that write.
std::unique_ptr<Database> openDemoCopy(int students, int years, const QString& folder);

// Peak resident memory of this process in MiB.
double peakMemoryMiB();
