/*
 * Prepares the print preview of a Report. nameOutput() sets the print job's name and, for PDF
 * output, a file in the documents folder. The dialog draws its pages by calling printReport on
 * each paint request and shows any failure text that comes back.
 */
#include "gui/widgets/report_preview.h"

#include "print/report_output.h"
#include "gui/widgets/message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

void nameOutput(QPrinter& printer, const QString& fileName)
{
    printer.setDocName(QFileInfo(fileName).completeBaseName());
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no documents location or it cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    printer.setOutputFileName(QDir(folder).filePath(fileName));
}

ReportPreview::ReportPreview(Report report, QWidget* parent, const QString& fileName)
    : QPrintPreviewDialog(parent), report_(std::move(report))
{
    setWindowTitle(QStringLiteral("Podgląd wydruku - ") + report_.title());
    if (!fileName.isEmpty())
        nameOutput(*printer(), fileName);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        const QString failure = printReport(report_, *printer);
        if (!failure.isEmpty())
            Messages::error(this, failure);
    });
}
