#pragma once

// The tuition page (main page 2) and the card's generation entries and
// payment-kind change.
void registerTuitionPages();
