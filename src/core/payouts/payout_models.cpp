/*
 * Table models that show a transfer batch and a cash book month in views. Each model holds a full
 * copy of its data, replaced whole by setRows or setMonth inside a model reset so that attached
 * views query everything again. data() answers only the display and alignment roles, formats
 * amounts with CurrFormatFromLCID, and returns an empty value for rows or columns outside the
 * copy. Both models share the header helper, which takes a title from a fixed six-entry array and
 * stops at the count the caller passes.
 */
#include "core/payouts/payout_models.h"

#include "core/data/currency.h"
#include "core/util/polish_dates.h"

namespace {
QVariant header(const char* const (&titles)[6], int section, Qt::Orientation orientation, int role, int count)
{
    // Only horizontal display headers are answered; count keeps sections beyond the model's
    // columns empty.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= count)
        return {};
    return QString::fromUtf8(titles[section]);
}
const char* const batchTitles[6] = {"Data", "Kwota", "Odbiorca", "Tytuł", "Rachunek odbiorcy", ""};
const char* const cashTitles[6] = {"LP", "Data", "Opis", "Przychód", "Rozchód", "Saldo kasy"};
}

void TransferBatchModel::setRows(QList<TransferRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant TransferBatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const TransferRow& r = rows_[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return r.data;
    case 1: return CurrFormatFromLCID(1045, r.kwota);
    case 2: return r.odbiorca;
    case 3: return r.tytul;
    case 4: return r.rachunekO;
    }
    return {};
}

QVariant TransferBatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Five columns are shown, so the sixth, empty title is never used.
    return header(batchTitles, section, orientation, role, 5);
}

void CashBookModel::setMonth(CashMonth month)
{
    beginResetModel();
    month_ = std::move(month);
    endResetModel();
}

QString CashBookModel::dayText(const QDate& day)
{
    // The day is padded to two digits, so day 5 gives "05", followed by the genitive month name
    // and the year.
    return QStringLiteral("%1 %2 %3").arg(day.day(), 2, 10, QLatin1Char('0')).arg(monthNameGenitive(day.month())).arg(day.year());
}

QVariant CashBookModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= month_.lines.size())
        return {};
    const CashLine& l = month_.lines[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 || index.column() >= 3 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return l.lp;
    case 1: return dayText(l.data.date());
    case 2: return l.opis;
    case 3: return l.przychod ? CurrFormatFromLCID(1045, *l.przychod) : QString();
    // An expense is shown as it is stored, with a minus sign.
    case 4: return l.rozchod ? CurrFormatFromLCID(1045, *l.rozchod) : QString();
    case 5: return CurrFormatFromLCID(1045, l.saldo);
    }
    return {};
}

QVariant CashBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(cashTitles, section, orientation, role, 6);
}
