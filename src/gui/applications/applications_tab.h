#pragma once

#include "core/applications/applications.h"

#include <QWidget>
#include <functional>

class TdaneDB;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class DateEdit;
class QDialog;

// The scholarship page's tab "Wnioski": the students who applied on the
// portal, by kind and sending day, the files of the current one, opening a
// file, the workbook of the list and the batch download of every listed
// student's files.
class ApplicationsTab : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationsTab(TdaneDB& data, QWidget* parent = nullptr);

    QComboBox* rodzaj = nullptr;
    DateEdit* stypDateOd = nullptr;
    DateEdit* stypDateDo = nullptr;
    QLineEdit* szukaj = nullptr;
    QPushButton* odswiez = nullptr;
    QPushButton* zapisz = nullptr;
    QPushButton* pobierz = nullptr;
    QTableWidget* studenci = nullptr;
    QTableWidget* pliki = nullptr;

    // Hooks tests replace: the save dialog, opening a fetched file, running
    // the download window, the folder single files go to.
    std::function<QString()> askSaveFile;
    std::function<void(const QString& file)> openFile;
    std::function<void(QDialog& dialog)> runDialog;
    QString fileFolder;
    QString downloadRoot;

    void refresh();
    void exportList();
    void downloadAll();
    void openApplicationFile(int row);
    const QList<ApplicationStudent>& rows() const { return rows_; }

private:
    void load(const ApplicationFilter& filter);
    void showFiles();
    void locate(const QString& text);

    TdaneDB& data_;
    QList<ApplicationStudent> rows_;
    QList<ApplicationFile> files_;
};
