#pragma once

#include <QDate>
#include <QString>

// Month names as the system writes them: nominative with a capital
// ("Styczeń") and genitive ("stycznia"). Months are numbered 1..12; any other
// number gives an empty text.
QString monthNameNominative(int month);
QString monthNameGenitive(int month);

// "5 marca 2025": day without a leading zero, genitive month, year.
QString DateInWords(const QDate& date);
