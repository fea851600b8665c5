/*
 * Prints one pro-forma to a PDF file. It reads the id and --pdf from the raw arguments, gathers
 * the invoice data with the seller taken from settings, lays it out as an invoice report and saves
 * it. On success it prints the id, full number and path. Bad arguments give 2; a save failure or
 * an InvoiceRefused gives 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/invoicing/proforma_print.h"
#include "print/invoice_layout.h"
#include "print/report_output.h"

// proforma print: one pro-forma as PDF, as "Drukuj" prints it.
int commandProformaPrint(CliContext& context)
{
    QStringList args = context.args;
    // --json is dropped and ignored. The words must be exactly "print" and the id.
    args.removeAll(QStringLiteral("--json"));
    const auto o = CliOptions::parse(args, {QStringLiteral("pdf")});
    if (!o || o->words.size() != 2 || !o->has(QStringLiteral("pdf"))) {
        err() << "Użycie: proforma print IDFP --pdf PLIK\n";
        return 2;
    }
    const auto idfp = parseKey(o->words[1]);
    if (!idfp) {
        err() << "Nieprawidłowy numer faktury pro-forma: " << o->words[1] << "\n";
        return 2;
    }
    auto db = context.openDatabase();
    try {
        const InvoicePrint print = gatherProForma(*db, *idfp, QString(), InvoiceSeller::fromSettings());
        // saveReportPdf returns an empty string on success and a message otherwise.
        const QString failure = saveReportPdf(invoiceReport(print), o->value(QStringLiteral("pdf")));
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        out() << *idfp << "\t" << print.fullNumber << "\t" << o->value(QStringLiteral("pdf")) << "\n";
        return 0;
    } catch (const InvoiceRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
}
