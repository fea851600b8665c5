/*
 * Replaces a QTabWidget's own bar with rows of checkable tool buttons, one per tab. Their ids in
 * one exclusive QButtonGroup are the tab indices. A click selects the tab through that id, and a
 * change of current tab checks the matching button, so either side may change the selection.
 * Captions and hidden tabs are copied only by sync().
 */
#include "gui/register/card_tab_strip.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

CardTabStrip::CardTabStrip(QTabWidget* tabs, int firstRowCount, QWidget* parent)
    : QWidget(parent), tabs_(tabs), group_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("zakladki"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < tabs->count(); ++i) {
        // A new row starts at the first tab and at firstRowCount: with thirteen tabs and
        // firstRowCount 7, tabs 0 to 6 form the first row and 7 to 12 the second.
        if (i == 0 || i == firstRowCount) {
            row = new QHBoxLayout;
            row->setSpacing(1);
            rows->addLayout(row);
        }
        auto* b = new QToolButton;
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::TabFocus);
        group_->addButton(b, i);
        row->addWidget(b);
    }
    // A trailing stretch in each row keeps the buttons packed to the left at their own widths.
    for (QHBoxLayout* r : findChildren<QHBoxLayout*>())
        r->addStretch();
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #b4b4b4; border-bottom: none; border-top-left-radius: 3px;"
                                 " border-top-right-radius: 3px; padding: 2px 7px; background: #e4e4e4; }"
                                 "QToolButton:checked { background: #ffffff; font-weight: bold; }"
                                 "QToolButton:hover:!checked { background: #f2f2f2; }"));
    tabs_->tabBar()->hide();
    connect(group_, &QButtonGroup::idClicked, tabs_, &QTabWidget::setCurrentIndex);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (QAbstractButton* b = group_->button(index))
            b->setChecked(true);
    });
    sync();
}

QToolButton* CardTabStrip::button(int index) const
{
    return qobject_cast<QToolButton*>(group_->button(index));
}

void CardTabStrip::sync()
{
    for (int i = 0; i < tabs_->count(); ++i) {
        QAbstractButton* b = group_->button(i);
        if (!b)
            continue;
        if (b->text() != tabs_->tabText(i)) {
            b->setText(tabs_->tabText(i));
            // The chosen tab's caption turns bold without the button being
            // measured again: room for the bold caption keeps it whole.
            QFont bold = b->font();
            bold.setBold(true);
            // 2 * 7 matches the style sheet's 7px left and right padding and 2 its two 1px
            // borders; a bold caption 60 pixels wide gives a minimum of 60 + 14 + 2 + 4 = 80.
            b->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(b->text()) + 2 * 7 + 2 + 4);
        }
        const bool visible = tabs_->isTabVisible(i);
        // isHidden equal to visible means the button disagrees with its tab, so setVisible is
        // called only on a real change.
        if (b->isHidden() == visible)
            b->setVisible(visible);
        if (i == tabs_->currentIndex() && !b->isChecked())
            b->setChecked(true);
    }
}
