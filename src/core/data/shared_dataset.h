#pragma once

#include "core/data/database.h"

#include <QHash>
#include <QObject>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <functional>
#include <map>

// A list the windows bind to: a query with named parameters, a model that
// fetches rows lazily (the register is large), a current row, display rules
// for shown text, and detail lists that follow the current row.
class SharedDataset : public QSqlQueryModel {
    Q_OBJECT
public:
    // Gives the text shown for a field from its row and stored value.
    using DisplayRule = std::function<QVariant(const QSqlRecord& row, const QVariant& stored)>;

    SharedDataset(Database& db, const QString& name, const QString& sql, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    Database& database() { return db_; }
    void setSql(const QString& sql) { sql_ = sql; }
    const QString& sql() const { return sql_; }
    void setParam(const QString& name, const SqlValue& value) { params_[name] = value; }

    // Runs the query; throws DbError. The current row becomes the first (or -1).
    void open();
    void close();
    bool isOpen() const { return open_; }
    // Re-runs the query and stays on the row with the same value of `keyColumn`
    // when it still exists.
    void refresh(const QString& keyColumn = {});

    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    bool isEmpty() const { return rowCount() == 0; }
    // The stored value of a column in the current row (invalid when none).
    QVariant value(const QString& column) const;
    // Moves to the first row whose column equals the value, fetching as needed.
    bool locate(const QString& column, const QVariant& value);

    void setDisplayRule(const QString& column, DisplayRule rule);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // `detail` is reopened with parameter `detailParam` = this list's
    // `masterColumn` whenever the current row changes.
    void addDetail(SharedDataset* detail, const QString& masterColumn, const QString& detailParam);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void feedDetails();

    Database& db_;
    QString name_;
    QString sql_;
    std::map<QString, SqlValue> params_;
    bool open_ = false;
    int current_ = -1;
    QHash<int, DisplayRule> rules_;
    QHash<QString, DisplayRule> pendingRules_;
    struct Detail {
        SharedDataset* dataset;
        QString masterColumn;
        QString param;
    };
    QList<Detail> details_;
};
