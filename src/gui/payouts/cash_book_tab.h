#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

class CashBookModel;
class DateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class Report;
class TdaneDB;

// "Raport kasowy" of the scholarship page: the scholarship cash of a month
// with its running balance, and the month's closing balance stored.
class CashBookTab : public QWidget {
    Q_OBJECT
public:
    explicit CashBookTab(TdaneDB& data, QWidget* parent = nullptr);

    void Odswiez();
    void Dodaj();
    void Drukuj();

    QComboBox* kasarok = nullptr; // "Pokaż rok:"
    QComboBox* miesiac = nullptr; // "Miesiac:"
    QTableView* lista = nullptr;
    QLabel* saldo = nullptr;
    CashBookModel* model = nullptr;

    std::function<int(QDialog&)> runDialog;
    // Runs the print dialog and prints; tests take the report instead.
    std::function<void(const Report&)> print;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdaneDB& data_;
    bool shown_ = false;
};

// "Kwota": a new entry of the cash book.
class Tfrmrks : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrks(QWidget* parent = nullptr);
    DateEdit* data = nullptr;
    QLineEdit* opis = nullptr;
    QLineEdit* kwota = nullptr;
};
