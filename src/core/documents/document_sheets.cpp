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

WorkbookExport::Sheet issuedDocumentsSheet(const IssuedDocumentList& list)
{
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Faktury księgowe");
    const QList<int> codes = currencies(list.rows);
    const bool currency = codes.size() > 1;
    for (const QString& t : {QStringLiteral("Student"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Tytuł"),
                             QStringLiteral("Numer")})
        sheet.columns.append({t});
    sheet.columns.append({QStringLiteral("Kwota"), codes.size() == 1 ? codes.first() : 1045});
    if (currency)
        sheet.columns.append({QStringLiteral("Waluta")});
    for (const QString& t : {QStringLiteral("Sposób zapłaty"), QStringLiteral("Data zapłaty"), QStringLiteral("Data wystawienia")})
        sheet.columns.append({t});
    for (const IssuedDocumentRow& r : list.rows) {
        QList<Cell> row{r.student, r.platnik, r.odbiorca, r.numerAlbumu, r.tytulem, r.fullNumber, r.kwota};
        if (currency)
            row << isoCurrency(r.lcid);
        row << r.sposob << dateCell(r.dataZaplaty) << (r.dataWystawienia.isValid() ? Cell(r.dataWystawienia) : Cell());
        sheet.rows << row;
    }
    return sheet;
}

WorkbookExport::Sheet proformaSheet(const ProformaList& list)
{
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Faktury pro-forma");
    const QList<int> codes = currencies(list.rows);
    const bool currency = codes.size() > 1;
    for (const QString& t : {QStringLiteral("Imię"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Numer")})
        sheet.columns.append({t});
    sheet.columns.append({QStringLiteral("Kwota"), codes.size() == 1 ? codes.first() : 1045});
    if (currency)
        sheet.columns.append({QStringLiteral("Waluta")});
    for (const QString& t : {QStringLiteral("Sposób zapłaty"), QStringLiteral("Data zapłaty"), QStringLiteral("Data wystawienia")})
        sheet.columns.append({t});
    for (const ProformaRow& r : list.rows) {
        QList<Cell> row{r.student, r.platnik, r.odbiorca, r.numerAlbumu, r.numerFull.isEmpty() ? QString::number(r.numer) : r.numerFull, r.wartosc};
        if (currency)
            row << isoCurrency(r.lcid);
        row << r.sposob << dateCell(r.dataZaplaty) << dateCell(r.data);
        sheet.rows << row;
    }
    return sheet;
}
