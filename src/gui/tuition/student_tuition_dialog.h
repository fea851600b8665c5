/*
 * Declares the dialog that edits one semester's monthly, semester and yearly amounts, and the
 * dialog that lists and edits a student's amounts per semester.
 */
#pragma once

#include "core/tuition/tuition_page_data.h"

#include <QDialog>
#include <functional>

class Database;
class QComboBox;
class QLineEdit;
class QTableWidget;

// "Wysokość czesnego": one semester's monthly, semester and yearly amounts.
class TfrmWCzesnego : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWCzesnego(const TuitionPageData::SemesterTuition& row, QWidget* parent = nullptr);
    TuitionPageData::SemesterTuition value(QString* refused) const;

    QComboBox* semestr = nullptr;
    QLineEdit* czesneM = nullptr;
    QLineEdit* czesneS = nullptr;
    QLineEdit* czesneR = nullptr;

private:
    // The row passed to the constructor, which value() starts from.
    TuitionPageData::SemesterTuition row_;
};

// "Czesne": the student's own amounts per semester (`CzesneStudent`).
class TfrmStuCze : public QDialog {
    Q_OBJECT
public:
    TfrmStuCze(Database& db, qint64 student, QWidget* parent = nullptr);

    // Set to exec() by the constructor; replaceable so that the edit dialog can be answered
    // without showing it.
    std::function<int(QDialog&)> runDialog;
    QTableWidget* grid = nullptr;
    void dodajClicked();
    void zmienClicked();
    void usunClicked();

private:
    void reload();
    void edit(const TuitionPageData::SemesterTuition& row);

    Database& db_;
    qint64 student_;
    QList<TuitionPageData::SemesterTuition> rows_;
};
