#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/payouts/cash_book.h"
#include "core/util/clock.h"
#include "print/cash_book_report.h"
#include "print/report_output.h"

// cashbook print: the month's report as the window prints it, to a PDF file.
int commandCashbookPrinting(CliContext& context)
{
    const QStringList& a = context.args;
    const int pdfAt = int(a.indexOf(QStringLiteral("--pdf")));
    const auto when = parseCashBookMonth(a.value(1));
    if (a.size() != 4 || pdfAt != 2 || !when)
        return usageError("Użycie: cashbook print RRRR-MM --pdf PLIK\n");
    auto db = context.openDatabase();
    const CashMonth month = CashBook(*db).refresh(when->first, when->second);
    const QString pdf = a[3];
    if (const QString failure = saveReportPdf(cashBookReport(month, Clock::today()), pdf); !failure.isEmpty()) {
        err() << failure << "\n";
        return 1;
    }
    out() << pdf << "\n";
    return 0;
}
