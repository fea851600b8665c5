/*
 * Prints invoices, or correction notes, for one or more payments to PDF, after handing the report,
 * list, xlsx and fa3 verbs to their own command functions. Each payment's data is gathered with
 * gatherInvoice or gatherCorrection and laid out with invoiceReport. With a folder target, each
 * document goes to its own file; otherwise all of them are collected and saved together as one PDF
 * at the end. A payment that is refused or fails to save is reported and counted, the loop goes
 * on, and any failure makes the exit code 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/invoicing/correction_print.h"
#include "core/invoicing/invoice_print.h"
#include "print/invoice_layout.h"
#include "print/report_output.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage = "Użycie: invoice print IDW... --pdf PLIK|KATALOG [--duplicate | --correction] [--previous-surname]\n"
                          "       invoice list --from D --to D [--number POCZĄTEK] [--with-term] [--json]\n"
                          "       invoice report --from D --to D --pdf PLIK [--with-term]\n"
                          "       invoice xlsx --from D --to D --out PLIK.xlsx\n"
                          "       invoice fa3 IDW... --out PLIK|KATALOG [--validate]\n";

// Prints one line per written document with the payment key, the full invoice number and the file
// path, as JSON or as tab-separated text.
void report(const CliContext& context, qint64 idw, const QString& number, const QString& file)
{
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), idw}, {QStringLiteral("numer"), number}, {QStringLiteral("plik"), file}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << idw << "\t" << number << "\t" << file << "\n";
}
}

// invoice print: the payments' invoices and notes as PDF, as the card prints
// them; one file per payment into a folder, or all of them into one file.
int commandInvoice(CliContext& context)
{
    const QString verb = context.args.value(0);
    if (verb == QLatin1String("report"))
        return commandInvoiceReport(context);
    if (verb == QLatin1String("list") || verb == QLatin1String("xlsx"))
        return commandInvoiceDocuments(context);
    if (verb == QLatin1String("fa3"))
        return commandInvoiceFa3(context);
    // The switches take no value; the rest are options with values.
    QStringList args = context.args;
    // The switches are removed before parsing, so the parser, which knows only the pdf option,
    // sees just the words and --pdf.
    const bool duplicate = args.removeAll(QStringLiteral("--duplicate")) > 0;
    const bool correction = args.removeAll(QStringLiteral("--correction")) > 0;
    const bool previousSurname = args.removeAll(QStringLiteral("--previous-surname")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("pdf")});
    // A duplicate always reprints the base document, so --duplicate together with --correction is
    // a usage error.
    if (duplicate && correction)
        return usageError(usage, QStringLiteral("Duplikat drukuje dokument podstawowy, nigdy korektę."));
    if (!o || o->words.size() < 2 || o->words.first() != QLatin1String("print") || !o->has(QStringLiteral("pdf")))
        return usageError(usage);
    QList<qint64> payments;
    for (const QString& w : o->words.mid(1)) {
        const auto id = parseKey(w);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer wpłaty: ") + w);
        payments << *id;
    }
    const QString target = o->value(QStringLiteral("pdf"));
    // A target counts as a folder if it already is one or ends with a slash; e.g. "out/" is
    // created when missing, while "out.pdf" names one combined file.
    const bool toFolder = QFileInfo(target).isDir() || target.endsWith(QLatin1Char('/'));
    if (toFolder && !QDir().mkpath(target)) {
        err() << "Nie można utworzyć katalogu " << target << "\n";
        return 1;
    }

    auto db = context.openDatabase();
    InvoicePrintOptions options;
    options.mode = duplicate ? InvoicePrintMode::Duplicate : InvoicePrintMode::Dispatch;
    options.poprzednieNazwisko = previousSurname;
    options.login = QStringLiteral("solvarenta-cli");
    const InvoiceSeller seller = InvoiceSeller::fromSettings();

    int failures = 0;
    std::vector<Report> together;
    QList<std::pair<qint64, QString>> printed;
    for (qint64 idw : payments) {
        try {
            const InvoicePrint invoice = correction ? gatherCorrection(*db, idw, options, seller) : gatherInvoice(*db, idw, options, seller);
            // In single-file mode nothing is written yet: the report and its number are kept, so
            // the output lines come only after the combined save succeeds.
            if (!toFolder) {
                together.push_back(invoiceReport(invoice));
                printed.append({idw, invoice.fullNumber});
                continue;
            }
            // Each file is named from the invoice's full number, inside the target folder.
            const QString file = QDir(target).filePath(invoiceFileName(invoice.fullNumber));
            const QString failure = saveReportPdf(invoiceReport(invoice), file);
            if (!failure.isEmpty()) {
                err() << failure << "\n";
                ++failures;
                continue;
            }
            report(context, idw, invoice.fullNumber, file);
        } catch (const InvoiceRefused& e) {
            err() << e.message() << "\n";
            ++failures;
        }
    }
    if (!toFolder && !together.empty()) {
        // The combined save happens once. If it fails, none of the collected documents is reported
        // and the result is 1, whatever the earlier count.
        const QString failure = saveReportsPdf(together, target);
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        for (const auto& [idw, number] : printed)
            report(context, idw, number, target);
    }
    return failures ? 1 : 0;
}

namespace {
// Registers the usage text under "invoice" at static initialisation.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("invoice", usage);
}
