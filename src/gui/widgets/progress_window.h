#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The small modal window of a long walk (a statement's analysis, its
// posting): a heading, a line of text and a bar. step() repaints it between
// items, so the walk runs on the window's thread and the window stays drawn;
// user input waits until the walk is over, so nothing can start it twice.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(const QString& heading, const QString& text, QWidget* parent = nullptr);

    // Shows the window (not blocking) and empties the bar. With `delayMs`
    // the window appears at the first step after that time, so a walk that
    // is over at once (a short list) does not flash it.
    void start(int total = 0, int delayMs = 0);
    // `done` of `total` items.
    void step(int done, int total);
    QProgressBar* bar() const { return bar_; }
    QLabel* textLabel() const { return text_; }

protected:
    // The walk decides when the window goes, not the Escape key.
    void reject() override {}

private:
    QLabel* text_;
    QProgressBar* bar_;
    QElapsedTimer started_;
    int delayMs_ = 0;
};
