/*
 * Builds the desktop page: one coloured tile per navigation bar button, laid out in rows under a
 * divider for each bar page, plus a user block pinned to the right edge and a version block under
 * the tiles. build reads the bar's pages and buttons, numbers every tile part with page * 100 +
 * index, and installs the page as event filter only on the parts of enabled buttons. eventFilter
 * maps a watched part back to its tile through that number, lights the tile on Enter, restores the
 * colour saved in cl_ on Leave and emits tileClicked on a left release. placeUserBlock places the
 * user labels from the current width, so it runs again after every resize, user line change and
 * build.
 */
#include "gui/main/desktop_page.h"

#include "core/shell/desktop_texts.h"
#include "gui/main/bar_pictograms.h"
#include "gui/main/navigation_bar.h"
#include "gui/main/splash.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// The hover colour; eventFilter also compares a tile's background with it to tell whether the tile
// is already lit.
const QColor lit(180, 225, 255);
// White reads poorly on the light blue of a lit tile: its caption and picture turn dark.
const QColor litInk(0x0b, 0x2e, 0x4f);
const QColor silver(192, 192, 192);

QFont tileFont(int pointSize)
{
    QFont f;
    // Segoe UI where it is installed, a font with Polish letters everywhere else.
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    f.setBold(true);
    return f;
}

// A 48 x 48 figure drawn in code, a round head over a rounded body, on a transparent background so
// the white page shows through.
QPixmap userPicturePixmap()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 84, 147));
    painter.drawEllipse(QRect(15, 4, 18, 18));
    painter.drawRoundedRect(QRect(6, 25, 36, 22), 10, 10);
    return p;
}

// The button's picture at 48 x 48: its pictogram in white (silver when
// disabled), or its own icon brought up to size, never left small.
QPixmap tilePicture(const QToolButton* button, bool enabled, const QColor& ink = Qt::white)
{
    const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    // A button without this property falls back to its own icon.
    const QVariant pictogram = button->property("pictogram");
    if (pictogram.isValid())
        return pictogramIcon(Pictogram(pictogram.toInt()), ink).pixmap(48, 48, mode);
    const QPixmap own = button->icon().pixmap(48, 48, mode);
    // A null pixmap and one already 48 wide are returned as they are; a smaller one is scaled up
    // keeping its proportions, so a 32 x 16 icon becomes 48 x 24.
    return own.width() >= 48 || own.isNull() ? own : own.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QLabel* makeLabel(QWidget* parent, const QString& name, int pointSize = 0, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // The label keeps its default font unless a size or bold is asked for; a zero size keeps the
    // default size even when bold is set.
    if (pointSize > 0 || bold) {
        QFont f = l->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}
}

DesktopPage::DesktopPage(NavigationBar* bar, QWidget* parent) : QWidget(parent), bar_(bar)
{
    setObjectName(QStringLiteral("TabSheet15"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // Only the caption and the building notice get fixed places here; the user lines and the
    // welcome picture are placed by placeUserBlock.
    nazwa = makeLabel(this, QStringLiteral("nazwapr"), 22, true);
    nazwa->setGeometry(20, 20, 420, 44);
    QPalette np = nazwa->palette();
    np.setColor(QPalette::WindowText, QColor(0, 84, 147));
    nazwa->setPalette(np);
    buduje = makeLabel(this, QStringLiteral("buduje"));
    buduje->setText(QStringLiteral("Buduję pulpit..."));
    buduje->setGeometry(20, 70, 300, 20);

    kto = makeLabel(this, QStringLiteral("kto"), 11, true);
    wygasa = makeLabel(this, QStringLiteral("wygasa"));
    ostatnie = makeLabel(this, QStringLiteral("ostatnie"));
    zmienHaslo = makeLabel(this, QStringLiteral("zmienHaslo"));
    zmienHaslo->setText(QStringLiteral("<a href=\"zmien\">Zmień hasło</a>"));
    // Any link in this label, whatever its href, asks for a password change.
    connect(zmienHaslo, &QLabel::linkActivated, this, &DesktopPage::changePasswordRequested);
    userPicture = makeLabel(this, QStringLiteral("userPicture"));
    userPicture->setPixmap(userPicturePixmap());
    userPicture->resize(48, 48);

    wersja = makeLabel(this, QStringLiteral("wersja"));
    wersja->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgwel = makeLabel(this, QStringLiteral("imgwel"));
    imgwel->setPixmap(welcomePicture(QSize(300, 120)));
    imgwel->resize(300, 120);

    h0 = makeLabel(this, QStringLiteral("h0"), 10, true);
    h0->setText(QStringLiteral("Czesne"));
    h1 = makeLabel(this, QStringLiteral("h1"), 10, true);
    h1->setText(QStringLiteral("Narzędzia"));
    for (QLabel* h : {h0, h1}) {
        QPalette hp = h->palette();
        hp.setColor(QPalette::WindowText, QColor(0x4a, 0x59, 0x66));
        h->setPalette(hp);
        // The divider's rule, kept as long as its caption line.
        auto* rule = new QFrame(h);
        rule->setObjectName(QStringLiteral("rule"));
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        QPalette rp = rule->palette();
        rp.setColor(QPalette::WindowText, QColor(0x9a, 0xa7, 0xb4));
        rule->setPalette(rp);
    }
    // The page still has its default size here, so these positions hold only until the first
    // resize.
    placeUserBlock();
}

void DesktopPage::setUserLine(const QString& text)
{
    kto->setText(text);
    // The preferred width of kto sets the width of the whole user block, so the block is placed
    // again after every new text.
    placeUserBlock();
}

void DesktopPage::placeUserBlock()
{
    // The block is at least 230 wide and ends 90 pixels from the right edge; for a 1000-wide page
    // and a short line, left is 1000 - 320 = 680 and the picture sits 80 pixels further left, at
    // 600.
    const int w = std::max(230, kto->sizeHint().width());
    const int left = width() - (90 + w);
    kto->setGeometry(left, 24, w, 22);
    userPicture->move(width() - (170 + w), 24);
    // Expiry, last login and the password link stack 20 pixels apart under the user line, from 48
    // down.
    int top = 48;
    for (QLabel* l : {wygasa, ostatnie, zmienHaslo}) {
        l->setGeometry(left, top, w, 20);
        top += 20;
    }
    // The welcome picture keeps an 8 pixel margin from the bottom right corner.
    imgwel->move(width() - imgwel->width() - 8, height() - imgwel->height() - 8);
}

void DesktopPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeUserBlock();
}

int DesktopPage::number(const QObject* part)
{
    // A null part gives -1, which matches no tile; a part without the property reads as 0.
    return part ? part->property("number").toInt() : -1;
}

QFrame* DesktopPage::tile(int n) const
{
    // Linear search; the first tile with the number wins.
    for (QFrame* t : tiles)
        if (number(t) == n)
            return t;
    return nullptr;
}

void DesktopPage::build(int screenWidth, int mainWidth)
{
    // Emptied first: a dying tile's children still send events through the filter.
    qDeleteAll(std::exchange(tiles, {}));
    // Tile size, gap and caption font size depend on the screen width.
    const TileMetrics m = tileMetrics(screenWidth);
    const QList<unsigned>& colours = tileColours();
    int bottom = 0;
    for (int page = 0; page < bar_->barPageCount(); ++page) {
        // Each bar page starts at a fixed height, whatever the rows of the previous page took.
        int top = page == 0 ? 170 : 280;
        int left = 5;
        int colour = 0;
        int right = 0;
        for (int index = 0; index < bar_->buttonCount(page); ++index) {
            // A row wraps once the next left edge passes mainWidth - 200; with mainWidth 1049 a
            // tile that would start beyond 849 goes to a new row 75 pixels lower, back at left 5.
            if (left > mainWidth - 200) {
                left = 5;
                top += 75;
            }
            const QToolButton* button = bar_->button(page, index);
            const bool enabled = button->isEnabled();
            // Page 1, button 2 gives 102; number and light split it back with / 100 and % 100,
            // which holds while a bar page has fewer than 100 buttons.
            const int n = page * 100 + index;
            auto* t = new QFrame(this);
            t->setFrameShape(QFrame::NoFrame);
            t->setGeometry(left, top, m.size, m.size);
            t->setAutoFillBackground(true);
            QPalette tp = t->palette();
            // colour restarts at 0 on each bar page, so every page begins with the first colour of
            // the list.
            tp.setColor(QPalette::Window, QColor::fromRgb(colours[colour % colours.size()]));
            t->setPalette(tp);
            ++colour;
            left += m.size + m.gap;
            // right tracks the widest row on this page and sets the divider's length.
            right = std::max(right, t->geometry().right() + 1);

            auto* picture = new QLabel(t);
            picture->setObjectName(QStringLiteral("picture"));
            picture->setPixmap(tilePicture(button, enabled));
            picture->setGeometry(m.gap + 5, m.gap - 2, 48, 48);
            auto* caption = new QLabel(button->text(), t);
            caption->setObjectName(QStringLiteral("caption"));
            caption->setGeometry(0, m.size - 25, m.size, 25);
            caption->setAlignment(Qt::AlignCenter);
            caption->setWordWrap(true);
            caption->setFont(tileFont(m.fontSize));
            QPalette cp = caption->palette();
            // Disabled buttons keep a silver caption and a disabled-mode picture, and their parts
            // get neither the filter nor the hand cursor, so hover and clicks do nothing.
            cp.setColor(QPalette::WindowText, enabled ? QColor(Qt::white) : silver);
            caption->setPalette(cp);
            for (QWidget* part : {static_cast<QWidget*>(t), static_cast<QWidget*>(picture), static_cast<QWidget*>(caption)}) {
                part->setProperty("number", n);
                if (enabled) {
                    part->installEventFilter(this);
                    part->setCursor(Qt::PointingHandCursor);
                }
            }
            t->setEnabled(true);
            t->show();
            tiles << t;
            // bottom is the lowest tile edge over all pages; the version block goes 24 pixels
            // under it.
            bottom = std::max(bottom, top + m.size);
        }
        QLabel* divider = page == 0 ? h0 : h1;
        // The divider sits 24 pixels above its page's first row, at 146 for the first page and 256
        // for the second, and is at least 120 wide.
        const int dividerTop = (page == 0 ? 170 : 280) - 24;
        divider->setGeometry(5, dividerTop, std::max(right - 5, 120), 20);
        divider->findChild<QFrame*>(QStringLiteral("rule"))->setGeometry(0, 19, divider->width(), 1);
    }
    wersja->setGeometry(8, bottom + 24, 600, 60);
    buduje->hide();
    placeUserBlock();
}

bool DesktopPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Every other event passes to its target untouched.
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonRelease)
        return false;
    const int n = number(watched);
    // The number must still belong to a tile in the list; parts of a tile no longer listed find
    // none and are ignored.
    QFrame* t = tile(n);
    if (!t)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        // Entering the picture or caption of a tile already lit leaves cl_ alone, so it keeps the
        // tile's own colour and not the lit one.
        if (t->palette().color(QPalette::Window) != lit) {
            cl_ = t->palette().color(QPalette::Window);
            light(t, lit, litInk);
        }
        break;
    case QEvent::Leave:
        // While the pointer is still over any part of the tile, for example moving from the
        // caption back onto the frame, the tile stays lit; only enabled tiles are watched, so
        // white is their normal ink.
        if (cl_.isValid() && !t->underMouse())
            light(t, cl_, Qt::white);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The release is consumed so the part itself does not act on it; other mouse buttons
            // fall through and return false.
            Q_EMIT tileClicked(n);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void DesktopPage::light(QFrame* t, const QColor& background, const QColor& ink)
{
    QPalette p = t->palette();
    p.setColor(QPalette::Window, background);
    t->setPalette(p);
    if (auto* caption = t->findChild<QLabel*>(QStringLiteral("caption"))) {
        QPalette cp = caption->palette();
        cp.setColor(QPalette::WindowText, ink);
        caption->setPalette(cp);
    }
    const int n = number(t);
    // The picture is redrawn from the bar button at the tile's number, always in enabled mode,
    // since only enabled tiles get here.
    if (auto* picture = t->findChild<QLabel*>(QStringLiteral("picture")); picture && bar_->button(n / 100, n % 100))
        picture->setPixmap(tilePicture(bar_->button(n / 100, n % 100), true, ink));
}
