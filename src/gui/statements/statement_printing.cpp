/*
 * Prints a report on a high-resolution printer after a replaceable chooser has set the printer up.
 * The chooser is a function-local static that defaults to the standard print dialog, and
 * setPrinterChoice swaps it for every later print call. print returns false when the chooser
 * declines, or when printReport returns failure text, which it shows first.
 */
#include "gui/statements/statement_printing.h"

#include "gui/widgets/message_box.h"
#include "print/report.h"
#include "print/report_output.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
StatementPrinting::PrinterChoice& choice()
{
    static StatementPrinting::PrinterChoice c = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return c;
}
}

void StatementPrinting::setPrinterChoice(PrinterChoice c)
{
    choice() = std::move(c);
}

bool StatementPrinting::print(const Report& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    if (!choice()(printer, parent))
        return false;
    const QString failure = printReport(report, printer);
    if (!failure.isEmpty()) {
        Messages::error(parent, failure);
        return false;
    }
    return true;
}
