#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/invoicing/numbering_rules.h"

#include <QDate>
#include <functional>

class Database;

// The two maintenance tools of the diagnostics page. Each reads (and the
// renumbering writes) the series in one transaction, so another workstation
// storing a document meanwhile can neither be half-counted nor renumbered
// past.

// The consistency check of one kind's series of `year`. The waiting room's
// reservations are invoice numbers: they count for the invoice series only.
SeriesAudit auditSeries(Database& db, DocumentKind kind, int year);

// Renumbers the series of `start`'s year from `start` on, from `first`, in
// order of date and then key; for invoices each day's waiting-room entries
// take their numbers before that day's documents. Returns how many
// documents were renumbered; throws NumberRefused for a `first` below 1.
// `progress` is told after each numbered row (done, total).
int renumberSeries(Database& db, DocumentKind kind, const QDate& start, int first,
                   const std::function<void(int done, int total)>& progress = {});
