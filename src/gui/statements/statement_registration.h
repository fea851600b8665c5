#pragma once

#include "core/util/money.h"

#include <optional>

class Database;
class QWidget;

// The statement window behind "Wyciągi [F3]", the waiting-room page and the
// "bilans" page (the office months with the statement registers beside them).
void registerStatementWindows();

// "Wartość wyciągu:" of the statement window: the register's value dialog
// for the statement's row; the value stored, or nothing when cancelled.
std::optional<Money> editStatementWindowValue(QWidget* parent, Database& db, qint64 wyciag);
