#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class StudentCardPage;

// The card's tab "Premium": the student's four discounts, each stored as it
// is ticked. It follows the current student itself.
class CardPremiumTab : public QWidget {
    Q_OBJECT
public:
    explicit CardPremiumTab(StudentCardPage& card);
    void load();

    QList<QCheckBox*> boxes; // in the order of PremiumDiscounts::all()

private:
    void ticked(int discount, bool on);
    StudentCardPage& card_;
    bool loading_ = false;
};

// Plugs the tab into the card (tab 10).
void registerPremiumCardTab();
