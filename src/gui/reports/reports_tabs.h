#pragma once

#include "core/reports/report_choices.h"
#include "print/report_texts.h"

#include <QWidget>
#include <functional>

class ChartView;
class DateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TdaneDB;

// What the reports page's tabs share: the frame of their text reports, the
// preview, the workbook save and the way a double-click opens a student.
class ReportsTabBase : public QWidget {
    Q_OBJECT
public:
    explicit ReportsTabBase(TdaneDB& data, QWidget* parent = nullptr);

    // Opens a saved file with its registered program; tests replace it.
    static void setOpenFileHook(std::function<void(const QString&)> hook);
    // Shows a preview (tests replace it and receive the report instead).
    static void setPreviewHook(std::function<void(const TextReport&)> hook);
    // Asks for the workbook's name (tests answer it).
    static void setSaveNameHook(std::function<QString(QWidget*)> hook);

protected:
    ReportTexts::Frame frame() const;
    void preview(const TextReport& report);
    void openFile(const QString& file);
    // "Zapisz": asks for a name (lower-cased, ".xlsx" added), writes the sheet.
    void saveWorkbook(const WorkbookExport::Sheet& sheet);
    // Says what is wrong with the period (after `prefix`); true when it is.
    bool periodRefused(const QDate& from, const QDate& to, const QString& prefix = {});
    // Runs `work`; a database failure is shown and logged, not thrown.
    bool guarded(const std::function<void()>& work);
    void openStudent(qint64 id);
    static QTableWidget* newGrid(QWidget* parent);
    // The list's first entry (key 0) and then the choices; the chosen key stays chosen.
    static void fillChoices(QComboBox* box, const QString& first, const QList<ReportChoices::Choice>& choices);
    static void addCurrencies(QComboBox* box); // "Złoty" 1045, "Euro" 1031
    static QString money(const Money& m, int lcid = 1045);
    static void fillGrid(QTableWidget* grid, const QStringList& headers, const QList<QStringList>& rows, const QList<qint64>& keys = {});

    TdaneDB& data_;
};

// "Raporty finansowe": the financial report in its forms and print modes.
class FinancialReportsTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit FinancialReportsTab(TdaneDB& data, QWidget* parent = nullptr);

    DateEdit* od = nullptr;
    DateEdit* do_ = nullptr;
    QComboBox* rodzaj = nullptr;   // "Rodzaj dokumentu:"
    QComboBox* sposob = nullptr;   // "Sposób zapłaty:"
    QComboBox* transza = nullptr;  // "Dla transzy:"
    QComboBox* miasto = nullptr;   // "Miasto:"
    QComboBox* waluta = nullptr;   // "Waluta:"
    QCheckBox* drukujDaty = nullptr;
    QCheckBox* skrocony = nullptr;
    QRadioButton* zwykly = nullptr;
    QRadioButton* dzien = nullptr;
    QRadioButton* miesiac = nullptr;
    QPushButton* pokaz = nullptr;
    QPushButton* drukuj = nullptr;
    ChartView* wykres = nullptr;

    FinancialReport::Filter filter() const;
    void showReport();  // "Pokaż raport": raportN.rtf in the temporary folder
    void printReport(); // "Drukuj raport"
    void refreshState();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadChoices();
    bool loaded_ = false;
};

// "Raporty analityczne", "Wymagalność na dzień", the library report and the
// yearly unpaid charges.
class LedgerReportsTab : public ReportsTabBase {
    Q_OBJECT
public:
    explicit LedgerReportsTab(TdaneDB& data, QWidget* parent = nullptr);

    QComboBox* rodzaj = nullptr;
    QComboBox* plan = nullptr;
    QPushButton* drukuj = nullptr;
    QPushButton* drukujWymagalnosc = nullptr;
    DateEdit* dzien = nullptr; // "Data:"
    QComboBox* rocznik = nullptr;
    QCheckBox* calyRocznik = nullptr;
    QPushButton* pokaz = nullptr;
    QLabel* wynik = nullptr;
    QComboBox* rokBiblioteki = nullptr;
    QPushButton* raportBiblioteki = nullptr;
    ChartView* wykres = nullptr;

    void printAnalytic();
    void printUnpaid();
    void showDueBy();
    void printLibrary();
    void refreshState();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};

// Shows and prints "Bilans za rok" (the months page's "Drukuj...").
void printYearlyBalance(QWidget* parent, Database& db, int suggestedYear);

void registerReportsPages();
