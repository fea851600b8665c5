#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class TdaneDB;

// Work on one student that other subsystems supply: the recalculation of
// balance and interest, and the per-student steps of the unattended walk
// (recalculation, pending invoices). The shell and the tools call these
// without knowing who fills them; subsystems register in their
// register...() function, called once at start by the client and the CLI.
using StudentStep = std::function<void(TdaneDB& data, qint64 studentId)>;

void setRecalculateStudent(StudentStep step);
// Recalculates one student; does nothing when no subsystem supplied it.
void recalculateStudent(TdaneDB& data, qint64 studentId);

// A student a group step could not do, and why.
struct StudentFailure {
    qint64 studentId = 0;
    QString message;
    QString className;
};
// A step that does a whole group of students at once (the recalculation
// reads and stores a group with a few statements, where one student at a
// time would cost the statements again for each). It returns the students
// it could not do; it has done every other one.
using StudentGroupStep = std::function<std::vector<StudentFailure>(TdaneDB& data, const std::vector<qint64>& studentIds)>;

// One step of the unattended walk: either for each student alone or for a
// group at once.
struct BatchStep {
    StudentStep eachStudent;
    StudentGroupStep wholeGroup;
};
void addBatchStudentStep(StudentStep step);
void addBatchGroupStep(StudentGroupStep step);
const std::vector<BatchStep>& batchSteps();
