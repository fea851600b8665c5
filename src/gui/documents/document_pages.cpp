/*
 * Registers the issued-documents page and the accounting export's tab.
 */
#include "gui/documents/document_pages.h"

#include "gui/documents/accounting_export_tab.h"
#include "gui/documents/issued_documents_page.h"

void registerDocumentPages()
{
    registerIssuedDocumentsPage();
    registerAccountingExportTab();
}
