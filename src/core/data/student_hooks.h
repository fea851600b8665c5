#pragma once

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

void addBatchStudentStep(StudentStep step);
const std::vector<StudentStep>& batchStudentSteps();
