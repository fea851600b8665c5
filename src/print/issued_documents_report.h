#pragma once

#include "core/documents/issued_documents_report.h"
#include "print/report.h"

// "Raport wystawionych faktur": one block per document with its parties and
// the charges its payment settled.
Report issuedDocumentsReport(const IssuedDocumentsReport& data);
