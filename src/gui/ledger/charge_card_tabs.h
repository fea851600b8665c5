#pragma once

// Fills the student card's tabs "Zaległości" (1) and "Obciążenia" (2) with
// the charge lists, and puts "Termin..." into the card's "Płatności" menu.
// Called once at start, before the card is made.
void registerChargeCardTabs();
