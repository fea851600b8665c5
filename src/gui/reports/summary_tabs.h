/*
 * Declares the five report tabs of summary_tabs.cpp, each derived from ReportsTabBase. Widgets are
 * public members, and the report runs through the show, save or print methods. Each tab keeps its
 * last report result privately so printing, saving and double-click lookups use exactly what the
 * grid shows. The flags record whether that result is valid and whether the one-time first-show
 * setup has been done.
 */
#pragma once

#include "gui/reports/reports_tabs.h"

// "Obciążenia": students without charges, a contract number or a signed contract.
class StudentListsTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit StudentListsTab(TdaneDB& data, QWidget* parent = nullptr);

    QComboBox* rocznik = nullptr;
    QRadioButton* brakObciazen = nullptr;
    QRadioButton* brakNumeru = nullptr;
    QRadioButton* niePodpisana = nullptr;
    QPushButton* pokaz = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* drukuj = nullptr;

    void showList();
    void printList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LedgerReports::Without what() const;
    // Kept in grid row order; used by the double-click handler and by printList.
    QList<LedgerReports::StudentRow> rows_;
    // True only after the last showList succeeded; printing is refused otherwise.
    bool open_ = false;
    // Becomes true once the "Rocznik" choices load successfully on a show.
    bool loaded_ = false;
};

// "Zestawienie", "Zestawienie 2" and "Zestawienie wpłat".
class SummaryTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit SummaryTab(TdaneDB& data, QWidget* parent = nullptr);

    QComboBox* stan = nullptr;
    QComboBox* status = nullptr;
    QComboBox* miasto = nullptr;
    QCheckBox* ogranicz = nullptr;
    DateEdit* dataOgr = nullptr;
    QPushButton* pokaz = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* stopka = nullptr;
    QPushButton* zapisz = nullptr;

    void showSummary();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The last summary, reused for the footer, for "Zapisz" and for mapping a double-clicked row
    // to a student.
    SummaryReports::SummaryResult result_;
    bool open_ = false;
    bool loaded_ = false;
};

// City totals over the period in d1 and d2, shown as a grid beside a chart.
class BranchesTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit BranchesTab(TdaneDB& data, QWidget* parent = nullptr);

    DateEdit* d1 = nullptr;
    DateEdit* d2 = nullptr;
    QPushButton* pokaz = nullptr;
    QTableWidget* grid = nullptr;
    ChartView* wykres = nullptr;
    QPushButton* zapisz = nullptr;

    void showBranches();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SummaryReports::BranchResult result_;
    bool open_ = false;
    // Set on the first show, after the previous month has been put into d1 and d2.
    bool preset_ = false;
};

// Payments in a period, filtered by branch, with amounts in the chosen currency.
class PaymentListTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit PaymentListTab(TdaneDB& data, QWidget* parent = nullptr);

    DateEdit* d1 = nullptr;
    DateEdit* d2 = nullptr;
    QComboBox* filia = nullptr;
    QComboBox* waluta = nullptr;
    QPushButton* pokaz = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* zapisz = nullptr;

    void showPayments();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SummaryReports::PaymentResult result_;
    bool open_ = false;
    bool loaded_ = false;
};

// The two consistency checks.
class ChecksTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit ChecksTab(TdaneDB& data, QWidget* parent = nullptr);

    QPushButton* start = nullptr;      // "Spójność obciążeń"
    QTableWidget* braki = nullptr;
    QPushButton* drukuj = nullptr;
    QPushButton* sprawdzWplaty = nullptr;
    QTableWidget* wplaty = nullptr;

    void runGaps();
    void runPayments();

private:
    // The result of the last successful runGaps, which "Drukuj" previews.
    QList<ConsistencyChecks::Gap> gaps_;
};

