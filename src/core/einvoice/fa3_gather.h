#pragma once

#include "core/einvoice/fa3_invoice.h"

class Database;

// The structured invoice of one payment, from the same data and rules as the
// printed invoice. Interest notes and credit notes are not invoices and get
// none; a payment in another currency or with amounts finer than a grosz is
// refused. Like the first print, a successful gathering fixes the payment's
// issue date.
struct Fa3Gathered {
    std::optional<Fa3Invoice> invoice;
    QStringList problems; // Polish reasons when there is no invoice
};
Fa3Gathered gatherFa3(Database& db, qint64 idw);

// Writes the invoice to `file` (beside it first, then renamed into place)
// after our own checks and, with `validate`, the schema's. Returns the Polish
// failure, empty when written.
QString writeFa3(const Fa3Invoice& invoice, const QString& file, bool validate);
