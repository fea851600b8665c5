#pragma once

#include "print/report.h"

#include <QPrintPreviewDialog>

// The preview of a printed document: pages drawn by the same code that
// prints them, with zoom, page thumbnails ("all pages") and a print button.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(Report report, QWidget* parent = nullptr);
    const Report& report() const { return report_; }

private:
    Report report_;
};
