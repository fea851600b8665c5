#pragma once

#include <QWidget>
#include <functional>

class DateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class QTableView;
class TdaneDB;
class WaitingRoomTable;

// "Poczekalnia wpłat": statement money nobody could be assigned yet, each
// with its reserved invoice number. "Przypisz" makes an entry the chosen
// student's payment, "Usuń" frees its number, "Drukuj raport" prints the
// entries of the report date.
class WaitingRoomPage : public QWidget {
    Q_OBJECT
public:
    explicit WaitingRoomPage(TdaneDB& data, QWidget* parent = nullptr);

    // The assignment dialog runs through this (tests answer it).
    std::function<int(QDialog&)> runDialog;

    QTableView* grid() const { return grid_; }
    WaitingRoomTable* table() const { return table_; }
    QLineEdit* txt1() const { return txt1_; }
    QLineEdit* txt2() const { return txt2_; }
    DateEdit* reportDate() const { return reportDate_; }
    QPushButton* assignButton() const { return assign_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* printButton() const { return print_; }

    void reload();
    void assignEntry();
    void removeEntry();
    void printReport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int currentRow() const;
    void showCurrent();

    TdaneDB& data_;
    WaitingRoomTable* table_;
    QTableView* grid_;
    QLineEdit* txt1_;
    QLineEdit* txt2_;
    DateEdit* reportDate_;
    QPushButton* assign_;
    QPushButton* remove_;
    QPushButton* print_;
};
