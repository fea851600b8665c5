#pragma once

#include "core/history/history_writer.h"

#include <optional>

class TdaneDB;

// The same for the client's current student and logged-in user; Historia
// also reads the change log of the card again.
void DodajHis(TdaneDB& data, const QString& zdarzenie, std::optional<qint64> studentId = std::nullopt);
void Historia(TdaneDB& data, const QString& co, const QString& powod = {});
