#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// One row of `procenty`: a yearly late-payment rate from `od` to `do`.
struct RatePeriodRow {
    qint64 idp = 0;
    QDate od, to;
    double procent = 0;
};

// The interest rate periods, one set for all students.
namespace RatePeriods {
// A percentage as the user types it: "11,25" (or "11.25"), at most four
// decimals, not negative. No value for anything else.
std::optional<double> parsePercent(const QString& text);
// "11,25" for the edit box and the grid.
QString percentText(double percent);
// The Polish message for a period that cannot be stored, or an empty string.
// `others` are the stored periods; `ignoreId` is the row being changed.
QString check(const QDate& od, const QDate& to, const QList<RatePeriodRow>& others, qint64 ignoreId = 0);
// The open period that a new period beginning on `od` ends: the period that
// begins last, when `od` falls after its first day and not after its last.
// The new period may end it the day before `od` once the user agrees.
std::optional<RatePeriodRow> openPeriodEndedBy(const QDate& od, const QList<RatePeriodRow>& periods);
// "Zakończyć okres od 05.03.2026 (9,25%) dniem 13.12.2026?"
QString endOpenPeriodQuestion(const RatePeriodRow& open, const QDate& newStart);

// The table in its own order. Throws DbError.
QList<RatePeriodRow> list(Database& db);
// Add (idp 0; the new key is put into `row`) or change a period. Returns the
// Polish message for a refusal or a failure (written to errorLog), an empty
// string when stored. With `endOpenPeriod` a new period ends the open one
// (openPeriodEndedBy) the day before it begins, in the same transaction.
QString store(Database& db, RatePeriodRow& row, const QString& who, bool endOpenPeriod = false);
QString remove(Database& db, qint64 idp, const QString& who);
// Counts the edits of the table made in this process (store, remove), so
// that what keeps the periods knows when to read them again.
quint64 edits();
}

// The grid of "Dodatkowe dane": Od, Do, Procent.
class RatePeriodsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RatePeriodsModel(Database& db, QObject* parent = nullptr);
    // Rereads the table; false (and the rows kept) when it cannot be read.
    bool reload();
    const RatePeriodRow* row(int index) const;
    const QList<RatePeriodRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Database& db_;
    QList<RatePeriodRow> rows_;
};
