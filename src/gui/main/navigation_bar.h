#pragma once

#include <QList>
#include <QToolBox>

class QToolButton;

// The outlook-style bar on the left: pages of large buttons. Every button
// carries a tag (the "tag" property): the index of the main page it opens.
class NavigationBar : public QToolBox {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    int addBarPage(const QString& caption);
    QToolButton* addButton(int page, const QString& caption, int tag, const QIcon& icon);
    int barPageCount() const { return int(buttons_.size()); }
    int buttonCount(int page) const { return int(buttons_.value(page).size()); }
    QToolButton* button(int page, int index) const;
    // Removes the button for good; the ones after it move up.
    void removeButton(int page, int index);
    static int tag(const QToolButton* button);

Q_SIGNALS:
    void buttonClicked(int page, int index);

private:
    QList<QList<QToolButton*>> buttons_;
};
