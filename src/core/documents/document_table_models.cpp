/*
 * Supplies the display data of the three document grids. Each model maps a column number to one
 * field of its row type through a switch, and that switch must follow the order of its
 * column-title list. Amounts are formatted with each row's own currency code and dates as
 * day.month.year text. The shared helpers keep the header and alignment rules the same for all
 * three models.
 */
#include "core/documents/document_table_models.h"

#include "core/data/currency.h"

namespace {
const QStringList documentColumns = {QStringLiteral("Student"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"),
                                     QStringLiteral("Album"),   QStringLiteral("Tytuł"),   QStringLiteral("Numer"),
                                     QStringLiteral("Kwota"),   QStringLiteral("Sposób zapłaty"), QStringLiteral("Data zapłaty"),
                                     QStringLiteral("Data wystawienia")};
const QStringList proformaColumns = {QStringLiteral("Imię"),  QStringLiteral("Płatnik"),        QStringLiteral("Odbiorca"),
                                     QStringLiteral("Album"), QStringLiteral("Numer"),          QStringLiteral("Kwota"),
                                     QStringLiteral("Sposób zapłaty"), QStringLiteral("Data zapłaty"), QStringLiteral("Data wystawienia")};
const QStringList exportColumns = {QStringLiteral("Za co"),    QStringLiteral("Data wys. fak."), QStringLiteral("Kwota"),
                                   QStringLiteral("Data zapłaty"), QStringLiteral("Imię"),       QStringLiteral("Nazwisko"),
                                   QStringLiteral("Numer albumu"), QStringLiteral("Numer umowy")};

// An invalid date, such as a payment with no date, gives an empty cell.
QString day(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Only horizontal display-role requests inside the list get a title. Vertical headers and other
// roles get an empty QVariant; for example, section 10 of the ten document columns yields nothing.
QVariant header(const QStringList& columns, int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns.size())
        return {};
    return columns[section];
}

// Only the text-alignment role of the amount column returns a value. Every other non-display role
// returns empty and leaves the view's defaults.
QVariant amountAlignment(int role, int column, int amountColumn)
{
    if (role == Qt::TextAlignmentRole && column == amountColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
}

int IssuedDocumentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(documentColumns.size());
}

QVariant IssuedDocumentsModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end of rows_ return an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // Every role other than display goes to the alignment helper. 6 is the position of "Kwota" in
    // documentColumns and must move with it.
    if (role != Qt::DisplayRole)
        return amountAlignment(role, index.column(), 6);
    const IssuedDocumentRow& r = rows_[index.row()];
    switch (index.column()) {
    case 0: return r.student;
    case 1: return r.platnik;
    case 2: return r.odbiorca;
    case 3: return r.numerAlbumu;
    case 4: return r.tytulem;
    case 5: return r.fullNumber;
    // Each amount is formatted in its own row's currency, so mixed currencies stay distinguishable
    // in one grid.
    case 6: return CurrFormatFromLCID(r.lcid, r.kwota);
    case 7: return r.sposob;
    case 8: return day(r.dataZaplaty);
    // Only the date part of the issue timestamp is shown; an invoice never issued leaves the cell
    // empty.
    case 9: return r.dataWystawienia.isValid() ? day(r.dataWystawienia.date()) : QString();
    }
    return {};
}

QVariant IssuedDocumentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(documentColumns, section, orientation, role);
}

int ProformaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(proformaColumns.size());
}

QVariant ProformaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // 5 is the position of "Kwota" in proformaColumns.
    if (role != Qt::DisplayRole)
        return amountAlignment(role, index.column(), 5);
    const ProformaRow& r = rows_[index.row()];
    switch (index.column()) {
    case 0: return r.student;
    case 1: return r.platnik;
    case 2: return r.odbiorca;
    case 3: return r.numerAlbumu;
    // An empty numerFull falls back to the bare number, so 42 shows as "42".
    case 4: return r.numerFull.isEmpty() ? QString::number(r.numer) : r.numerFull;
    case 5: return CurrFormatFromLCID(r.lcid, r.wartosc);
    case 6: return r.sposob;
    case 7: return day(r.dataZaplaty);
    case 8: return day(r.data);
    }
    return {};
}

QVariant ProformaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(proformaColumns, section, orientation, role);
}

int ExportPaymentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(exportColumns.size());
}

QVariant ExportPaymentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // 2 is the position of "Kwota" in exportColumns.
    if (role != Qt::DisplayRole)
        return amountAlignment(role, index.column(), 2);
    const ExportListRow& r = rows_[index.row()];
    switch (index.column()) {
    case 0: return r.zaCo;
    case 1: return r.dataWystawienia.isValid() ? day(r.dataWystawienia.date()) : QString();
    case 2: return CurrFormatFromLCID(r.lcid, r.kwota);
    case 3: return day(r.dataZaplaty);
    case 4: return r.imie;
    case 5: return r.nazwisko;
    case 6: return r.numerAlbumu;
    case 7: return r.numerUmowy;
    }
    return {};
}

QVariant ExportPaymentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return header(exportColumns, section, orientation, role);
}
