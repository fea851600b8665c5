/*
 * Sends a Report to a PDF file, to a PDF in memory or to a printer. Each path first gives the
 * device the report's title. A page count of zero from the layout means nothing was produced.
 */
#include "print/report_output.h"

#include "print/report.h"
#include "print/report_fonts.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

namespace {
void describe(QPdfWriter& writer, const Report& report)
{
    // The pages are drawn at 1200 dots per inch, and the millimetre positions are converted at
    // that resolution.
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Kassuvel"));
    writer.setTitle(report.title());
}
}

QString saveReportPdf(const Report& report, const QString& file)
{
    return saveReportsPdf({report}, file);
}

QString saveReportsPdf(const std::vector<Report>& reports, const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(file, out.errorString());
    {
        // The writer lives only in this block, so its destructor finishes the PDF before the
        // file's error state is checked below.
        QPdfWriter writer(&out);
        // With no reports the file is described by a default Report, so its title is empty.
        describe(writer, reports.empty() ? Report() : reports.front());
        if (printReports(reports, writer) == 0)
            return QStringLiteral("Nie można utworzyć dokumentu PDF %1").arg(file);
    }
    if (out.error() != QFileDevice::NoError)
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(file, out.errorString());
    out.close();
    return {};
}

QByteArray reportPdfBytes(const Report& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        describe(writer, report);
        // The page count is not checked here; a failed layout shows only as an empty or short
        // buffer.
        report.print(writer);
    }
    return buffer.data();
}

QString printReport(const Report& report, QPrinter& printer)
{
    // Positions are measured from the sheet's corner, as on the PDF.
    printer.setFullPage(true);
    printer.setDocName(report.title());
    if (report.print(printer) == 0)
        return QStringLiteral("Nie można drukować na drukarce %1").arg(printer.printerName());
    return {};
}
