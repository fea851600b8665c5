/*
 * Wraps the history writers so callers need only the data module. The student defaults to the
 * current one, or -1 when there is none, and the user comes from the module. After writing, each
 * re-reads its card list, ds_historia or ds_his, but only if that list is already open.
 */
#include "core/register/history.h"

#include "core/data/data_module.h"
#include "core/data/database.h"
#include "core/register/current_student.h"

void DodajHis(TdaneDB& data, const QString& zdarzenie, std::optional<qint64> studentId)
{
    qint64 id = -1;
    if (studentId) {
        id = *studentId;
    } else if (const CurrentStudent* current = CurrentStudent::of(data)) {
        id = current->id();
    }
    DodajHis(data.adoc(), data.who(), zdarzenie, id);
    try {
        if (SharedDataset* list = data.dataset(QStringLiteral("ds_historia")); list && list->isOpen())
            list->open();
    } catch (const DbError& e) {
        data.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
}

void Historia(TdaneDB& data, const QString& co, const QString& powod)
{
    const CurrentStudent* current = CurrentStudent::of(data);
    Historia(data.adoc(), data.who(), current ? current->id() : -1, co, powod);
    if (SharedDataset* list = data.dataset(QStringLiteral("ds_his")); list && list->isOpen())
        list->open();
}
