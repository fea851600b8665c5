#pragma once

#include "core/invoicing/invoice_print.h"

// Gathers the payment's correction ("K", or else "NK") for printing: each
// charge as its rows before, after and the difference, every amount in the
// payment's currency, the total in words, and stores the total as the
// correction's `KwotaKor`. The first print fixes the payment's issue date
// as an invoice print does. Throws InvoiceRefused (no correction, no
// payment, lines of two currencies) or DbError.
InvoicePrint gatherCorrection(Database& db, qint64 idw, const InvoicePrintOptions& options, const InvoiceSeller& seller);
