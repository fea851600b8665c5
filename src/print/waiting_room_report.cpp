/*
 * Turns a heading and text lines into a report: the heading as a bold 12-point band, then one 4 mm
 * band per line in 8-point fixed pitch.
 */
#include "print/waiting_room_report.h"

#include "print/report_fonts.h"

namespace {
QFont fixedPitch(int pointSize, bool bold = false)
{
    // The style hint and the fixed-pitch flag keep a substitute font monospaced if the named
    // family is absent.
    QFont font(QStringLiteral("DejaVu Sans Mono"), pointSize);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}
}

Report waitingRoomReport(const QString& heading, const QStringList& lines)
{
    Report report;
    report.setTitle(heading);
    const qreal width = report.contentWidthMm();
    ReportBand head(12);
    head.text(QRectF(0, 0, width, 8), heading, reportFont(12, true));
    report.addHeading(std::move(head), false);
    for (const QString& line : lines) {
        ReportBand band(4);
        band.text(QRectF(0, 0, width, 4), line, fixedPitch(8));
        report.addDetail(std::move(band));
    }
    return report;
}
