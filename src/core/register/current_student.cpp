/*
 * Tracks the current student by key alone and reopens the shared ds_studenci query on that key, so
 * every page bound to it sees one row. All movement goes through moveTo. first, last, locate and
 * locateAlbum ask the database for a key; prior and next ask neighbour for the adjacent one.
 * moveTo opens the row, updates the first and last flags and emits changed. refresh re-reads the
 * same key; if the row has vanished, it moves to the next higher key or the last one.
 */
#include "core/register/current_student.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"

CurrentStudent::CurrentStudent(TdaneDB& data) : QObject(&data), data_(data)
{
    const Dialect& d = data.adoc().dialect();
    dataset_ = &data.addDataset(QStringLiteral("ds_studenci"),
                                QStringLiteral("select * from studenci") + d.noLock() + QStringLiteral(" where ID= :id"));
    first();
}

CurrentStudent* CurrentStudent::of(const TdaneDB& data)
{
    // Found as a direct child because the constructor passes the module as QObject parent.
    return data.findChild<CurrentStudent*>(QString(), Qt::FindDirectChildrenOnly);
}

QVariant CurrentStudent::value(const QString& column) const
{
    return dataset_->value(column);
}

QVariant CurrentStudent::neighbour(const QString& condition, const QString& order)
{
    const Dialect& d = data_.adoc().dialect();
    const QString sql = QStringLiteral("select ") + d.top(1) + QStringLiteral("ID from studenci") + d.noLock() + condition
        + QStringLiteral(" order by ID ") + order + d.limit(1);
    // The only bound value is the current key. moveTo and the first/last flags treat an invalid
    // result as "no neighbour".
    return data_.adoc().scalar(sql, {{QStringLiteral("id"), id_}});
}

bool CurrentStudent::moveTo(const QVariant& id)
{
    // A null result, such as min(ID) over an empty table, also refuses the move.
    if (!id.isValid() || id.isNull())
        return false;
    const qint64 key = id.toLongLong();
    // Moving to the current key only re-reads the row: refresh emits refreshed, not changed, and
    // the flags stay as they were.
    if (key == id_) {
        refresh();
        return true;
    }
    dataset_->setParam(QStringLiteral("id"), key);
    dataset_->open();
    if (dataset_->isEmpty()) {
        // Gone since it was found: stay where we were.
        dataset_->setParam(QStringLiteral("id"), id_);
        dataset_->open();
        return false;
    }
    id_ = key;
    // Two extra one-row reads per move keep isFirst and isLast exact, even when other users add or
    // delete students.
    atFirst_ = !neighbour(QStringLiteral(" where ID < :id"), QStringLiteral("desc")).isValid();
    atLast_ = !neighbour(QStringLiteral(" where ID > :id"), QStringLiteral("asc")).isValid();
    Q_EMIT changed(id_);
    return true;
}

bool CurrentStudent::locate(qint64 id)
{
    // moveTo reads the row itself and stays put when there is none.
    return moveTo(id);
}

bool CurrentStudent::locateAlbum(const QString& numerAlbumu)
{
    const Dialect& d = data_.adoc().dialect();
    return moveTo(data_.adoc().scalar(QStringLiteral("select ") + d.top(1) + QStringLiteral("ID from studenci") + d.noLock()
                                          + QStringLiteral(" where NumerAlbumu= :nr order by ID") + d.limit(1),
                                      {{QStringLiteral("nr"), numerAlbumu}}));
}

bool CurrentStudent::first()
{
    return moveTo(data_.adoc().scalar(QStringLiteral("select min(ID) from studenci") + data_.adoc().dialect().noLock()));
}

bool CurrentStudent::last()
{
    return moveTo(data_.adoc().scalar(QStringLiteral("select max(ID) from studenci") + data_.adoc().dialect().noLock()));
}

bool CurrentStudent::prior()
{
    return moveTo(neighbour(QStringLiteral(" where ID < :id"), QStringLiteral("desc")));
}

bool CurrentStudent::next()
{
    return moveTo(neighbour(QStringLiteral(" where ID > :id"), QStringLiteral("asc")));
}

bool CurrentStudent::navigate(Move move)
{
    bool moved = false;
    switch (move) {
    case Move::First:
        moved = first();
        break;
    case Move::Prior:
        moved = prior();
        break;
    case Move::Next:
        moved = next();
        break;
    case Move::Last:
        moved = last();
        break;
    }
    // Runs even when the move failed, for whoever is still current. refresh then emits refreshed,
    // so pages show the recalculated row.
    if (!isEmpty()) {
        recalculateStudent(data_, id_);
        refresh();
    }
    return moved;
}

void CurrentStudent::refresh()
{
    dataset_->setParam(QStringLiteral("id"), id_);
    dataset_->open();
    // The id_ >= 0 test stops an empty register from searching for a replacement that cannot
    // exist.
    if (dataset_->isEmpty() && id_ >= 0) {
        // Deleted by someone else: the next student takes its place.
        const qint64 gone = id_;
        // Cleared first so moveTo cannot mistake a key for the current one and fall back into
        // refresh.
        id_ = -1;
        // Falls back to the last student when none has a higher key. When both fail the register
        // is empty: isEmpty() is true and changed(-1) tells pages.
        if (!moveTo(data_.adoc().scalar(QStringLiteral("select min(ID) from studenci") + data_.adoc().dialect().noLock()
                                            + QStringLiteral(" where ID > :g"),
                                        {{QStringLiteral("g"), gone}}))
            && !last())
            Q_EMIT changed(-1);
        return;
    }
    Q_EMIT refreshed();
}
