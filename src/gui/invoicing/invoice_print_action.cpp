/*
 * Prints or previews one payment's document. gather builds the printable document, for a
 * correction or for the invoice itself depending on the mode. It uses the seller from settings and
 * the shared "Poprzednie nazwisko" flag, and shows refusals and database failures instead of
 * throwing. printDocument names the output after the full number, asks the printer choice and
 * renders the report. The printer choice and the flag live in function-local statics that stay set
 * until replaced.
 */
#include "gui/invoicing/invoice_print_action.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/invoicing/correction_print.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"
#include "print/invoice_layout.h"
#include "print/report_output.h"

#include <QPrintDialog>
#include <QPrinter>
#include <optional>

namespace {
InvoicePrintAction::PrinterChoice& choice()
{
    // The default choice is the standard print dialog; it returns true only when accepted.
    static InvoicePrintAction::PrinterChoice c = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return c;
}

bool& previousSurname()
{
    static bool on = false;
    return on;
}

std::optional<InvoicePrint> gather(Database& db, qint64 idw, InvoicePrintOptions& options, QWidget* parent)
{
    // The shared flag is copied into the options here, overwriting any value the caller set.
    options.poprzednieNazwisko = previousSurname();
    try {
        if (options.mode == InvoicePrintMode::Correction)
            return gatherCorrection(db, idw, options, InvoiceSeller::fromSettings());
        return gatherInvoice(db, idw, options, InvoiceSeller::fromSettings());
    } catch (const InvoiceRefused& e) {
        Messages::error(parent, e.message());
    } catch (const DbError& e) {
        // Only database failures go to the error log, under the options' login.
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), options.login);
        Messages::error(parent, e.message());
    }
    return std::nullopt;
}
}

void InvoicePrintAction::setPrinterChoice(PrinterChoice c)
{
    choice() = std::move(c);
}

bool InvoicePrintAction::poprzednieNazwisko()
{
    return previousSurname();
}

void InvoicePrintAction::setPoprzednieNazwisko(bool on)
{
    previousSurname() = on;
}

bool InvoicePrintAction::print(Database& db, qint64 idw, InvoicePrintOptions options, QWidget* parent)
{
    const auto invoice = gather(db, idw, options, parent);
    // Nothing is printed when gathering failed.
    return invoice && printDocument(*invoice, parent);
}

bool InvoicePrintAction::printDocument(const InvoicePrint& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    nameOutput(printer, invoiceFileName(document.fullNumber));
    // A cancelled choice returns false before anything is rendered.
    if (!choice()(printer, parent))
        return false;
    // An empty string from printReport means success; any other text is the message shown.
    const QString failure = printReport(invoiceReport(document), printer);
    if (!failure.isEmpty()) {
        Messages::error(parent, failure);
        return false;
    }
    return true;
}

void InvoicePrintAction::preview(Database& db, qint64 idw, InvoicePrintOptions options, QWidget* parent)
{
    const auto invoice = gather(db, idw, options, parent);
    if (!invoice)
        return;
    ReportPreview preview(invoiceReport(*invoice), parent, invoiceFileName(invoice->fullNumber));
    preview.exec();
}
