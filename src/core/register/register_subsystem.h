#pragma once

// Registers the start-up work of the study-structure dictionaries, the
// current student, the search lists and the payers registers. Safe to call
// more than once.
void registerRegister();

// The payers lists: `ds_platnicy` for payers, `ds_platnicy2` for recipients,
// two cursors over one table so that a dialog can show one of each.
inline constexpr const char* payersSql = "select * from platnicy order by nazwa";
