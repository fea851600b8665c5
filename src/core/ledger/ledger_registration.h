#pragma once

class TdaneDB;

// Plugs the recalculation into the shared hooks: the recalculation of one
// student that every ledger change calls, and the group step of the
// unattended walk. Called once at start by the client and the tools.
void registerLedger();

// The account page's "Przeliczaj automatycznie": while it is off, the hook
// does nothing (the button "Przelicz saldo i odsetki" calls the service
// directly). Not stored; on at start so that unattended runs recalculate.
void setAutomaticRecalculation(bool on);
bool automaticRecalculation();
