#pragma once

#include "core/statements/statement_format.h"

// An ISO 20022 bank-to-customer statement (camt.053.001.02 to .08), read
// with a stream reader so a large file is never held as a tree. Booked
// credits only; debits and reversed entries are skipped. An entry batching
// several transactions gives one line for each. A document of another
// message, version or namespace is refused with the reason.
StatementRecords readCamt053(const QString& text);
