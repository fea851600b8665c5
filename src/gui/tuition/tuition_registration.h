#pragma once

// The tuition page (main page 4, "Czesne" on the bar), the card's generation
// entries, payment-kind change, link to the schemes and tab "Premium".
void registerTuitionPages();
