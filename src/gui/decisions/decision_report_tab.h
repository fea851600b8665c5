#pragma once

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class TdaneDB;

// The reports page's tab "Decyzje": refused and granted decisions in two
// memos; "Zapisz" also writes the CSV files into a chosen folder.
class DecisionReportTab : public QWidget {
    Q_OBJECT
public:
    explicit DecisionReportTab(TdaneDB& data, QWidget* parent = nullptr);

    void pokazClicked();
    void zapiszClicked();

    // How the folder is chosen (tests answer it); empty: cancelled.
    std::function<QString()> chooseFolder;

    QPushButton* pokaz = nullptr;
    QPushButton* zapisz = nullptr;
    QPlainTextEdit* nieprzyznane = nullptr;
    QPlainTextEdit* przyznane = nullptr;

private:
    bool fill(const QString& folder);

    TdaneDB& data_;
};
