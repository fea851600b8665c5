#pragma once

#include "print/chart_painter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class Report;

// A text report: styled paragraphs, tables and charts, shown in the
// preview, printed, and saved as PDF or as rich text (.rtf). One model, so
// every place shows the same report.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool monospace = false;
    int align = Qt::AlignLeft; // AlignLeft, AlignHCenter or AlignRight
    int pointSize = 10;
};

struct TextTable {
    QStringList headers;
    QList<QStringList> rows;
    QList<int> widths;  // relative column widths; equal when empty
    QList<int> aligns;  // per column; left when missing
    QStringList footer; // lines under the table, bold
};

struct TextBlock {
    enum class Kind { Paragraph, Table, Chart, Image };
    Kind kind = Kind::Paragraph;
    QString text;
    TextStyle style;
    TextTable table;
    ChartData chart;
    QString imageFile; // Kind::Image: a picture file (the logo)
};

class TextReport {
public:
    QString title;
    QList<TextBlock> blocks;

    TextReport& paragraph(const QString& text, const TextStyle& style = {});
    // Lines of the fixed-pitch body text (10 points unless given).
    TextReport& lines(const QStringList& lines, int pointSize = 10);
    TextReport& table(const TextTable& table);
    TextReport& chart(const ChartData& chart);
    TextReport& image(const QString& file);
    // The frame's opening: the logo (when the file exists), centred, two
    // empty lines and the title in bold.
    TextReport& frameHeader(const QString& logoFile, const QString& heading);
    // The frame's closing: two empty lines, a line for the signature,
    // `who` + ", " + the day in words, right-aligned.
    TextReport& signing(const QString& who, const QDate& day);

    // Every text of the report, one block a line (tests, searches).
    QString plainText() const;
};

// The report drawn by the banded layer: preview, printer and PDF.
Report toPrintedReport(const TextReport& report);
QString saveTextReportPdf(const TextReport& report, const QString& file);
QString printTextReport(const TextReport& report, QPrinter& printer);

// Rich text: Windows-1250 with each non-ASCII letter also as \uN, so
// every reader shows the Polish letters.
QByteArray toRtf(const TextReport& report);
// Writes it whole or not at all; the Polish message on failure, else empty.
QString saveRtf(const TextReport& report, const QString& file);
// "raport" + i + ".rtf" in `folder`: the first i from 1 whose file is absent
// or could be deleted.
QString freeRtfName(const QString& folder);
