#pragma once

// Registers the once-per-start maintenance of the students' accounts
// (StudentAccounts::maintainAll) with the data module. Safe to call more
// than once.
void registerAccounts();
