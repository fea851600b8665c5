#include "print/statement_report.h"

#include "core/statements/statement_line.h"

// Placeholder until the statement report lands: an empty report.
Report statementReport(const QList<TADane>&, const QDate&)
{
    return Report{};
}
