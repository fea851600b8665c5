#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QString>

class Database;
class QWidget;
struct TrancheValues;

// "Nazwa transzy": name, "Aktywna" and "Typ pomocy"; OK needs a name.
// Returns whether the user confirmed.
bool editTranche(Database& db, QWidget* parent, TrancheValues& values, const QString& currentKod);
// "Wpłata transzy": "Kwota:" and "Data:".
bool editReceipt(QWidget* parent, Money& kwota, QDate& data);
