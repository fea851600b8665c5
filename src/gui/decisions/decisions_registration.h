#pragma once

// The card's tab "Decyzje" and the reports page's tab "Decyzje".
void registerDecisionPages();
