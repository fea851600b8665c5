#pragma once

#include "core/util/money.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// What a band may print besides its fixed texts: the page it is on and the
// running totals of the detail bands printed so far.
struct ReportState {
    int page = 1;
    int pageCount = 1;
    Money runningTotal; // every detail band up to and including this one
    Money pageTotal;    // the detail bands of this page so far
    Money groupTotal;   // the detail bands of the current group so far
    QString group;
};

// One element of a band, placed in millimetres from the band's top left
// corner. A text wraps at spaces within its width when `wrap` is set and
// then grows the band; `below` stacks it under the item that many places
// before it, so that a wrapped line pushes the following lines down.
struct ReportItem {
    enum class Kind { Text, Line, Frame, Image };
    Kind kind = Kind::Text;
    QRectF mm;
    QString text;
    std::function<QString(const ReportState&)> dynamicText;
    QFont font;
    int align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    int below = 0;
    qreal penMm = 0.2;
    QImage image;
};

// A horizontal strip of the page: its items and its least height.
class ReportBand {
public:
    explicit ReportBand(qreal minHeightMm = 0) : minHeightMm_(minHeightMm) {}

    ReportItem& text(const QRectF& mm, const QString& text, const QFont& font, int align = Qt::AlignLeft | Qt::AlignTop);
    // A text under the previous item, wrapped within the previous item's width.
    ReportItem& textBelow(const QString& text, const QFont& font, qreal gapMm = 0);
    ReportItem& dynamicText(const QRectF& mm, std::function<QString(const ReportState&)> text, const QFont& font,
                            int align = Qt::AlignLeft | Qt::AlignTop);
    void line(const QLineF& mm, qreal penMm = 0.2);
    void frame(const QRectF& mm, qreal penMm = 0.2);
    void image(const QRectF& mm, const QImage& image);

    // Detail bands: the amount added to the running totals and the group the
    // band belongs to (a new group starts when the key changes).
    Money amount;
    QString group;
    // The band goes on the page of the detail band after it: bands chained
    // this way move to a new page together unless they fill a page alone.
    bool keepWithNext = false;

    const QList<ReportItem>& items() const { return items_; }
    qreal minHeightMm() const { return minHeightMm_; }

private:
    QList<ReportItem> items_;
    qreal minHeightMm_;
};

// A banded document on A4 portrait: the page header and the headings on
// every page, the detail bands with group footers between groups, the
// summary after the last detail, the page footer at the bottom of every
// page. Positions are millimetres; drawing happens at the device's own
// resolution, so a printer, a PDF file and a preview get the same layout.
class Report {
public:
    Report();

    void setMarginsMm(qreal left, qreal top, qreal right, qreal bottom);
    qreal contentWidthMm() const;

    void setPageHeader(ReportBand band) { pageHeader_ = std::move(band); }
    // Headings follow the page header; one not printed on every page (the
    // parties of a document) appears on the first page only.
    void addHeading(ReportBand band, bool everyPage = true) { headings_.push_back({std::move(band), everyPage}); }
    void addDetail(ReportBand band) { details_.push_back(std::move(band)); }
    void addSummary(ReportBand band) { summary_.push_back(std::move(band)); }
    void setPageFooter(ReportBand band) { pageFooter_ = std::move(band); }
    // Printed after the last detail band of each group (given the group's state).
    void setGroupFooter(std::function<ReportBand(const ReportState&)> footer) { groupFooter_ = std::move(footer); }

    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // Lays the bands out on the device's pages and draws them; the device
    // must be open (a QPdfWriter, a QPrinter). Returns the number of pages.
    int print(QPagedPaintDevice& device) const;
    // Draws on a painter already open on the device, after a new page when
    // `newPageFirst` (the next document of one file). Returns the page count.
    int paint(QPainter& painter, QPagedPaintDevice& device, bool newPageFirst) const;

private:
    struct Placed {
        const ReportBand* band;
        ReportBand owned; // group footers are made while paginating
        bool isOwned = false;
        qreal yMm;
        ReportState state;
    };
    using Page = std::vector<Placed>;
    std::vector<Page> paginate(QPaintDevice& device) const;

    qreal left_ = 12, top_ = 10, right_ = 12, bottom_ = 10;
    ReportBand pageHeader_;
    struct Heading {
        ReportBand band;
        bool everyPage;
    };
    std::vector<Heading> headings_;
    std::vector<ReportBand> details_;
    std::vector<ReportBand> summary_;
    ReportBand pageFooter_;
    std::function<ReportBand(const ReportState&)> groupFooter_;
    QString title_;
};

// Several documents in one file or print job, each starting on a new page.
int printReports(const std::vector<Report>& reports, QPagedPaintDevice& device);

// The band's height in millimetres on that device, wrapped texts included.
qreal bandHeightMm(const ReportBand& band, QPaintDevice& device, const ReportState& state = {});
// Draws the band with its top left corner at `originMm` of the page.
void paintBand(QPainter& painter, const ReportBand& band, QPointF originMm, const ReportState& state);
