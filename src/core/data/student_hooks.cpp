/*
 * Holds the recalculation hook and the batch step list in function-local statics created on first
 * use, so registration at start does not depend on global initialisation order.
 */
#include "core/data/student_hooks.h"

namespace {
StudentStep& recalculation()
{
    static StudentStep step;
    return step;
}

std::vector<BatchStep>& registeredSteps()
{
    static std::vector<BatchStep> steps;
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
    // Each entry fills exactly one of its two members; the other stays empty.
    registeredSteps().push_back({std::move(step), {}});
}

void addBatchGroupStep(StudentGroupStep step)
{
    registeredSteps().push_back({{}, std::move(step)});
}

const std::vector<BatchStep>& batchSteps()
{
    return registeredSteps();
}
