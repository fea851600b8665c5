#pragma once

#include <QPushButton>

class TdaneDB;
class QMainWindow;

// "Przelicz salda" (reports page): every active student's balance and
// interest, the caption counting position "/" count. Nothing happens while
// "Przeliczaj automatycznie" is off; it cannot be started twice.
class RecalculateBalancesButton : public QPushButton {
    Q_OBJECT
public:
    RecalculateBalancesButton(TdaneDB& data, QMainWindow* main, QWidget* parent = nullptr);
    void run();
    // Students stored by the last run.
    int lastCount() const { return lastCount_; }

private:
    TdaneDB& data_;
    QMainWindow* main_;
    bool running_ = false;
    int lastCount_ = 0;
};

// Puts the button on the reports page (6).
void registerRecalculateBalancesTool();
