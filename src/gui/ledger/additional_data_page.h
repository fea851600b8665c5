#pragma once

#include "core/ledger/rate_periods.h"

#include <QWidget>
#include <functional>

class Database;
class QPushButton;
class QSpinBox;
class QTableView;
class Tfrmproc;
class YearPlanner;

// The main window's page "Dodatkowe dane": the holiday calendar of one year
// and the interest rate periods.
class AdditionalDataPage : public QWidget {
    Q_OBJECT
public:
    using WhoFn = std::function<QString()>;
    AdditionalDataPage(Database& db, WhoFn who, QWidget* parent = nullptr);
    // The shown year is saved when the page goes, that is at program close.
    ~AdditionalDataPage() override;

    // How the rate dialog is run; tests answer it instead of exec().
    std::function<int(Tfrmproc&)> runDialog;

    YearPlanner* planner() const { return planner_; }
    QSpinBox* yearBox() const { return year_; }
    QTableView* ratesView() const { return rates_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* statutoryButton() const { return statutory_; }

    void saveHolidays();

private:
    void yearChosen(int year);
    void editRate(bool adding);
    void deleteRate();
    void reloadRates(qint64 select = 0);
    void refreshState();
    const RatePeriodRow* currentRate() const;

    Database& db_;
    WhoFn who_;
    RatePeriodsModel* model_;
    YearPlanner* planner_;
    QSpinBox* year_;
    QPushButton* statutory_;
    QTableView* rates_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;
};

// Registers the page "Dodatkowe dane" (index 5, `str_dod`) with the main window.
void registerLedgerPages();
