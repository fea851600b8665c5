#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up splash: product name, edition, a progress bar and a status line.
class Tsplash : public QWidget {
    Q_OBJECT
public:
    Tsplash();
    ~Tsplash() override;
    void step(const QString& text);
    void setStatus(const QString& text);

    QLabel* wersja = nullptr; // edition line
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
};

// Advances the splash that exists, shows the text and lets the window paint;
// does nothing when there is no splash.
void SplashStep(const QString& text);

// The desktop's welcome picture (the splash's second picture).
QPixmap welcomePicture(const QSize& size);
