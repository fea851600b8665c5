#pragma once

#include "core/statements/statement_format.h"

// A SWIFT MT940 statement as Polish banks write it (the text already decoded
// from UTF-8 or Windows-1250). Credits only; debits and reversals are
// skipped. `:86:` is read by its `~NN` sub-fields when it has them:
// ~20-~26 the title, ~32-~33 (or ~27-~28) the sender's name, ~60-~62 (or
// ~29) the address, ~38 (or a whole ~31) the sender's account, ~63 the
// credited virtual account; the `:61:` supplementary details may carry the
// virtual account too. A `:86:` without sub-fields is the title as a whole.
StatementRecords readMt940(const QString& text);
