/*
 * A modal dialog without a close button that shows progress for a loop running on the dialog's own
 * thread. start() sets the bar's range and either shows the window at once or arms a delay. step()
 * moves the bar, shows the window once the delay has passed, and processes pending non-input
 * events so the window repaints.
 */
#include "gui/widgets/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(const QString& heading, const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(heading);
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* title = new QLabel(heading, this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    text_ = new QLabel(text, this);
    bar_ = new QProgressBar(this);
    // A placeholder 0..1 range until start() or step() supplies the real total.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    setMinimumWidth(380);
}

void ProgressWindow::start(int total, int delayMs)
{
    // max(1, total) keeps a zero or negative total from giving a 0..0 range, which QProgressBar
    // draws as a busy indicator.
    bar_->setRange(0, std::max(1, total));
    bar_->setValue(0);
    delayMs_ = delayMs;
    started_.start();
    if (delayMs > 0)
        return;
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::step(int done, int total)
{
    if (bar_->maximum() != std::max(1, total))
        bar_->setMaximum(std::max(1, total));
    bar_->setValue(std::clamp(done, 0, bar_->maximum()));
    if (!isVisible()) {
        // started_ is invalid until start() runs, so calling step() without start() never shows
        // the window.
        if (!started_.isValid() || started_.elapsed() < delayMs_)
            return;
        show();
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
