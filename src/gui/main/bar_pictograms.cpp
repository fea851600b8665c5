/*
 * Provides the navigation pictures as vector drawings wrapped in an icon engine. drawPictogram()
 * paints one picture on a 48 × 48 grid with a single ink colour. PictogramEngine scales that grid
 * into whatever rectangle the icon is asked to fill, swaps the ink for silver in the disabled
 * mode, and renders pixmaps through the same paint path. pictogramIcon() wraps a new engine in a
 * QIcon.
 */
#include "gui/main/bar_pictograms.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

namespace {
// Used for every picture in QIcon's disabled mode, whatever ink was given.
const QColor disabledInk(192, 192, 192);

// Each picture is drawn on a 48 x 48 grid and scaled to the size asked for.
void drawPictogram(QPainter& p, Pictogram which, const QColor& ink)
{
    // Two drawing modes are used: pen() gives outlines with round caps and no fill, fill() gives
    // filled shapes with no outline. Each case switches between them before each shape.
    const auto pen = [&](qreal width) {
        QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    const auto fill = [&](const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    };
    switch (which) {
    case Pictogram::Students: {
        // A figure is a circle for the head and a dome made from the upper half of the body
        // rectangle, closed along its middle line.
        const auto person = [&](QPointF head, qreal r, QRectF body, const QColor& colour) {
            fill(colour);
            p.drawEllipse(head, r, r);
            QPainterPath dome;
            dome.moveTo(body.left(), body.center().y());
            // Starting at the left edge and sweeping -180 degrees goes over the top to the right
            // edge, giving the upper half.
            dome.arcTo(body, 180, -180);
            dome.closeSubpath();
            p.drawPath(dome);
        };
        QColor back = ink;
        // The back figure is drawn first and semi-transparent, so the front figure overlaps it.
        back.setAlphaF(0.65);
        person({31, 13}, 6, {21, 22, 22, 26}, back);
        person({19, 17}, 7.5, {5, 28, 28, 28}, ink);
        break;
    }
    case Pictogram::Search:
        pen(4);
        // A ring of radius 11 with a thicker handle starting near its lower right edge.
        p.drawEllipse(QPointF(20, 20), 11, 11);
        pen(6.5);
        p.drawLine(QPointF(29, 29), QPointF(40, 40));
        break;
    case Pictogram::Invoices: {
        pen(3);
        QPainterPath page;
        page.moveTo(11, 5);
        page.lineTo(29, 5);
        page.lineTo(37, 13);
        page.lineTo(37, 43);
        page.lineTo(11, 43);
        page.closeSubpath();
        // A second open subpath draws the folded corner of the page.
        page.moveTo(29, 5);
        page.lineTo(29, 13);
        page.lineTo(37, 13);
        p.drawPath(page);
        pen(2.5);
        for (qreal y : {21.0, 28.0, 35.0})
            p.drawLine(QPointF(16, y), QPointF(32, y));
        break;
    }
    case Pictogram::Statements:
        fill(ink);
        // A roof triangle, four columns and a base.
        p.drawPolygon(QPolygonF({{5, 17}, {24, 5}, {43, 17}}));
        for (qreal x : {9.0, 17.0, 25.0, 33.0})
            p.drawRect(QRectF(x + 0.5, 20, 5, 15));
        p.drawRect(QRectF(5, 37, 38, 5));
        break;
    case Pictogram::Payers:
        pen(3);
        p.drawRoundedRect(QRectF(6, 12, 35, 27), 4, 4);
        p.drawRoundedRect(QRectF(28, 20, 14, 11), 3, 3);
        p.drawLine(QPointF(9, 12), QPointF(31, 6));
        fill(ink);
        p.drawEllipse(QPointF(34, 25.5), 2, 2);
        break;
    case Pictogram::Scholarships: {
        fill(ink);
        // A diamond board, the cap under it with a rounded bottom, and a tassel hanging from the
        // right.
        p.drawPolygon(QPolygonF({{24, 8}, {45, 17}, {24, 26}, {3, 17}}));
        QPainterPath cap;
        cap.moveTo(12, 21);
        cap.lineTo(12, 31);
        cap.cubicTo(18, 37, 30, 37, 36, 31);
        cap.lineTo(36, 21);
        cap.lineTo(24, 26);
        cap.closeSubpath();
        p.drawPath(cap);
        pen(2);
        p.drawLine(QPointF(41, 19), QPointF(41, 32));
        fill(ink);
        p.drawEllipse(QPointF(41, 34), 2.5, 2.5);
        break;
    }
    case Pictogram::WaitingRoom:
        // Two bars at top and bottom, two bent sides meeting in the middle, and two sand
        // triangles.
        pen(3.5);
        p.drawLine(QPointF(11, 6), QPointF(37, 6));
        p.drawLine(QPointF(11, 42), QPointF(37, 42));
        pen(2.5);
        p.drawPolyline(QPolygonF({{14, 7}, {14, 13}, {24, 24}, {14, 35}, {14, 41}}));
        p.drawPolyline(QPolygonF({{34, 7}, {34, 13}, {24, 24}, {34, 35}, {34, 41}}));
        fill(ink);
        p.drawPolygon(QPolygonF({{17, 40}, {31, 40}, {24, 32}}));
        p.drawPolygon(QPolygonF({{18, 13}, {30, 13}, {24, 19}}));
        break;
    // A post, a foot and a beam, each end with two strings to a pan.
    case Pictogram::Balance: {
        pen(3);
        p.drawLine(QPointF(24, 8), QPointF(24, 40));
        p.drawLine(QPointF(14, 41), QPointF(34, 41));
        p.drawLine(QPointF(7, 13), QPointF(41, 13));
        pen(1.8);
        for (qreal x : {8.0, 40.0}) {
            p.drawLine(QPointF(x, 13), QPointF(x - 6, 27));
            p.drawLine(QPointF(x, 13), QPointF(x + 6, 27));
        }
        fill(ink);
        for (qreal x : {8.0, 40.0}) {
            QPainterPath pan;
            pan.moveTo(x - 7, 27);
            // Sweeping +180 degrees from the left goes through the bottom, so each pan is a bowl
            // under its strings.
            pan.arcTo(QRectF(x - 7, 22, 14, 10), 180, 180);
            pan.closeSubpath();
            p.drawPath(pan);
        }
        break;
    }
    case Pictogram::Reports:
        pen(3);
        p.drawPolyline(QPolygonF({{8, 7}, {8, 40}, {43, 40}}));
        fill(ink);
        p.drawRect(QRectF(13, 27, 7, 10));
        p.drawRect(QRectF(23, 19, 7, 18));
        p.drawRect(QRectF(33, 11, 7, 26));
        break;
    case Pictogram::Tuition:
        pen(3);
        p.drawRoundedRect(QRectF(4, 13, 40, 23), 3, 3);
        p.drawEllipse(QPointF(24, 24.5), 6, 6);
        fill(ink);
        p.drawEllipse(QPointF(10.5, 19.5), 2, 2);
        p.drawEllipse(QPointF(37.5, 29.5), 2, 2);
        break;
    case Pictogram::AdditionalData:
        pen(3);
        p.drawRoundedRect(QRectF(7, 10, 34, 31), 3, 3);
        p.drawLine(QPointF(15, 6), QPointF(15, 13));
        p.drawLine(QPointF(33, 6), QPointF(33, 13));
        fill(ink);
        p.drawRect(QRectF(7, 10, 34, 7));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(12 + col * 7, 21 + row * 6, 4, 4));
        break;
    case Pictogram::Service: {
        QPainterPath gear;
        // The 13-pixel disc and eight 7-pixel-wide teeth spaced 45 degrees apart; each tooth spans
        // radius 11 to 19, so it overlaps the disc and the union joins them into one outline.
        gear.addEllipse(QPointF(24, 24), 13, 13);
        for (int k = 0; k < 8; ++k) {
            QPainterPath tooth;
            tooth.addRect(QRectF(-3.5, -19, 7, 8));
            gear = gear.united(QTransform().translate(24, 24).rotate(45 * k).map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(24, 24), 5, 5);
        fill(ink);
        // Subtracting the hole leaves the centre transparent rather than painted over.
        p.drawPath(gear.subtracted(hole));
        break;
    }
    }
}

class PictogramEngine : public QIconEngine {
public:
    PictogramEngine(Pictogram which, QColor ink) : which_(which), ink_(ink) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The picture uses the largest centred square: a 40 × 32 rectangle gives side 32, shifted
        // 4 pixels right, and a scale of 32 / 48.
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 48.0, side / 48.0);
        // save() and restore() keep the caller's painter state unchanged after the translation and
        // scaling.
        drawPictogram(*painter, which_, mode == QIcon::Disabled ? disabledInk : ink_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // Transparent first, so only the shapes cover the pixmap.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // QIcon copies its engine through clone(), so a copy keeps the same picture and ink.
    QIconEngine* clone() const override { return new PictogramEngine(which_, ink_); }

private:
    Pictogram which_;
    QColor ink_;
};
}

QIcon pictogramIcon(Pictogram pictogram, const QColor& ink)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new PictogramEngine(pictogram, ink));
}
