/*
 * Holds the rows of the three grids. DocumentRowsModel keeps the list and the row count shared by
 * all three, and each subclass adds only its columns, cells and headers. Callers replace the whole
 * list with setRows and read it back through rows().
 */
#pragma once

#include "core/documents/accounting_export.h"
#include "core/documents/issued_documents.h"

#include <QAbstractTableModel>

// The grids of the issued-documents page and of the export tab: columns as
// the system names them, amounts in each row's currency, dates as dd.MM.yyyy.
template <typename Row>
class DocumentRowsModel : public QAbstractTableModel {
public:
    // The rows are moved in between the reset calls, so attached views drop their old indexes
    // before the data changes.
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return rows_; }
    // A valid parent gets zero rows, which keeps the model a flat table.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

protected:
    QList<Row> rows_;
};

class IssuedDocumentsModel : public DocumentRowsModel<IssuedDocumentRow> {
public:
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

class ProformaModel : public DocumentRowsModel<ProformaRow> {
public:
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

class ExportPaymentsModel : public DocumentRowsModel<ExportListRow> {
public:
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
