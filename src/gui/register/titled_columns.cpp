/*
 * Proxy model that passes rows and cells through unchanged but gives horizontal headers titles
 * matched by field name and right-aligns chosen fields. Field names come from the source's
 * QSqlRecord, so only a QSqlQueryModel source can match. With any other source every column counts
 * as unlisted, its header is empty, and attach() hides it. attach() also makes the view read-only
 * with single-row selection and keeps unlisted columns hidden after each reset.
 */
#include "gui/register/titled_columns.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

TitledColumns::TitledColumns(QAbstractItemModel* source, Columns columns, QObject* parent)
    : QIdentityProxyModel(parent), columns_(std::move(columns))
{
    setSourceModel(source);
}

QString TitledColumns::fieldName(int sourceColumn) const
{
    // Without a SQL source there is no record to read, so the name is empty and matches no listed
    // field.
    if (auto* sql = qobject_cast<QSqlQueryModel*>(sourceModel()))
        return sql->record().fieldName(sourceColumn);
    return {};
}

int TitledColumns::listed(int sourceColumn) const
{
    const QString name = fieldName(sourceColumn);
    // Names compare case-insensitively and the first match wins, so a field listed twice keeps its
    // first title and width.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TitledColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const int i = listed(section);
        // An unlisted column gets an empty header instead of the source's own title.
        return i >= 0 ? QVariant(columns_[i].title) : QVariant();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant TitledColumns::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole && rightAligned_.contains(fieldName(index.column()), Qt::CaseInsensitive))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QIdentityProxyModel::data(index, role);
}

void TitledColumns::attach(QTableView* view)
{
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    // Widths are set once, when the columns first exist; the user's own stay.
    auto sized = std::make_shared<bool>(false);
    auto hide = [this, view, sized] {
        for (int c = 0; c < columnCount(); ++c) {
            const int i = listed(c);
            view->setColumnHidden(c, i < 0);
            if (!*sized && i >= 0 && columns_[i].width > 0)
                view->setColumnWidth(c, columns_[i].width);
        }
        *sized = *sized || columnCount() > 0;
    };
    // A new query can bring a different set of columns, so hidden states are applied again after
    // each reset or layout change.
    connect(this, &QAbstractItemModel::modelReset, view, hide);
    connect(this, &QAbstractItemModel::layoutChanged, view, hide);
    hide();
}
