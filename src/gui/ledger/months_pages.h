#pragma once

#include <QWidget>
#include <functional>

class Database;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Bilans miesięczny": the office's months of a year, rebuilt whenever shown
// or another year is chosen. "Otwórz miesiąc" shows only in operator mode
// (Ctrl+F12 on this page), which also lifts the number checks.
class OfficeMonthsPage : public QWidget {
    Q_OBJECT
public:
    OfficeMonthsPage(Database& db, QWidget* parent = nullptr);

    // Whether some office months page shows its "Otwórz miesiąc".
    static bool operatorMode();

    void rebuild();
    void closeSelected();
    void openSelected();

    QSpinBox* yearBox() const { return year_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* printButton() const { return print_; }
    QLabel* closedLabel() const { return closed_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();
    int selectedMonth() const;

    Database& db_;
    QSpinBox* year_;
    QTableWidget* grid_;
    QPushButton* close_;
    QPushButton* open_;
    QPushButton* print_;
    QLabel* closed_;
    QLabel* lock_;
};

// The card's "Miesiące": the student's months with closing and reopening.
class StudentMonthsTab : public QWidget {
    Q_OBJECT
public:
    StudentMonthsTab(Database& db, QString who, QWidget* parent = nullptr);

    void setStudent(qint64 studentId);
    void rebuild();

    QTableWidget* grid() const { return grid_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* closeAllButton() const { return closeAll_; }

private:
    void refreshState();
    void setSelected(bool closed);

    Database& db_;
    QString who_;
    qint64 student_ = 0;
    QTableWidget* grid_;
    QPushButton* close_;
    QPushButton* open_;
    QPushButton* closeAll_;
};
