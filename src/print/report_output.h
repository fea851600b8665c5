#pragma once

#include <QString>
#include <vector>

class QPrinter;
class Report;

// The places a report goes. A document the program mails or uploads is the
// same drawing saved as PDF.

// Writes the report to a PDF file with its fonts embedded; the Polish
// message when the file cannot be written, empty on success.
QString saveReportPdf(const Report& report, const QString& file);
// Several documents into one file, each from a new page.
QString saveReportsPdf(const std::vector<Report>& reports, const QString& file);
// The same into memory.
QByteArray reportPdfBytes(const Report& report);
// Prints on a set-up printer (copies and the printer come from its dialog).
// The Polish message when nothing could be printed, empty on success.
QString printReport(const Report& report, QPrinter& printer);
