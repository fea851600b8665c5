/*
 * Table models for the register tabs: StatementRegisterModel shows one register's rows of a year,
 * and InconsistentStatementsModel shows the days whose register value differs from the day's
 * transfers. Each open(year) asks the register functions for the rows first and only then resets
 * the model, so a DbError thrown by the read leaves the previous rows and year in place. Both
 * models share the day and amount formatting and the header helper below, so both grids show dates
 * as dd.MM.yyyy and amounts the same way.
 */
#include "core/statements/statement_register_models.h"

#include "core/data/currency.h"

namespace {
// The registers hold the university's own accounts, kept in złoty.
QString amountText(const Money& amount)
{
    return CurrFormatFromLCID(1045, amount);
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// Gives a caption only for horizontal display headers whose section lies within the titles.
// Vertical headers, other roles and an out-of-range section get an empty QVariant, so views fall
// back to their defaults.
QVariant header(int section, Qt::Orientation orientation, int role, std::initializer_list<const char*> titles)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(titles.size()))
        return {};
    return QString::fromUtf8(titles.begin()[section]);
}
}

StatementRegisterModel::StatementRegisterModel(Database& db, StatementRegister reg, QObject* parent)
    : QAbstractTableModel(parent), db_(db), reg_(std::move(reg))
{
}

void StatementRegisterModel::open(int year)
{
    QList<StatementRegisterRow> rows = statementRegisterRows(db_, reg_, year);
    beginResetModel();
    rows_ = std::move(rows);
    year_ = year;
    endResetModel();
}

const StatementRegisterRow* StatementRegisterModel::row(int index) const
{
    // Out-of-range indexes, including -1 from an invalid QModelIndex, give nullptr, which data()
    // turns into an empty QVariant.
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

int StatementRegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int StatementRegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant StatementRegisterModel::data(const QModelIndex& index, int role) const
{
    const StatementRegisterRow* r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return dayText(r->data);
    case 1:
        return r->numer;
    case 2:
        // A row whose value is not set yet shows an empty cell rather than a zero amount.
        return r->wartosc ? amountText(*r->wartosc) : QString();
    case 3:
        return r->hasPage ? QStringLiteral("Tak") : QStringLiteral("Nie");
    default:
        return r->uwagi;
    }
}

QVariant StatementRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(section, orientation, role, {"Data", "Numer", "Wartość", "Strona banku", "Uwagi"});
}

InconsistentStatementsModel::InconsistentStatementsModel(Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db)
{
}

void InconsistentStatementsModel::open(int year)
{
    QList<InconsistentStatementDay> days = inconsistentStatementDays(db_, year);
    beginResetModel();
    days_ = std::move(days);
    endResetModel();
}

int InconsistentStatementsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(days_.size());
}

int InconsistentStatementsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant InconsistentStatementsModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= days_.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() > 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const InconsistentStatementDay& d = days_[index.row()];
    switch (index.column()) {
    case 0:
        return dayText(d.day);
    case 1:
        return amountText(d.wartosc);
    case 2:
        return amountText(d.transfers);
    default:
        // The difference is the register value minus the transfers: a day valued at 800 with 750
        // of transfers shows 50.
        return amountText(d.wartosc - d.transfers);
    }
}

QVariant InconsistentStatementsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(section, orientation, role, {"Data", "Wartość wyciągu", "Suma przelewów", "Różnica"});
}
