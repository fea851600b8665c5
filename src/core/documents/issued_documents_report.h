#pragma once

#include "core/documents/issued_documents.h"

// What the printed report "Raport wystawionych faktur" shows under each
// document: the parties of its payment and the charges the payment settled.
struct ReportParty {
    QString heading; // "Nabywca:", a role name, or empty
    QString line;
};

struct ReportCharge {
    QDate dataWymagalnosci;
    Money kwota;
    int lcid = 1045;
    QString zaCo;
};

struct IssuedDocumentsReportRow {
    IssuedDocumentRow document;
    ReportParty first, second;
    QList<ReportCharge> charges;
};

struct IssuedDocumentsReport {
    QString caption; // "Od 01.01.2026 do 31.12.2026"
    QList<IssuedDocumentsReportRow> rows;
    CurrencyTotals totals;
};

// Reads the parties and charges of the listed documents in three reads for
// the whole period, not one per row. Throws DbError.
IssuedDocumentsReport gatherIssuedDocumentsReport(Database& db, const IssuedDocumentFilter& filter);
