#include "core/documents/document_sheets.h"

#include "core/documents/accounting_export.h"

namespace {
using WorkbookExport::Cell;

// The currencies of the rows: one means the amount column shows it, more
// need a currency column.
template <typename Row>
QList<int> currencies(const QList<Row>& rows)
{
    QList<int> codes;
    for (const Row& r : rows)
        if (!codes.contains(r.lcid))
            codes << r.lcid;
    return codes;
}

Cell dateCell(const QDate& d)
{
    return d.isValid() ? Cell(d) : Cell();
}
}

namespace {
// A sheet of `rows`: the leading columns, the amount, the currency when the
// rows need one, the payment method and the two dates. `cells(row)` gives the
// leading cells and the amount; `tail(row)` the method and the dates.
template <typename Row, typename Lead, typename Tail>
WorkbookExport::Sheet sheetOf(const QString& name, const QStringList& leading, const QList<Row>& rows, Lead cells, Tail tail)
{
    WorkbookExport::Sheet sheet;
    sheet.name = name;
    const QList<int> codes = currencies(rows);
    const bool currency = codes.size() > 1;
    for (const QString& t : leading)
        sheet.columns.append({t});
    sheet.columns.append({QStringLiteral("Kwota"), codes.size() == 1 ? codes.first() : 1045});
    if (currency)
        sheet.columns.append({QStringLiteral("Waluta")});
    for (const QString& t : {QStringLiteral("Sposób zapłaty"), QStringLiteral("Data zapłaty"), QStringLiteral("Data wystawienia")})
        sheet.columns.append({t});
    for (const Row& r : rows) {
        QList<Cell> row = cells(r);
        if (currency)
            row << isoCurrency(r.lcid);
        row << tail(r);
        sheet.rows << row;
    }
    return sheet;
}
}

WorkbookExport::Sheet issuedDocumentsSheet(const IssuedDocumentList& list)
{
    return sheetOf(
        QStringLiteral("Faktury księgowe"),
        {QStringLiteral("Student"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Tytuł"), QStringLiteral("Numer")},
        list.rows,
        [](const IssuedDocumentRow& r) { return QList<Cell>{r.student, r.platnik, r.odbiorca, r.numerAlbumu, r.tytulem, r.fullNumber, r.kwota}; },
        [](const IssuedDocumentRow& r) {
            return QList<Cell>{r.sposob, dateCell(r.dataZaplaty), r.dataWystawienia.isValid() ? Cell(r.dataWystawienia) : Cell()};
        });
}

WorkbookExport::Sheet proformaSheet(const ProformaList& list)
{
    return sheetOf(
        QStringLiteral("Faktury pro-forma"),
        {QStringLiteral("Imię"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Numer")}, list.rows,
        [](const ProformaRow& r) {
            return QList<Cell>{r.student, r.platnik, r.odbiorca, r.numerAlbumu, r.numerFull.isEmpty() ? QString::number(r.numer) : r.numerFull, r.wartosc};
        },
        [](const ProformaRow& r) { return QList<Cell>{r.sposob, dateCell(r.dataZaplaty), dateCell(r.data)}; });
}
