#pragma once

#include <QWidget>

class Database;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class StatementRegisterModel;
class InconsistentStatementsModel;
struct StatementRegister;

// One statement register's tab: its year selector, its rows, "Usuń",
// "Pokaż" and, on `Wyciagi`, "Zmień wartość". The rows are read when the tab
// is first shown and whenever another year is chosen.
class StatementRegisterTab : public QWidget {
    Q_OBJECT
public:
    StatementRegisterTab(Database& db, const StatementRegister& reg, QWidget* parent = nullptr);

    StatementRegisterModel* model() const { return model_; }
    QComboBox* yearBox() const { return year_; }
    QTableView* grid() const { return grid_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* showButton() const { return show_; }
    QPushButton* valueButton() const { return value_; } // nullptr but on `Wyciagi`

    int selectedYear() const;
    // Reads the selected year's rows (again); errors are shown.
    void reopen();
    void openIfNeeded();
    void deleteCurrent();
    void showCurrent();
    void changeValue();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();
    qint64 currentId() const;

    Database& db_;
    StatementRegisterModel* model_;
    QComboBox* year_;
    QTableView* grid_;
    QPushButton* delete_;
    QPushButton* show_;
    QPushButton* value_ = nullptr;
    QLabel* loading_ = nullptr;
};

// "Wyciągi niespójne": the days of a year whose `Wyciagi` value differs from
// the transfers posted that day; "Odswież" reads them again.
class InconsistentStatementsTab : public QWidget {
    Q_OBJECT
public:
    explicit InconsistentStatementsTab(Database& db, QWidget* parent = nullptr);

    InconsistentStatementsModel* model() const { return model_; }
    QComboBox* yearBox() const { return year_; }
    QPushButton* refreshButton() const { return refresh_; }
    void reopen();

private:
    Database& db_;
    InconsistentStatementsModel* model_;
    QComboBox* year_;
    QPushButton* refresh_;
};

// Adds the register tabs and "Wyciągi niespójne" to the sheets of the
// "bilans" page (after "Bilans miesięczny"). Each time the page opens, the
// `Wyciagi` tab is relabelled, the registers other than `Wyciagi` and
// `WyciagLiceum` are hidden, the missing values of this year's `Wyciagi`
// rows are taken from their pages, and `Wyciagi` and the inconsistency list
// are read.
void addStatementRegisterTabs(QTabWidget* sheets, Database& db);
