#pragma once

#include "core/invoicing/invoice_print.h"

#include <functional>

class Database;
class QPrinter;
class QWidget;

// Wydrukujdowpaty1Click and its siblings: one payment's invoice, note or
// credit note (or its correction) from the payment view, through the
// printer dialog.
class InvoicePrintAction {
public:
    // Shows the printer dialog; false when it was cancelled. Tests replace it.
    using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrinterChoice(PrinterChoice choice);

    // The menu's check item "Poprzednie nazwisko": stays as set until toggled.
    static bool poprzednieNazwisko();
    static void setPoprzednieNazwisko(bool on);

    // Prints; the issue date is fixed even when the dialog is cancelled.
    // Refusals and database failures are shown, never thrown. Returns
    // whether anything was printed.
    static bool print(Database& db, qint64 idw, InvoicePrintOptions options, QWidget* parent);
    // A document gathered elsewhere (a pro-forma), through the same dialog.
    static bool printDocument(const InvoicePrint& document, QWidget* parent);
    // The same document in the preview window.
    static void preview(Database& db, qint64 idw, InvoicePrintOptions options, QWidget* parent);
};
