/*
 * Bar pages of large tool buttons, each page a column above a bottom stretch. buttons_ holds each
 * page's buttons in order, so a click is reported as its bar page and current position, and a
 * removed button leaves both the layout and the list.
 */
#include "gui/main/navigation_bar.h"

#include <QToolButton>
#include <QVBoxLayout>

NavigationBar::NavigationBar(QWidget* parent) : QToolBox(parent)
{
    setObjectName(QStringLiteral("menu"));
}

int NavigationBar::addBarPage(const QString& caption)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addStretch();
    buttons_.append(QList<QToolButton*>());
    // buttons_ grows here with each addItem, so its index matches the returned item index as long
    // as pages are added only through this method.
    return addItem(page, caption);
}

QToolButton* NavigationBar::addButton(int page, const QString& caption, int tag, const QIcon& icon)
{
    auto* b = new QToolButton;
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setProperty("tag", tag);
    auto* layout = static_cast<QVBoxLayout*>(widget(page)->layout());
    // Inserting before the stretch keeps the buttons packed at the top in the order added; page
    // must be an existing bar page, since its widget is used unchecked.
    layout->insertWidget(layout->count() - 1, b);
    buttons_[page].append(b);
    connect(b, &QToolButton::clicked, this, [this, page, b] {
        // The position is looked up at click time because removeButton shifts later buttons: with
        // A, B, C and A removed, clicking C reports index 1.
        const int index = int(buttons_[page].indexOf(b));
        if (index >= 0)
            Q_EMIT buttonClicked(page, index);
    });
    return b;
}

QToolButton* NavigationBar::button(int page, int index) const
{
    // value() gives nullptr for a bar page or index out of range.
    return buttons_.value(page).value(index);
}

void NavigationBar::removeButton(int page, int index)
{
    if (page < 0 || page >= buttons_.size() || index < 0 || index >= buttons_[page].size())
        return;
    delete buttons_[page].takeAt(index);
}

int NavigationBar::tag(const QToolButton* button)
{
    return button ? button->property("tag").toInt() : -1;
}
