/*
 * Walks every student with status 0 in ID order, in groups of at most groupSize_ students, running
 * each registered step over the group. A step that offers wholeGroup gets the group's ids at once
 * and reports its failures itself; otherwise eachStudent runs once for each id. Each failure is
 * written to the log file and errorLog, and the failed student is dropped from the ids before the
 * next step. run counts rows, processed and failed students and reports progress before each
 * group.
 */
#include "core/shell/batch_walk.h"

#include "core/data/data_module.h"
#include "core/util/log_file.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

std::vector<BatchWalk::Student> BatchWalk::students(TdaneDB& data)
{
    // The student list is read in key order; the walk follows it.
    std::vector<Student> list;
    Query q(data.adoc(), QStringLiteral("select ID, status from studenci order by ID"));
    q.exec();
    while (q.next())
        list.push_back({q.toInt64(QStringLiteral("ID")), q.toInt(QStringLiteral("status"), -1)});
    return list;
}

namespace {
StudentFailure failureOf(qint64 id)
{
    // Must be called only inside a catch block: the bare throw rethrows the exception being
    // handled so that its type can be told apart.
    try {
        throw;
    } catch (const DbError& e) {
        return {id, e.fullText(), QStringLiteral("DbError")};
    } catch (const std::exception& e) {
        // typeid(...).name() is implementation-defined, so the class name recorded may be mangled.
        return {id, QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())};
    } catch (...) {
        return {id, QStringLiteral("nieznany błąd"), QStringLiteral("unknown")};
    }
}
}

void BatchWalk::logFailure(const StudentFailure& failure)
{
    const QString text = QStringLiteral("Przeliczanie automatyczne, student ID=%1: %2").arg(failure.studentId).arg(failure.message);
    WriteLog(text);
    data_.saveErrorLog(text, failure.className);
}

int BatchWalk::runGroup(std::vector<qint64> ids, const std::function<void()>& pump)
{
    int failed = 0;
    for (const BatchStep& step : steps_) {
        std::vector<StudentFailure> failures;
        if (step.wholeGroup) {
            try {
                failures = step.wholeGroup(data_, ids);
            } catch (...) {
                // The step could not tell who failed: none of the group counts as done.
                const StudentFailure all = failureOf(0);
                for (qint64 id : ids)
                    failures.push_back({id, all.message, all.className});
            }
        } else {
            for (qint64 id : ids) {
                try {
                    step.eachStudent(data_, id);
                } catch (...) {
                    failures.push_back(failureOf(id));
                }
                if (pump)
                    pump();
            }
        }
        if (failures.empty())
            continue;
        // A set, so a student reported twice by one step is counted and removed once.
        std::unordered_set<qint64> out;
        for (const StudentFailure& f : failures) {
            logFailure(f);
            out.insert(f.studentId);
        }
        failed += int(out.size());
        // The student's remaining steps rest on the failed one.
        std::erase_if(ids, [&out](qint64 id) { return out.count(id) > 0; });
    }
    return failed;
}

BatchWalk::Outcome BatchWalk::run(const Progress& progress, const std::function<void()>& pump)
{
    Outcome outcome;
    const std::vector<Student> list = students(data_);
    outcome.rows = int(list.size());
    WriteLog(QStringLiteral("Przeliczanie automatyczne: początek (%1 studentów)").arg(outcome.rows));
    std::vector<qint64> group;
    for (int row = 0; row < outcome.rows;) {
        group.clear();
        int first = -1;
        // Inactive rows are skipped without counting toward the group, so a group may span more
        // rows than groupSize_: with 1000 and every other student inactive, one group covers about
        // 2000 rows.
        for (; row < outcome.rows && int(group.size()) < groupSize_; ++row) {
            const Student& s = list[size_t(row)];
            if (s.status != 0)
                continue;
            if (first < 0)
                first = row;
            group.push_back(s.id);
        }
        // Reached only when the remaining rows hold no active student.
        if (group.empty())
            break;
        // first is the zero-based row of the group's first active student, reported from 1.
        if (progress)
            progress(first + 1, outcome.rows);
        outcome.processed += int(group.size());
        outcome.failed += runGroup(group, pump);
        if (pump)
            pump();
    }
    WriteLog(QStringLiteral("Przeliczanie automatyczne: koniec (%1 przeliczonych, %2 z błędem)")
                 .arg(outcome.processed)
                 .arg(outcome.failed));
    return outcome;
}
