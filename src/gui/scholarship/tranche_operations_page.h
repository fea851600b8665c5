#pragma once

#include <QWidget>
#include <functional>

class Report;

class TdaneDB;
class QTreeWidget;
class QTreeWidgetItem;
class QTableWidget;
class QLabel;
class QLineEdit;
class QCalendarWidget;
class QCheckBox;
class QPushButton;
class QProgressBar;
class QGroupBox;

// The scholarship page's tab "Operacje": the tranches with their receipts,
// the per-student sums of the selected one, the reports, the group award
// and the settlement by compensation.
class TrancheOperationsPage : public QWidget {
    Q_OBJECT
public:
    explicit TrancheOperationsPage(TdaneDB& data, QWidget* parent = nullptr);

    // Rebuilds `drzewo`, keeping the selected tranche when it is still shown.
    void buildTree();
    qint64 selectedTranche() const;
    qint64 selectedReceipt() const;
    // Selects the tranche's node and shows its sums.
    void selectTranche(qint64 id);

    void addTranche();
    void changeTranche();
    void deleteTranche();
    void addReceipt();
    void changeReceipt();
    void deleteReceipt();
    void groupAward();
    void settle();
    enum class Printout { Summary, Holders, Unpaid };
    void showReport(Printout which);
    // Tests look at the report instead of a preview window.
    std::function<void(const Report&)> previewHook;

    QTreeWidget* drzewo = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* suma = nullptr;
    QLabel* uwagi = nullptr;
    QCalendarWidget* calendar = nullptr;
    QLineEdit* firstNumber = nullptr;
    QCheckBox* allTranches = nullptr;
    QCheckBox* showAll = nullptr;
    QPushButton* settleButton = nullptr;
    QProgressBar* progress = nullptr;
    QGroupBox* fakturowanie = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void nodeChosen();
    void openStudent(int row);

    TdaneDB& data_;
    bool shownOnce_ = false;
};
