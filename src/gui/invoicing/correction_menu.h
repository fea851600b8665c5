#pragma once

// The card's "Wpłaty" menu entries of corrections: "Korekta", "Usuń korektę"
// and "Wydrukuj korektę/notę korekcyjną", on the selected payment.
void registerCorrections();
