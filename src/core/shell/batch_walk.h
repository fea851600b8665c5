#pragma once

#include "core/data/student_hooks.h"

#include <QString>
#include <functional>
#include <vector>

class TdaneDB;

// The unattended run over the register: every student with status 0, in the
// order of the student list, gets every registered batch step
// (recalculation, pending invoices, ...). The students are taken in groups,
// so that a step that can do a group at once (the recalculation) does;
// steps for one student still run for each student alone. A failure in one
// student is written to errorLog and the log file, his remaining steps are
// skipped, and the walk goes on.
class BatchWalk {
public:
    // As the recalculation's groups: one commit each, and a window pumped
    // between them stays responsive.
    static constexpr int GroupSize = 1000;

    struct Student {
        qint64 id;
        int status;
    };
    struct Outcome {
        int rows = 0;      // students in the list
        int processed = 0; // active students walked
        int failed = 0;    // of those, how many failed
    };
    // Row number (from 1) of the first student of each group, and the row count.
    using Progress = std::function<void(int row, int rows)>;

    explicit BatchWalk(TdaneDB& data, std::vector<BatchStep> steps = batchSteps(), int groupSize = GroupSize)
        : data_(data), steps_(std::move(steps)), groupSize_(groupSize) {}
    // `pump` runs between groups and after each student's own step, so a
    // window stays responsive.
    Outcome run(const Progress& progress = {}, const std::function<void()>& pump = {});

    static std::vector<Student> students(TdaneDB& data);

private:
    // Runs the steps over one group; returns how many of its students failed.
    int runGroup(std::vector<qint64> ids, const std::function<void()>& pump);
    void logFailure(const StudentFailure& failure);

    TdaneDB& data_;
    std::vector<BatchStep> steps_;
    int groupSize_;
};
