/*
 * Describes printouts as bands of text, line, frame and image items placed in millimetres,
 * measured against the paint device's font metrics, paginated onto A4 portrait pages and painted.
 * paginate walks the page header, headings, detail bands, group footers and summary bands in
 * order, recording each band's vertical position and a ReportState snapshot of page number and
 * totals. paint then draws each page's bands and the page footer at its bottom. printReports draws
 * several reports with one painter, each later report starting on a new page.
 */
#include "print/report.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace {
qreal mmToDevice(const QPaintDevice& device, qreal mm)
{
    // Converts using the device's vertical logical dpi: at 96 dpi one millimetre is about 3.78
    // device units.
    return mm * device.logicalDpiY() / 25.4;
}

QString textOf(const ReportItem& item, const ReportState& state)
{
    return item.dynamicText ? item.dynamicText(state) : item.text;
}

// Flags of a wrapped or single-line text; a single line is never cut short
// of its width by Qt's eliding, it simply runs on.
int textFlags(const ReportItem& item)
{
    // Single-line text gets Qt::TextDontClip instead of word wrap, so text wider than its box
    // overflows instead of being cut off.
    return item.align | Qt::TextExpandTabs | (item.wrap ? Qt::TextWordWrap : Qt::TextDontClip);
}

// Each item's rectangle on the band in millimetres after wrapping and
// stacking: a stacked item starts under the bottom of the one it follows.
QList<QRectF> layoutItems(const ReportBand& band, const QPaintDevice& device, const ReportState& state)
{
    QList<QRectF> placed;
    const qreal perMm = mmToDevice(device, 1);
    for (const ReportItem& item : band.items()) {
        QRectF r = item.mm;
        // below counts back through the items already placed, 1 being the previous one; when there
        // are too few, the item keeps its own rectangle.
        if (item.below > 0 && placed.size() >= item.below) {
            const QRectF& above = placed[placed.size() - item.below];
            // The stored top is the gap: an item above ending at 7 mm with a 0.3 mm gap starts at
            // 7.3 mm, with the left edge and width of that item.
            r.moveTop(above.bottom() + item.mm.top());
            r.setLeft(above.left());
            r.setWidth(above.width());
        }
        if (item.kind == ReportItem::Kind::Text) {
            QFont font = item.font;
            const QFontMetricsF fm(font, &device);
            // A practically unlimited height, so only the width constrains the measured text.
            const QRectF deviceBox(0, 0, r.width() * perMm, 1e9);
            // Empty text is measured as a single space with no flags, so an empty item still takes
            // one line's height.
            const QRectF needed = fm.boundingRect(deviceBox, textOf(item, state).isEmpty() ? 0 : textFlags(item),
                                                  textOf(item, state).isEmpty() ? QStringLiteral(" ") : textOf(item, state));
            // Measuring only grows the rectangle; a given height larger than the text stays.
            r.setHeight(std::max(r.height(), needed.height() / perMm));
        }
        placed << r;
    }
    return placed;
}
}

ReportItem& ReportBand::text(const QRectF& mm, const QString& text, const QFont& font, int align)
{
    ReportItem item;
    item.mm = mm;
    item.text = text;
    item.font = font;
    item.align = align;
    items_ << item;
    // The returned reference points into the item list, so callers set wrap or align on it at
    // once, before adding another item.
    return items_.last();
}

ReportItem& ReportBand::textBelow(const QString& text, const QFont& font, qreal gapMm)
{
    ReportItem item;
    // The top holds the gap below the item above; the zero left and width are replaced by that
    // item's during layout.
    item.mm = QRectF(0, gapMm, 0, 0);
    item.text = text;
    item.font = font;
    item.wrap = true;
    item.below = 1;
    items_ << item;
    return items_.last();
}

ReportItem& ReportBand::dynamicText(const QRectF& mm, std::function<QString(const ReportState&)> text, const QFont& font, int align)
{
    ReportItem& item = this->text(mm, {}, font, align);
    item.dynamicText = std::move(text);
    return item;
}

void ReportBand::line(const QLineF& mm, qreal penMm)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    // The line is kept as a rectangle from p1 to p2; paintBand draws its diagonal, and a
    // horizontal line adds its y to the band height.
    item.mm = QRectF(mm.p1(), mm.p2());
    item.penMm = penMm;
    items_ << item;
}

void ReportBand::frame(const QRectF& mm, qreal penMm)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Frame;
    item.mm = mm;
    item.penMm = penMm;
    items_ << item;
}

void ReportBand::image(const QRectF& mm, const QImage& image)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Image;
    item.mm = mm;
    item.image = image;
    items_ << item;
}

qreal bandHeightMm(const ReportBand& band, QPaintDevice& device, const ReportState& state)
{
    // The band is as tall as its minimum or the lowest item bottom after wrapping, whichever is
    // larger.
    qreal height = band.minHeightMm();
    for (const QRectF& r : layoutItems(band, device, state))
        height = std::max(height, r.bottom());
    return height;
}

void paintBand(QPainter& painter, const ReportBand& band, QPointF originMm, const ReportState& state)
{
    QPaintDevice& device = *painter.device();
    const qreal perMm = mmToDevice(device, 1);
    const QList<QRectF> placed = layoutItems(band, device, state);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const ReportItem& item = band.items()[i];
        const QRectF r(QPointF((originMm.x() + placed[i].left()) * perMm, (originMm.y() + placed[i].top()) * perMm),
                       placed[i].size() * perMm);
        switch (item.kind) {
        case ReportItem::Kind::Text:
            painter.setFont(item.font);
            painter.setPen(Qt::black);
            painter.drawText(r, textFlags(item), textOf(item, state));
            break;
        case ReportItem::Kind::Line:
            painter.setPen(QPen(Qt::black, item.penMm * perMm));
            painter.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            break;
        case ReportItem::Kind::Frame:
            painter.setPen(QPen(Qt::black, item.penMm * perMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case ReportItem::Kind::Image:
            if (!item.image.isNull()) {
                // Kept in proportion inside its box, at its top left.
                const QSizeF size = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), size), item.image);
            }
            break;
        }
    }
}

Report::Report() = default;

void Report::setMarginsMm(qreal left, qreal top, qreal right, qreal bottom)
{
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

qreal Report::contentWidthMm() const
{
    return 210.0 - left_ - right_;
}

std::vector<Report::Page> Report::paginate(QPaintDevice& device) const
{
    // Flowing bands must end above the page footer, measured here with a default state.
    const qreal pageHeight = 297.0 - bottom_;
    const qreal footerHeight = bandHeightMm(pageFooter_, device);
    const qreal limit = pageHeight - footerHeight;
    std::vector<Page> pages;
    std::size_t fixedBands = 0;
    qreal y = 0;
    ReportState state;
    auto startPage = [&] {
        pages.emplace_back();
        state.page = int(pages.size());
        state.pageTotal = Money();
        // Each page restarts at the top margin with a zeroed page total.
        y = top_;
        auto place = [&](const ReportBand& b) {
            pages.back().push_back({&b, ReportBand(), false, y, state});
            y += bandHeightMm(b, device, state);
        };
        place(pageHeader_);
        for (const Heading& h : headings_)
            if (h.everyPage || pages.size() == 1)
                place(h.band);
        // Counts the header and headings, so a page holding only these is never left for a new
        // one.
        fixedBands = pages.back().size();
    };
    // A band that does not fit goes to a new page, unless the page holds
    // nothing but its header already: then it is cut off rather than looping.
    auto placeFlowing = [&](const ReportBand* band, ReportBand owned, bool isOwned) {
        const ReportBand& b = isOwned ? owned : *band;
        const qreal h = bandHeightMm(b, device, state);
        if (y + h > limit && pages.back().size() > fixedBands)
            startPage();
        pages.back().push_back({band, std::move(owned), isOwned, y, state});
        y += h;
    };

    startPage();
    for (std::size_t i = 0; i < details_.size(); ++i) {
        const ReportBand& d = details_[i];
        // When the group changes, the previous group's footer is placed using the state that still
        // holds that group's totals; the group total is then reset.
        if (i > 0 && d.group != details_[i - 1].group && groupFooter_) {
            placeFlowing(nullptr, groupFooter_(state), true);
            state.groupTotal = Money();
        }
        // The first band of a chain moves the whole chain to the next page
        // when the chain does not fit the rest of this one.
        if (d.keepWithNext && (i == 0 || !details_[i - 1].keepWithNext)) {
            qreal chain = 0;
            for (std::size_t j = i; j < details_.size(); ++j) {
                chain += bandHeightMm(details_[j], device, state);
                // The chain runs through the first band without keepWithNext, inclusive, or stops
                // at a group boundary; bands of 5, 4.2, 4 and 1.5 mm give a 14.7 mm chain.
                if (!details_[j].keepWithNext || (j + 1 < details_.size() && details_[j + 1].group != details_[j].group))
                    break;
            }
            if (y + chain > limit && pages.back().size() > fixedBands)
                startPage();
        }
        state.group = d.group;
        // The totals are increased before placing, so the band's own state includes its amount.
        state.runningTotal += d.amount;
        state.pageTotal += d.amount;
        state.groupTotal += d.amount;
        placeFlowing(&d, ReportBand(), false);
    }
    if (!details_.empty() && groupFooter_)
        placeFlowing(nullptr, groupFooter_(state), true);
    for (const ReportBand& s : summary_)
        placeFlowing(&s, ReportBand(), false);
    for (Page& page : pages)
        for (Placed& p : page)
            p.state.pageCount = int(pages.size());
    return pages;
}

namespace {
void preparePage(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    // The device has no margins; the report applies its own through left_, top_ and bottom_.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
}

int Report::print(QPagedPaintDevice& device) const
{
    preparePage(device);
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    const int pages = paint(painter, device, false);
    painter.end();
    return pages;
}

int printReports(const std::vector<Report>& reports, QPagedPaintDevice& device)
{
    preparePage(device);
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    int pages = 0;
    for (const Report& r : reports)
        pages += r.paint(painter, device, pages > 0);
    painter.end();
    return pages;
}

int Report::paint(QPainter& painter, QPagedPaintDevice& device, bool newPageFirst) const
{
    const std::vector<Page> pages = paginate(device);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 || newPageFirst)
            device.newPage();
        ReportState last;
        for (const Placed& p : pages[i]) {
            paintBand(painter, p.isOwned ? p.owned : *p.band, QPointF(left_, p.yMm), p.state);
            last = p.state;
        }
        // The footer is painted with the state of the last band on the page, so it sees that
        // page's totals.
        last.pageCount = int(pages.size());
        const qreal footerHeight = bandHeightMm(pageFooter_, device, last);
        // The footer's bottom sits on the bottom margin: its top is 297 mm less the margin and its
        // height.
        paintBand(painter, pageFooter_, QPointF(left_, 297.0 - bottom_ - footerHeight), last);
    }
    return int(pages.size());
}
