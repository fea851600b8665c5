#pragma once

#include "print/report.h"

#include <QDate>
#include <QList>

struct TADane;

// "Raport z dnia ...": every line of the statement as the run left it, with
// the sender and title under the lines nobody was assigned to. Once a
// posting has run (`postingRan`, or a line of the list is posted), the lines
// it did not post say so.
Report statementReport(const QList<TADane>& lines, const QDate& statementDate, bool postingRan = false);
