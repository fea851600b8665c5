/*
 * Declares the diagnostics page for the series audit and the renumbering. check and renumber are
 * public, so they can be called directly as well as through their buttons. The getters expose each
 * input and result widget, for example to set the year and kind before calling check.
 */
#pragma once

#include <QWidget>

class Database;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The diagnostics page's number tools: the consistency check of a series
// ("Numerfy faktur") and the renumbering ("Numerowanie faktur").
class NumberToolsPanel : public QWidget {
    Q_OBJECT
public:
    explicit NumberToolsPanel(Database& db, QWidget* parent = nullptr);

    void check();
    void renumber();

    QSpinBox* yearBox() const { return year_; }
    QComboBox* checkKind() const { return checkKind_; }
    QLabel* highestLabel() const { return highest_; }
    QListWidget* missingList() const { return missing_; }
    QListWidget* repeatedList() const { return repeated_; }
    QLineEdit* firstNumber() const { return first_; }
    QComboBox* renumberKind() const { return renumberKind_; }
    QCalendarWidget* startDay() const { return start_; }

private:
    Database& db_;
    QSpinBox* year_;
    QComboBox* checkKind_;
    QLabel* highest_;
    QListWidget* missing_;
    QListWidget* repeated_;
    QLineEdit* first_;
    QComboBox* renumberKind_;
    QCalendarWidget* start_;
};
