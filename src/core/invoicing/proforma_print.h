#pragma once

#include "core/invoicing/invoice_print.h"

// Gathers a pro-forma for printing in the invoice's layout: its number, its
// parties under their headings, its lines with quantity and price, every
// amount in its currency. An empty payment term becomes 7 days and is
// stored. Throws InvoiceRefused (no such pro-forma) or DbError.
InvoicePrint gatherProForma(Database& db, qint64 idfp, const QString& displayName, const InvoiceSeller& seller);
