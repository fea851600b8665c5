#include "core/documents/document_sheets.h"

#include "core/documents/accounting_export.h"

namespace {
using WorkbookExport::Cell;

// The currency column when the amounts need one, and the amount column's own.
bool mixed(const CurrencyTotals& totals)
{
    return totals.size() > 1;
}

int onlyLcid(const CurrencyTotals& totals)
{
    return totals.isEmpty() ? 1045 : totals.firstKey();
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
    const bool currency = mixed(list.totals);
    for (const QString& t : {QStringLiteral("Student"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Tytuł"),
                             QStringLiteral("Numer")})
        sheet.columns.append({t});
    sheet.columns.append({QStringLiteral("Kwota"), onlyLcid(list.totals)});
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
    const bool currency = mixed(list.totals);
    for (const QString& t : {QStringLiteral("Imię"), QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Album"), QStringLiteral("Numer")})
        sheet.columns.append({t});
    sheet.columns.append({QStringLiteral("Kwota"), onlyLcid(list.totals)});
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
