#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class TdaneDB;
class SharedDataset;

// The student every page works on. The shared list `ds_studenci` holds that
// one student's row (all columns, read without locks), so whatever binds to
// the list sees the current student; moving asks the database for the
// neighbouring key instead of reading the register whole, so a register of
// any size costs one indexed read per move. Order is the key order.
//
// Pages follow `changed` (another student became current) and `refreshed`
// (the same student's row was read again, e.g. after a recalculation).
class CurrentStudent : public QObject {
    Q_OBJECT
public:
    // Creates `ds_studenci` in the module and stands on the first student.
    explicit CurrentStudent(TdaneDB& data);

    // The module's current student; nullptr before the start-up step made it.
    static CurrentStudent* of(const TdaneDB& data);

    TdaneDB& data() const { return data_; }
    qint64 id() const { return id_; }
    bool isEmpty() const { return id_ < 0; }
    // A column of the current row (invalid when there is no student).
    QVariant value(const QString& column) const;
    SharedDataset& dataset() { return *dataset_; }

    // Makes the student with that key current; false (and nothing changes)
    // when there is none. A student added by another user since the start is
    // found like any other.
    bool locate(qint64 id);
    // The first student (in key order) whose number equals the text exactly.
    bool locateAlbum(const QString& numerAlbumu);

    bool first();
    bool prior();
    bool next();
    bool last();
    bool isFirst() const { return atFirst_; }
    bool isLast() const { return atLast_; }

    enum class Move { First, Prior, Next, Last };
    // The card's record navigation: move, recalculate the student's balance
    // and interest, and read the row again. False when there was nowhere to go.
    bool navigate(Move move);

    // Reads the current row again.
    void refresh();

Q_SIGNALS:
    void changed(qint64 id);
    void refreshed();

private:
    bool moveTo(const QVariant& id);
    QVariant neighbour(const QString& condition, const QString& order);

    TdaneDB& data_;
    SharedDataset* dataset_;
    qint64 id_ = -1;
    bool atFirst_ = true;
    bool atLast_ = true;
};
