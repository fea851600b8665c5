#pragma once

// The card's "Wpłaty" menu entries that print the selected payment's
// document: "Wydrukuj fakturę lub notę", "Wydrukuj duplikat..." and the
// check item "Poprzednie nazwisko".
void registerInvoicePrinting();
