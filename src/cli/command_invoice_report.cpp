/*
 * Implements invoice report, which parses the date range, the --pdf target and the --with-term
 * switch. It gathers the issued-documents report of that range, saves it as one PDF, and prints
 * the document count and the path. Unparseable dates are usage errors; a range rejected by
 * periodProblem, or a failed save, prints the message and returns 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/documents/accounting_export.h"
#include "core/documents/issued_documents_report.h"
#include "print/issued_documents_report.h"
#include "print/report_output.h"

namespace {
const char* const reportUsage = "Użycie: invoice report --from RRRR-MM-DD --to RRRR-MM-DD --pdf PLIK [--with-term]\n";
}

// invoice report: "Raport wystawionych faktur" of a period as PDF.
int commandInvoiceReport(CliContext& context)
{
    QStringList args = context.args;
    const bool withTerm = args.removeAll(QStringLiteral("--with-term")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("pdf")});
    // The only positional word allowed is "report", and --pdf is required.
    if (!o || o->words != QStringList{QStringLiteral("report")} || !o->has(QStringLiteral("pdf")))
        return usageError(reportUsage);
    const QDate from = QDate::fromString(o->value(QStringLiteral("from")), Qt::ISODate);
    const QDate to = QDate::fromString(o->value(QStringLiteral("to")), Qt::ISODate);
    if (!from.isValid() || !to.isValid())
        return usageError(reportUsage, QStringLiteral("Nieprawidłowa data okresu (oczekiwano RRRR-MM-DD)."));
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        err() << p << "\n";
        return 1;
    }
    auto db = context.openDatabase();
    // The last filter field is left default-constructed, while invoice list passes its --number
    // value there.
    const IssuedDocumentsReport data = gatherIssuedDocumentsReport(*db, {from, to, withTerm, {}});
    const QString file = o->value(QStringLiteral("pdf"));
    if (const QString failure = saveReportPdf(issuedDocumentsReport(data), file); !failure.isEmpty()) {
        err() << failure << "\n";
        return 1;
    }
    // The count printed is the number of gathered rows, not of pages.
    out() << "Zapisano raport (" << data.rows.size() << " dokumentów): " << file << "\n";
    return 0;
}
