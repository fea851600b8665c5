#pragma once

#include <functional>

class QPrinter;
class QWidget;
class Report;

// The statement report and the waiting room's report go to a printer chosen
// in the printer dialog.
class StatementPrinting {
public:
    // Shows the printer dialog; false when it was cancelled. Tests replace it.
    using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrinterChoice(PrinterChoice choice);

    // Failures are shown; returns whether anything was printed.
    static bool print(const Report& report, QWidget* parent);
};
