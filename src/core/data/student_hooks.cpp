#include "core/data/student_hooks.h"

namespace {
StudentStep& recalculation()
{
    static StudentStep step;
    return step;
}

std::vector<StudentStep>& batchSteps()
{
    static std::vector<StudentStep> steps;
    return steps;
}
}

void setRecalculateStudent(StudentStep step)
{
    recalculation() = std::move(step);
}

void recalculateStudent(TdaneDB& data, qint64 studentId)
{
    if (recalculation())
        recalculation()(data, studentId);
}

void addBatchStudentStep(StudentStep step)
{
    batchSteps().push_back(std::move(step));
}

const std::vector<StudentStep>& batchStudentSteps()
{
    return batchSteps();
}
