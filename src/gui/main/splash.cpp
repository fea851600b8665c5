/*
 * Draws the start-up splash and the welcome picture. The newest splash is kept in a file-level
 * pointer so the free SplashStep can advance it from anywhere during start-up; each step adds one
 * to the progress bar and repaints the status line at once. The bar starts at 24 steps and grows
 * when more arrive.
 */
#include "gui/main/splash.h"

#include "core/data/settings.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The most recently constructed splash, or nullptr once it is destroyed.
Tsplash* current = nullptr;
}

QPixmap welcomePicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0, 84, 147));
    g.setColorAt(1, QColor(0, 150, 136));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    // Six faint concentric circles centred 40 px from the right edge and 30 px from the bottom,
    // radii 30, 52, up to 140.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPoint(size.width() - 40, size.height() - 30), 30 + 22 * i, 30 + 22 * i);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A fifth of the height, at least 14 px: the splash's 170 px picture gives 34 px.
    f.setPixelSize(std::max(14, size.height() / 5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Trimming a quarter of the height off the bottom lifts the title above centre; the subtitle's
    // rectangle starts a third of the way down.
    p.drawText(pixmap.rect().adjusted(16, 0, 0, -size.height() / 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kassuvel"));
    f.setBold(false);
    // A twelfth of the height, at least 9 px: 170 / 12 gives 14 px.
    f.setPixelSize(std::max(9, size.height() / 12));
    p.setFont(f);
    p.drawText(pixmap.rect().adjusted(18, size.height() / 3, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("finanse studentów"));
    return pixmap;
}

Tsplash::Tsplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splash"));
    setFixedSize(480, 280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto* picture = new QLabel;
    picture->setPixmap(welcomePicture(QSize(480, 170)));
    layout->addWidget(picture);
    wersja = new QLabel(QStringLiteral("Wersja dla studiów podyplomowych"));
    wersja->setAlignment(Qt::AlignCenter);
    QFont bold = wersja->font();
    bold.setBold(true);
    wersja->setFont(bold);
    layout->addWidget(wersja);
    auto* university = new QLabel(Settings::text(QStringLiteral("uczelnia/nazwa"), QStringLiteral("Uczelnia niepubliczna")));
    university->setAlignment(Qt::AlignCenter);
    layout->addWidget(university);
    progress = new QProgressBar;
    progress->setRange(0, 24);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(10);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(progress);
    layout->addLayout(row);
    status = new QLabel;
    status->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(status);
    setAutoFillBackground(true);
    // Centred on the primary screen's free area; without a screen the splash keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    current = this;
}

Tsplash::~Tsplash()
{
    // Only the current splash unhooks itself, so destroying an older one leaves a newer splash
    // reachable.
    if (current == this)
        current = nullptr;
}

void Tsplash::setStatus(const QString& text)
{
    status->setText(text);
    // Lets the label paint during blocking start-up work while keys and clicks wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tsplash::step(const QString& text)
{
    // A full bar is stretched by 8 instead of stalling: at 24 of 24 the next step gives 25 of 32.
    if (progress->value() >= progress->maximum())
        progress->setMaximum(progress->maximum() + 8);
    progress->setValue(progress->value() + 1);
    setStatus(text);
}

void SplashStep(const QString& text)
{
    if (current)
        current->step(text);
}
