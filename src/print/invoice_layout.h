#pragma once

#include "print/report.h"

struct InvoicePrint;

// The bilingual invoice, interest note and credit note: one layout for all
// three, the kind showing only in the number.
Report invoiceReport(const InvoicePrint& invoice);

// The same drawn into a PDF in memory (fonts embedded), as it is mailed.
QByteArray invoicePdf(const InvoicePrint& invoice);
