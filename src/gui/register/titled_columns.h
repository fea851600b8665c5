#pragma once

#include <QIdentityProxyModel>
#include <QList>

class QTableView;

// Shows a shared list in a grid with the system's column titles: columns are
// named by their field, titled in the header, and every field not listed is
// hidden (keys and helper columns the list selects for its own use).
class TitledColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 0; // pixels at the first show; 0 leaves the default
    };
    using Columns = QList<Column>;
    TitledColumns(QAbstractItemModel* source, Columns columns, QObject* parent);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Amounts read best aligned to the right.
    void setRightAligned(const QStringList& fields) { rightAligned_ = fields; }
    // Puts the model in the view and keeps the unlisted columns hidden.
    void attach(QTableView* view);

private:
    int listed(int sourceColumn) const;
    QString fieldName(int sourceColumn) const;
    Columns columns_;
    QStringList rightAligned_;
};
