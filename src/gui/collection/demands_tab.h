#pragma once

#include <QDialog>
#include <QWidget>

class DateEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class StudentCardPage;

// "Wezwanie": the date and amount of one demand.
class Tfrmwez : public QDialog {
    Q_OBJECT
public:
    Tfrmwez(const QDate& data, const QString& amount, QWidget* parent = nullptr);
    DateEdit* data = nullptr;
    QLineEdit* naKwote = nullptr;
    // The amount, once accepted.
    QString amountText() const;
};

// The card's tab "Windykacja": the student's demands with "Dodaj...",
// "Zmień...", "Usuń", and "Nie drukuj na liście do dnia:" with its date.
class CardDemandsTab : public QWidget {
    Q_OBJECT
public:
    explicit CardDemandsTab(StudentCardPage& card);
    void load();

    QTableWidget* grid = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;
    QCheckBox* niedrukuj = nullptr;
    DateEdit* data = nullptr;

private:
    void edit(bool existing);
    void remove();
    void holdChanged();
    void refreshState();
    qint64 selected() const;

    StudentCardPage& card_;
    bool loading_ = false;
};
