#pragma once

#include "print/report.h"

#include <QPrintPreviewDialog>

class QPrinter;

// Names what a printer makes after the document (`fileName`, e.g.
// "7_N_4471_P_2024.pdf"): the spooler's job name, and for output to a file
// (a computer without a printer) that PDF in the user's documents folder, so
// that one print does not overwrite the last.
void nameOutput(QPrinter& printer, const QString& fileName);

// The preview of a printed document: pages drawn by the same code that
// prints them, with zoom, page thumbnails ("all pages") and a print button.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `fileName`: the PDF the preview's print button proposes (nameOutput).
    ReportPreview(Report report, QWidget* parent = nullptr, const QString& fileName = {});
    const Report& report() const { return report_; }

private:
    Report report_;
};
