#pragma once

// The tabs "Przelewy" and "Raport kasowy" of the scholarship page and the
// card's "Dodaj do paczki BGK".
void registerPayoutPages();
