#pragma once

#include "core/data/student_hooks.h"
#include "core/invoicing/invoice_dispatch.h"

class TdaneDB;

// The unattended walk's step that mails the waiting invoices of each group
// of students. The program that runs the walk supplies the PDF renderer.
void registerInvoiceDispatch(InvoiceDispatch::PdfRenderer renderer);

// The same step on its own, for a walk given its steps by hand. One mail
// connection serves the whole run of the data module; once the session gives
// up, the rest of the run only looks (the log says why, once).
StudentGroupStep invoiceDispatchStep(InvoiceDispatch::PdfRenderer renderer);
