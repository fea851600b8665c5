#include "core/shell/batch_walk.h"

#include "core/data/data_module.h"
#include "core/util/log_file.h"

#include <typeinfo>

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

BatchWalk::Outcome BatchWalk::run(const Progress& progress, const std::function<void()>& pump)
{
    Outcome outcome;
    const std::vector<Student> list = students(data_);
    outcome.rows = int(list.size());
    WriteLog(QStringLiteral("Przeliczanie automatyczne: początek (%1 studentów)").arg(outcome.rows));
    for (int row = 0; row < outcome.rows; ++row) {
        const Student& s = list[size_t(row)];
        if (s.status != 0)
            continue;
        if (progress)
            progress(row + 1, outcome.rows);
        ++outcome.processed;
        for (const StudentStep& step : steps_) {
            QString message;
            QString className;
            try {
                step(data_, s.id);
                continue;
            } catch (const DbError& e) {
                message = e.fullText();
                className = QStringLiteral("DbError");
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
                className = QString::fromLatin1(typeid(e).name());
            } catch (...) {
                message = QStringLiteral("nieznany błąd");
                className = QStringLiteral("unknown");
            }
            const QString text = QStringLiteral("Przeliczanie automatyczne, student ID=%1: %2").arg(s.id).arg(message);
            WriteLog(text);
            data_.saveErrorLog(text, className);
            ++outcome.failed;
            break; // the student's remaining steps rest on the failed one
        }
        if (pump)
            pump();
    }
    WriteLog(QStringLiteral("Przeliczanie automatyczne: koniec (%1 przeliczonych, %2 z błędem)")
                 .arg(outcome.processed)
                 .arg(outcome.failed));
    return outcome;
}
