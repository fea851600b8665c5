/*
 * Runs a parameterised query into a QSqlQueryModel and tracks a current row. open() prepares,
 * binds and executes the query, then maps the pending display rules from column names to column
 * indexes. Each change of the current row feeds every registered detail dataset the master's key
 * and reopens it, which in turn resets that detail's own current row and its own details.
 */
#include "core/data/shared_dataset.h"

#include <QSqlError>

SharedDataset::SharedDataset(Database& db, const QString& name, const QString& sql, QObject* parent)
    : QSqlQueryModel(parent), db_(db), name_(name), sql_(sql)
{
}

void SharedDataset::open()
{
    QSqlQuery q(db_.connection());
    // High precision keeps decimal columns as strings instead of turning them into doubles.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(db_.dialect().nativeSql(sql_)))
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q.lastError().text() + QStringLiteral("\n") + sql_);
    for (const auto& [param, value] : params_) {
        q.bindValue(QLatin1Char(':') + param, db_.bindable(value));
    }
    if (!q.exec())
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), q.lastError().text() + QStringLiteral("\n") + sql_);
    setQuery(std::move(q));
    if (lastError().isValid())
        throw DbError(QStringLiteral("Błąd zapytania do bazy danych."), lastError().text());
    open_ = true;
    // Rules are stored by column name and re-indexed on each open, since different SQL can move
    // the columns.
    rules_.clear();
    for (auto it = pendingRules_.cbegin(); it != pendingRules_.cend(); ++it) {
        const int column = record().indexOf(it.key());
        if (column >= 0)
            rules_.insert(column, it.value());
    }
    // Reset so that setCurrentRow(0) is never skipped as unchanged, and the details are always
    // reopened.
    current_ = -1;
    setCurrentRow(rowCount() > 0 ? 0 : -1);
}

void SharedDataset::close()
{
    clear();
    open_ = false;
    current_ = -1;
    Q_EMIT currentRowChanged(-1);
}

void SharedDataset::refresh(const QString& keyColumn)
{
    // Read before open(), which moves the current row to the first row.
    const QVariant key = keyColumn.isEmpty() ? QVariant() : value(keyColumn);
    open();
    if (key.isValid())
        locate(keyColumn, key);
}

void SharedDataset::setCurrentRow(int row)
{
    // Only the upper end is clamped; with no rows, any row becomes -1.
    if (row >= rowCount())
        row = rowCount() - 1;
    if (row == current_)
        return;
    current_ = row;
    feedDetails();
    Q_EMIT currentRowChanged(row);
}

QVariant SharedDataset::value(const QString& column) const
{
    if (current_ < 0)
        return {};
    return record(current_).value(column);
}

bool SharedDataset::locate(const QString& column, const QVariant& wanted)
{
    const int c = record().indexOf(column);
    if (c < 0)
        return false;
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return false;
        // Values are compared as text, so 5 and "5" match. Rows are fetched lazily until a match
        // is found or the rows run out.
        if (QSqlQueryModel::data(index(row, c), Qt::EditRole).toString() == wanted.toString()) {
            setCurrentRow(row);
            return true;
        }
    }
}

void SharedDataset::setDisplayRule(const QString& column, DisplayRule rule)
{
    pendingRules_.insert(column, rule);
    const int c = record().indexOf(column);
    if (c >= 0)
        rules_.insert(c, std::move(rule));
}

QVariant SharedDataset::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole) {
        const auto it = rules_.constFind(index.column());
        if (it != rules_.cend())
            return it.value()(record(index.row()), QSqlQueryModel::data(index, Qt::EditRole));
    }
    return QSqlQueryModel::data(index, role);
}

void SharedDataset::addDetail(SharedDataset* detail, const QString& masterColumn, const QString& detailParam)
{
    details_.append({detail, masterColumn, detailParam});
}

void SharedDataset::feedDetails()
{
    for (const Detail& d : std::as_const(details_)) {
        const QVariant v = value(d.masterColumn);
        // A null or missing master value binds a null parameter; any other value is read as an
        // integer key.
        d.dataset->setParam(d.param, v.isValid() && !v.isNull() ? SqlValue(v.toLongLong()) : SqlValue());
        d.dataset->open();
    }
}
