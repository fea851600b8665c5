#pragma once

#include "core/statements/statement_registers.h"

#include <QAbstractTableModel>

// The grid of a register tab: "Data", "Numer", "Wartość", "Strona banku",
// "Uwagi" of the rows of one year.
class StatementRegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StatementRegisterModel(Database& db, StatementRegister reg, QObject* parent = nullptr);

    const StatementRegister& statementRegister() const { return reg_; }
    // Reads the year's rows. Throws DbError (the rows shown are kept).
    void open(int year);
    bool isOpen() const { return year_ != 0; }
    int year() const { return year_; }
    const StatementRegisterRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Database& db_;
    StatementRegister reg_;
    int year_ = 0;
    QList<StatementRegisterRow> rows_;
};

// "Wyciągi niespójne": "Data", "Wartość wyciągu", "Suma przelewów", "Różnica".
class InconsistentStatementsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit InconsistentStatementsModel(Database& db, QObject* parent = nullptr);

    // Throws DbError (the rows shown are kept).
    void open(int year);
    const QList<InconsistentStatementDay>& days() const { return days_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Database& db_;
    QList<InconsistentStatementDay> days_;
};
