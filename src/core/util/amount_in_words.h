#pragma once

#include "core/util/money.h"

#include <QString>

// Amounts in words as invoices print them. Both routines round to grosze
// before splitting the amount, so 1,995 reads as 2 and 00/100, never as
// 1 and 100/100; the sign is dropped (the figures beside the words carry it).

// Polish: "jeden tysiąc dwieście pięćdziesiąt złotych 50/100". An empty
// currency word means złoty and its three forms; any other word (EUR, USD)
// is written as it is after every number.
QString liczbanaslownie(const Money& amount, const QString& currencyWord = {});

// English, lower case, the whole part in words and the grosze as a fraction:
// "one thousand, two hundred fifty 50/100".
QString amountInWordsEnglish(const Money& amount);

// The currency word of the Polish words for a currency code: empty for złoty
// (and no code), "CZK", "EUR", "USD"; for any other code its ISO code.
QString currencyWordForLcid(int lcid);
