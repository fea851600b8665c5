#pragma once

#include "core/documents/issued_documents.h"
#include "core/export/workbook_export.h"

// The two lists as workbook sheets, columns as the page's grids show them.
// Rows in more than one currency get a "Waluta" column, so that no euro
// amount reads as złoty.
WorkbookExport::Sheet issuedDocumentsSheet(const IssuedDocumentList& list);
WorkbookExport::Sheet proformaSheet(const ProformaList& list);
