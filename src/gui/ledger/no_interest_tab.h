#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;
class StudentCardPage;

// The card's tab "Odsetki": the student's no-interest periods with "Dodaj...",
// "Zmień..." and "Usuń". It follows the current student itself; each change
// recalculates the student, so the card's interest counts the period at once.
class CardNoInterestTab : public QWidget {
    Q_OBJECT
public:
    explicit CardNoInterestTab(StudentCardPage& card);
    void load();

    QTableWidget* grid = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr; // JvImgBtn2
    QPushButton* usun = nullptr;  // JvImgBtn3

private:
    void edit(bool existing);
    void remove();
    void changed(const QString& refused);
    void refreshState();
    qint64 selected() const;

    StudentCardPage& card_;
};

// Plugs the tab into the card (tab 4).
void registerNoInterestCardTab();
