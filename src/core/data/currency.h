#pragma once

#include "core/util/money.h"

#include <QLocale>
#include <QString>
#include <QVariant>

// The locale of a currency code stored in `lcid` columns: a Windows locale
// identifier; empty, unknown-as-text or below 100 means 1045 (złoty).
int normaliseLcid(const QVariant& code);
QLocale localeFromLcid(int lcid);

// The amount as currency text of that locale: its symbol, decimals and order.
QString CurrFormatFromLCID(int lcid, const Money& amount);
