#pragma once

#include "print/report.h"

#include <QStringList>

// The waiting room's text report: its heading, then the given lines as they
// are, in a small fixed-pitch font so that their columns stay aligned.
Report waitingRoomReport(const QString& heading, const QStringList& lines);
