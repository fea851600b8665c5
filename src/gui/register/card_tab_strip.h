#pragma once

#include <QWidget>

class QButtonGroup;
class QTabWidget;
class QToolButton;

// The card's thirteen tabs in two rows, as wide as the card: one row of
// QTabBar cannot show them all in the window's width. The tab control keeps
// its tabs, indices and visibility (its own bar is hidden); the strip
// follows it and selects in it.
class CardTabStrip : public QWidget {
    Q_OBJECT
public:
    CardTabStrip(QTabWidget* tabs, int firstRowCount, QWidget* parent = nullptr);
    // Follows the tab control's captions and hidden tabs.
    void sync();
    QToolButton* button(int index) const;

private:
    QTabWidget* tabs_;
    QButtonGroup* group_;
};
