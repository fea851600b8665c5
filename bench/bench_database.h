#pragma once

#include <QString>

// The demo database the benchmarks run on: SOLVARENTA_BENCH_HOME names a
// program folder holding solvarenta.db; otherwise one is made once in the
// temporary folder with `students` students and kept for later runs. A
// benchmark that writes to its register names a folder of its own (`own`).
QString benchmarkHome(int students, int years, const QString& own = {});

// Peak resident memory of this process in MiB.
double peakMemoryMiB();
