#pragma once

#include "core/documents/document_table_models.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class DateEdit;
class TdaneDB;
class Report;

// "Wystawione faktury": the documents and the pro-forma invoices of a date
// range, with their totals, a search by number, a jump to the student, the
// workbook save and the printed report.
class IssuedDocumentsPage : public QWidget {
public:
    explicit IssuedDocumentsPage(TdaneDB& data, QWidget* parent = nullptr);

    // Replaced by tests: the save dialog and the report's preview.
    std::function<QString()> askSaveFile;
    std::function<void(Report&&)> showReport;

    DateEdit* od = nullptr;  // DateTimePicker5
    DateEdit* do_ = nullptr; // DateTimePicker6
    QPushButton* pokaz = nullptr;
    QCheckBox* zTerminem = nullptr;      // CheckBox6
    QCheckBox* ukryjOplacone = nullptr;  // CheckBox5
    QLineEdit* nrf = nullptr;
    QPushButton* zapisz = nullptr;       // JvImgBtn104
    QPushButton* drukuj = nullptr;       // JvImgBtn99
    QTabWidget* tabs = nullptr;
    QTableView* faktury = nullptr;
    QTableView* proforma = nullptr;
    QLabel* suma = nullptr;              // Panel46
    QLabel* sumaProforma = nullptr;      // Panel47

    // Builds both lists at once (what the timer of "Pokaż" runs).
    void build();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();
    void search(const QString& typed);
    void save();
    void print();
    void jump(const QModelIndex& index);

    TdaneDB& data_;
    QStackedWidget* pages_ = nullptr;
    IssuedDocumentsModel documents_;
    ProformaModel proformas_;
};

void registerIssuedDocumentsPage();
