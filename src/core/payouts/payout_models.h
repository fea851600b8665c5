/*
 * Two flat table models that feed Qt views: one shows a batch of transfer rows, the other one
 * month of the cash book. Each keeps its own copy of the data, which setRows or setMonth take by
 * value. Each answers rowCount from that copy and has a fixed column count: five for transfers,
 * six for the cash book. Any valid parent index gets zero rows and columns, so views never nest
 * rows under a cell.
 */
#pragma once

#include "core/payouts/cash_book.h"
#include "core/payouts/transfer_file.h"

#include <QAbstractTableModel>

// The batch grid of "Przelewy": "Data", "Kwota", "Odbiorca", "Tytuł",
// "Rachunek odbiorcy"; amounts as złoty.
class TransferBatchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<TransferRow> rows);
    // Returns a reference to the model's own list, so callers can read the rows without copying
    // them.
    const QList<TransferRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TransferRow> rows_;
};

// The month's list of "Raport kasowy": "LP", "Data", "Opis", "Przychód",
// "Rozchód", "Saldo kasy".
class CashBookModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setMonth(CashMonth month);
    const CashMonth& month() const { return month_; }
    static QString dayText(const QDate& day); // "dd mmmm yyyy"

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(month_.lines.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The month whose lines are the grid's rows: rowCount reads month_.lines, so row r shows the
    // r-th line.
    CashMonth month_;
};
