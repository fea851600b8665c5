#pragma once

#include "core/register/student_search.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class TdaneDB;
class TitledColumns;

// The main window's search page: surnames or student numbers as the user
// types, "12345S" straight to the card, and the premium-changes list.
class StudentSearchPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentSearchPage(TdaneDB& data, QWidget* parent = nullptr);

    QLineEdit* edit2 = nullptr;
    QCheckBox* CheckBox4 = nullptr; // active students only
    QCheckBox* premium = nullptr;
    QTableView* DBGrid10 = nullptr;
    QLabel* hint = nullptr;

    static inline const QString hintText =
        QStringLiteral("Nie znalazłeś osoby? Spróbuj wyszukać przy wyłączonym przełączniku powyżej. ");

    // Opens the grid's chosen student on the card (Enter, double-click).
    void openChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runSearch();
    bool scholarshipsOnly() const;

    TdaneDB& data_;
    StudentSearch search_;
    TitledColumns* columns_ = nullptr;
};
