#pragma once

#include "core/documents/document_table_models.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTableView;
class DateEdit;
class TdaneDB;

// Tab "Faktury" of the exports: the payments of a period and the file for
// the accounting system. The file always holds the whole list shown, never
// just the rows from the selected one on.
class AccountingExportTab : public QWidget {
public:
    explicit AccountingExportTab(TdaneDB& data, QWidget* parent = nullptr);

    std::function<QString()> askSaveFile; // replaced by tests

    DateEdit* od = nullptr;  // DateTimePicker3
    DateEdit* do_ = nullptr; // DateTimePicker4
    QPushButton* pokaz = nullptr;  // Button2
    QPushButton* zapisz = nullptr; // Button7
    QTableView* grid = nullptr;

    void show_();
    void save();

private:
    void refreshState();

    TdaneDB& data_;
    ExportPaymentsModel model_;
    QDate shownFrom_, shownTo_;
};

void registerAccountingExportTab();
