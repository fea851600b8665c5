/*
 * Builds TextReports block by block and renders them three ways: as plain text, as a banded Report
 * for PDF and printer output, and as RTF. Blocks stay in insertion order in `blocks`.
 * toPrintedReport() maps each block to detail bands, and toRtf() maps each block to RTF groups.
 * frameHeader() and signing() add the shared opening and closing. The printed form spots the
 * signature's run of blanks by its exact text and draws a rule in its place. Both save functions
 * write through QSaveFile, so a file is replaced only after a complete write.
 */
#include "print/text_report.h"

#include "core/util/polish_dates.h"
#include "print/report.h"
#include "print/report_fonts.h"
#include "print/report_output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QSaveFile>
#include <algorithm>

namespace {
// toPrintedReport compares paragraph text with these 40 spaces, so any paragraph of exactly this
// text becomes the signature rule.
const QString signatureBlanks = QString(40, QLatin1Char(' '));

QFont monoFont(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

QFont blockFont(const TextStyle& style, qreal pointSize)
{
    // Proportional faces are rounded to whole points, so 9.5 becomes 10. Fixed-pitch text keeps
    // the fractional size computed by monoPointSize.
    QFont font = style.monospace ? monoFont(pointSize, style.bold) : reportFont(qRound(pointSize), style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}
}

TextReport& TextReport::paragraph(const QString& text, const TextStyle& style)
{
    TextBlock b;
    b.text = text;
    b.style = style;
    blocks.append(b);
    return *this;
}

TextReport& TextReport::lines(const QStringList& lines, int pointSize)
{
    TextStyle style;
    style.monospace = true;
    // Each line becomes its own fixed-pitch paragraph; in the printed form monoPointSize may
    // replace the given size.
    style.pointSize = pointSize;
    for (const QString& line : lines)
        paragraph(line, style);
    return *this;
}

TextReport& TextReport::table(const TextTable& table)
{
    TextBlock b;
    b.kind = TextBlock::Kind::Table;
    b.table = table;
    blocks.append(b);
    return *this;
}

TextReport& TextReport::chart(const ChartData& chart)
{
    TextBlock b;
    b.kind = TextBlock::Kind::Chart;
    b.chart = chart;
    blocks.append(b);
    return *this;
}

TextReport& TextReport::image(const QString& file)
{
    TextBlock b;
    b.kind = TextBlock::Kind::Image;
    b.imageFile = file;
    b.style.align = Qt::AlignHCenter;
    blocks.append(b);
    return *this;
}

TextReport& TextReport::frameHeader(const QString& logoFile, const QString& heading)
{
    title = heading;
    // A logo that is not named or does not exist adds no image block.
    if (!logoFile.isEmpty() && QFileInfo::exists(logoFile))
        image(logoFile);
    // Two empty paragraphs separate the logo from the heading.
    paragraph({});
    paragraph({});
    TextStyle bold;
    bold.bold = true;
    bold.pointSize = 14;
    // The heading also becomes the title, which the PDF and RTF files carry as their document
    // title.
    return paragraph(heading, bold);
}

TextReport& TextReport::signing(const QString& who, const QDate& day)
{
    paragraph({});
    paragraph({});
    TextStyle line;
    line.bold = true;
    line.underline = true;
    line.align = Qt::AlignRight;
    // In RTF this stays as underlined spaces; the printed form draws a rule in its place.
    paragraph(signatureBlanks, line);
    TextStyle signature;
    signature.italic = true;
    signature.align = Qt::AlignRight;
    // The result is "name, date in words", or the date alone when no name is given.
    return paragraph(who.isEmpty() ? DateInWords(day) : who + QStringLiteral(", ") + DateInWords(day), signature);
}

QString TextReport::plainText() const
{
    QStringList out;
    for (const TextBlock& b : blocks) {
        switch (b.kind) {
        case TextBlock::Kind::Paragraph: out << b.text; break;
        case TextBlock::Kind::Table:
            // Table cells are separated by tabs, and each footer line follows the rows on its own
            // line. Images contribute no text.
            out << b.table.headers.join(QLatin1Char('\t'));
            for (const QStringList& row : b.table.rows)
                out << row.join(QLatin1Char('\t'));
            out << b.table.footer;
            break;
        case TextBlock::Kind::Chart: out << b.chart.title; break;
        case TextBlock::Kind::Image: break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

// ---- printed form ----

namespace {
// Fixed-pitch lines keep their columns: the longest line decides one size
// for all of them, so that it fits the page's width.
qreal monoPointSize(const TextReport& report, qreal widthMm)
{
    int longest = 0;
    int wanted = 10;
    for (const TextBlock& b : report.blocks)
        if (b.kind == TextBlock::Kind::Paragraph && b.style.monospace) {
            longest = std::max<int>(longest, int(b.text.size()));
            // The wanted size is that of the last fixed-pitch paragraph, not the largest.
            wanted = b.style.pointSize;
        }
    // With no fixed-pitch lines the wanted size is returned unclamped.
    if (longest == 0)
        return wanted;
    // A DejaVu Sans Mono character is 0.602 of the size wide; a point is 0.3528 mm.
    const qreal fits = widthMm / (longest * 0.602 * 0.3528);
    return std::clamp<qreal>(std::min<qreal>(wanted, fits), 5.0, 14.0);
}

qreal lineHeightMm(const QFont& font)
{
    // Line spacing is 1.25 times the size: a 10 pt font gives a 4.41 mm line.
    return font.pointSizeF() * 0.3528 * 1.25;
}

void addTable(Report& out, const TextTable& table, qreal width)
{
    // The column count is the larger of the header count and the first row's size. Longer rows are
    // cut to it, and shorter ones get empty cells through value(c).
    const int columns = int(std::max<qsizetype>(table.headers.size(), table.rows.isEmpty() ? 0 : table.rows.first().size()));
    if (columns == 0)
        return;
    QList<qreal> x{0};
    int total = 0;
    // A column without a width entry counts as share 1.
    for (int c = 0; c < columns; ++c)
        total += table.widths.value(c, 1);
    for (int c = 0; c < columns; ++c)
        x << x.last() + width * table.widths.value(c, 1) / total;
    const QFont body = reportFont(9);
    const QFont head = reportFont(9, true);
    // The band's least height is one line plus 1 mm, and wrapped cells grow it.
    const qreal h = lineHeightMm(body) + 1;
    const auto rowBand = [&](const QStringList& cells, const QFont& font, bool ruled) {
        ReportBand band(h);
        for (int c = 0; c < columns; ++c) {
            // Cells are centred vertically in the band; a column without an alignment entry is
            // left-aligned.
            const int align = table.aligns.value(c, Qt::AlignLeft) | Qt::AlignVCenter;
            ReportItem& item = band.text(QRectF(x[c] + 0.8, 0, x[c + 1] - x[c] - 1.6, h), cells.value(c), font, align);
            item.wrap = true;
        }
        if (ruled)
            band.line(QLineF(0, h, width, h), 0.3);
        return band;
    };
    if (!table.headers.isEmpty())
        out.addDetail(rowBand(table.headers, head, true));
    for (const QStringList& row : table.rows)
        out.addDetail(rowBand(row, body, false));
    // Footer lines span the full width in bold.
    for (const QString& line : table.footer) {
        ReportBand band(h);
        band.text(QRectF(0, 0, width, h), line, head);
        out.addDetail(std::move(band));
    }
}
}

Report toPrintedReport(const TextReport& report)
{
    Report out;
    out.setTitle(report.title);
    // setMarginsMm is never called here, so the width follows the Report's default margins.
    const qreal width = out.contentWidthMm();
    const qreal mono = monoPointSize(report, width);
    for (const TextBlock& b : report.blocks) {
        switch (b.kind) {
        case TextBlock::Kind::Paragraph: {
            // All fixed-pitch paragraphs share the one size from monoPointSize; the others use
            // their own sizes.
            const QFont font = blockFont(b.style, b.style.monospace ? mono : b.style.pointSize);
            const qreal h = lineHeightMm(font);
            ReportBand band(h);
            if (b.text == signatureBlanks) {
                // The signature's blank underlined line is drawn as a line.
                band.line(QLineF(width * 0.6, h, width, h), 0.3);
            } else {
                ReportItem& item = band.text(QRectF(0, 0, width, h), b.text, font, b.style.align | Qt::AlignTop);
                // Fixed-pitch lines do not wrap, so their columns are kept; proportional text
                // wraps and grows the band.
                item.wrap = !b.style.monospace;
            }
            out.addDetail(std::move(band));
            break;
        }
        case TextBlock::Kind::Table: addTable(out, b.table, width); break;
        case TextBlock::Kind::Chart: {
            // The chart is half as tall as it is wide and has 1 mm of space above and below it in
            // the band.
            const qreal h = width * 0.5;
            ReportBand band(h + 2);
            band.image(QRectF(0, 1, width, h), chartImage(b.chart, width, h, 300));
            out.addDetail(std::move(band));
            break;
        }
        case TextBlock::Kind::Image: {
            const QImage picture(b.imageFile);
            if (picture.isNull())
                break;
            const qreal h = 20;
            // The picture is 20 mm tall, with its width set by the aspect ratio, capped at the
            // content width and centred. For example, a 400 × 100 picture comes out 80 mm wide.
            // std::max(1, …) avoids division by zero.
            const qreal w = std::min<qreal>(width, h * picture.width() / std::max(1, picture.height()));
            ReportBand band(h + 1);
            band.image(QRectF((width - w) / 2, 0, w, h), picture);
            out.addDetail(std::move(band));
            break;
        }
        }
    }
    return out;
}

QString saveTextReportPdf(const TextReport& report, const QString& file)
{
    // Drawn in memory and written whole: a failure leaves no half file.
    const QByteArray pdf = reportPdfBytes(toPrintedReport(report));
    QSaveFile out(file);
    // An empty PDF counts as a failure, and commit() replaces the target only when the open and
    // the write both succeeded.
    if (pdf.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(pdf) < 0 || !out.commit())
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(file), out.errorString());
    return {};
}

QString printTextReport(const TextReport& report, QPrinter& printer)
{
    return printReport(toPrintedReport(report), printer);
}

// ---- rich text ----

namespace {
// The Polish letters of Windows-1250; other letters go by \uN alone.
int cp1250(QChar c)
{
    // The table pairs each listed character with its single byte in the RTF's declared code page;
    // any character not listed gives -1.
    static const std::pair<char16_t, int> table[] = {
        {u'ą', 0xB9}, {u'ć', 0xE6}, {u'ę', 0xEA}, {u'ł', 0xB3}, {u'ń', 0xF1}, {u'ó', 0xF3}, {u'ś', 0x9C}, {u'ź', 0x9F},
        {u'ż', 0xBF}, {u'Ą', 0xA5}, {u'Ć', 0xC6}, {u'Ę', 0xCA}, {u'Ł', 0xA3}, {u'Ń', 0xD1}, {u'Ó', 0xD3}, {u'Ś', 0x8C},
        {u'Ź', 0x8F}, {u'Ż', 0xAF}, {u'é', 0xE9}, {u'ü', 0xFC}, {u'ö', 0xF6}, {u'ä', 0xE4}, {u'§', 0xA7}, {u'„', 0x84},
        {u'”', 0x94}, {u'–', 0x96}, {u'—', 0x97}, {u'€', 0x80}, {u'°', 0xB0}};
    for (const auto& [u, b] : table)
        if (c.unicode() == u)
            return b;
    return -1;
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF control characters, so each of them is escaped with a
        // backslash.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN takes a signed 16-bit number; the byte after it is what a
            // reader without Unicode shows.
            out += "\\u" + QByteArray::number(qint16(u)) + ' ';
            const int b = cp1250(c);
            // The fallback is \' followed by two hex digits, or "?" when the character has no
            // entry.
            out += b < 0 ? QByteArray("?") : "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        }
    }
    return out;
}

QByteArray alignWord(int align)
{
    // Centring is tested before right, so a value carrying both flags is centred.
    if (align & Qt::AlignHCenter)
        return "\\qc";
    if (align & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

QByteArray pictureHex(const QImage& image, int widthTwips, int heightTwips)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // picw and pich give the size in pixels, while the goal values in twips set the displayed
    // size.
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height())
                   + "\\picwgoal" + QByteArray::number(widthTwips) + "\\pichgoal" + QByteArray::number(heightTwips) + "\n";
    const QByteArray hex = png.toHex();
    // The hex text is split into lines of 128 characters.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    return out + "}";
}
}

QByteArray toRtf(const TextReport& report)
{
    // Fonts: 0 the title's and tables' face, 1 the fixed-pitch body (Central European set, 238).
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset238 Century Gothic;}{\\f1\\fmodern\\fcharset238 Courier New;}}\n"
                     "\\paperw11906\\paperh16838\\margl680\\margr680\\margt567\\margb567\n";
    if (!report.title.isEmpty())
        out += "{\\info{\\title " + rtfText(report.title) + "}}\n";
    // The text width is 11906 − 2 × 680 = 10546 twips, and the table columns split this width.
    const int textWidth = 11906 - 2 * 680;
    for (const TextBlock& b : report.blocks) {
        switch (b.kind) {
        case TextBlock::Kind::Paragraph: {
            const TextStyle& s = b.style;
            // \fs counts half points, so 10 pt becomes \fs20. Fixed-pitch text uses font 1 and
            // everything else font 0.
            out += "\\pard\\plain" + alignWord(s.align) + (s.monospace ? "\\f1" : "\\f0") + "\\fs" + QByteArray::number(s.pointSize * 2);
            if (s.bold)
                out += "\\b";
            if (s.italic)
                out += "\\i";
            if (s.underline)
                out += "\\ul";
            out += ' ' + rtfText(b.text) + "\\par\n";
            break;
        }
        case TextBlock::Kind::Table: {
            const TextTable& t = b.table;
            // The column count follows the same rule as the printed table.
            const int columns = int(std::max<qsizetype>(t.headers.size(), t.rows.isEmpty() ? 0 : t.rows.first().size()));
            if (columns == 0)
                break;
            int total = 0;
            for (int c = 0; c < columns; ++c)
                total += t.widths.value(c, 1);
            QByteArray rowDef = "\\trowd\\trgaph70";
            int x = 0;
            for (int c = 0; c < columns; ++c) {
                // The integer division rounds each share down: widths {1, 4, 5, 3, 3} put the
                // first two boundaries at 659 and 3295 twips.
                x += textWidth * t.widths.value(c, 1) / total;
                // Each cell gets a single bottom border 5 twips wide. The row definition is
                // emitted again before every row, because each RTF row needs its own \trowd.
                rowDef += "\\clbrdrb\\brdrs\\brdrw5\\cellx" + QByteArray::number(x);
            }
            const auto row = [&](const QStringList& cells, bool bold) {
                out += rowDef + '\n';
                for (int c = 0; c < columns; ++c)
                    out += "\\pard\\plain\\intbl" + alignWord(t.aligns.value(c, Qt::AlignLeft)) + "\\f0\\fs18" + (bold ? "\\b " : " ")
                         + rtfText(cells.value(c)) + "\\cell\n";
                out += "\\row\n";
            };
            if (!t.headers.isEmpty())
                row(t.headers, true);
            for (const QStringList& r : t.rows)
                row(r, false);
            for (const QString& line : t.footer)
                out += "\\pard\\plain\\ql\\f0\\fs18\\b " + rtfText(line) + "\\par\n";
            break;
        }
        case TextBlock::Kind::Chart: {
            const qreal widthMm = 180, heightMm = 90;
            // The chart is 180 × 90 mm, rendered with 150 as its last argument. At 56.7 twips per
            // millimetre that gives 10206 × 5103 twips.
            out += "\\pard\\plain\\qc " + pictureHex(chartImage(b.chart, widthMm, heightMm, 150), qRound(widthMm * 56.7), qRound(heightMm * 56.7))
                 + "\\par\n";
            break;
        }
        case TextBlock::Kind::Image: {
            const QImage picture(b.imageFile);
            if (picture.isNull())
                break;
            // There are 567 twips to a centimetre, so the height is 1134 twips.
            const int h = 20 * 567 / 10; // 2 cm
            // The width follows the aspect ratio: a 400 × 100 picture gets 4536 twips.
            const int w = h * picture.width() / std::max(1, picture.height());
            out += "\\pard\\plain\\qc " + pictureHex(picture, w, h) + "\\par\n";
            break;
        }
        }
    }
    return out + "}\n";
}

QString saveRtf(const TextReport& report, const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(toRtf(report)) < 0 || !out.commit())
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(file), out.errorString());
    return {};
}

QString freeRtfName(const QString& folder)
{
    for (int i = 1;; ++i) {
        const QString name = QDir(folder).filePath(QStringLiteral("raport%1.rtf").arg(i));
        // Returns the first of raport1.rtf, raport2.rtf and so on that either does not exist or
        // could be deleted; a file that cannot be removed moves the search to the next number.
        if (!QFile::exists(name) || QFile::remove(name))
            return name;
        // After 10000 names the current name is returned, whether or not it exists.
        if (i > 10000)
            return name;
    }
}
