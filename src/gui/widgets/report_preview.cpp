#include "gui/widgets/report_preview.h"

#include "print/report_output.h"
#include "gui/widgets/message_box.h"

#include <QPrinter>

ReportPreview::ReportPreview(Report report, QWidget* parent)
    : QPrintPreviewDialog(parent), report_(std::move(report))
{
    setWindowTitle(QStringLiteral("Podgląd wydruku - ") + report_.title());
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        const QString failure = printReport(report_, *printer);
        if (!failure.isEmpty())
            Messages::error(this, failure);
    });
}
