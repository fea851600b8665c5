#pragma once

#include "core/data/student_hooks.h"

#include <QString>
#include <functional>
#include <vector>

class TdaneDB;

// The unattended run over the register: every student with status 0, in the
// order of the student list, gets every registered batch step
// (recalculation, pending invoices, ...). A failure in one student is written
// to errorLog and the log file, and the walk goes on.
class BatchWalk {
public:
    struct Student {
        qint64 id;
        int status;
    };
    struct Outcome {
        int rows = 0;      // students in the list
        int processed = 0; // active students walked
        int failed = 0;    // of those, how many failed
    };
    // Row number (from 1) and row count before each active student.
    using Progress = std::function<void(int row, int rows)>;

    explicit BatchWalk(TdaneDB& data, std::vector<StudentStep> steps = batchStudentSteps())
        : data_(data), steps_(std::move(steps)) {}
    // `pump` runs between students, so a window stays responsive.
    Outcome run(const Progress& progress = {}, const std::function<void()>& pump = {});

    static std::vector<Student> students(TdaneDB& data);

private:
    TdaneDB& data_;
    std::vector<StudentStep> steps_;
};
