#pragma once

#include "core/statements/statement_line.h"
#include "core/statements/waiting_room.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class StudyNames;

// What the review of a loaded statement shows and changes on its lines,
// before anything is posted: the detail lines of a line, its entry after an
// assignment, and the student the assignment dialog works on.

// The three detail entries of a line: who and for what, the sender, the title.
QStringList detailEntries(const TADane& line);
// The entry of a line sent to the waiting room.
QString waitingRoomEntry();
// The entry of a line assigned by hand.
QString assignedEntry(const TADane& line);

// The student of the assignment dialog.
struct AssignmentStudent {
    qint64 id = 0;
    QString imie, nazwisko, album;
    QString plan;  // the plan's name
    QString dataE; // "dd mmmm yyyy", empty when not set
    bool rozliczone = false;
    int lcid = 1045;

    // "Jan Kowalski (12345)".
    QString caption() const;
};
// Reads the student; none when there is no such student. Throws DbError.
std::optional<AssignmentStudent> assignmentStudent(Database& db, const StudyNames& names, qint64 id);

struct ChosenCharge {
    qint64 id = 0;
    QString zaco;
    Money kwota;
};
// The line becomes the student's money for the chosen charges: the amount
// is their sum, the title leaves out the interest charges (titled exactly
// "Odsetki"), and the entry is rebuilt.
void assignLine(TADane& line, const AssignmentStudent& student, const QList<ChosenCharge>& charges);
// The line goes to the waiting room, settling no charge.
void sendLineToWaitingRoom(TADane& line);
// How many of `charges` another line of the statement (not `lineIndex`)
// already settles, counting each such line once per charge.
int chargeConflicts(const QList<TADane>& lines, int lineIndex, const QList<qint64>& charges);
// The charges other lines of the statement of the same album number settle.
QList<qint64> chargesTakenElsewhere(const QList<TADane>& lines, int lineIndex, const QString& album);

inline const QString chargeConflictMessage = QStringLiteral("Obciążenie już przypisano na tym wyciągu. Operacja anulowana");

// The grid of the waiting room: amount, date, reserved number, sender, title.
class WaitingRoomTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<WaitingRoomEntry> entries);
    const QList<WaitingRoomEntry>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<WaitingRoomEntry> entries_;
};
