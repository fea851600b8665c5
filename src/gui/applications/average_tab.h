#pragma once

#include <QWidget>
#include <functional>

class TdaneDB;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class DateEdit;

// The scholarship page's tab "Średnia ocen": the applicants of a kind and
// period with their averages, in the memo or as a workbook.
class AverageTab : public QWidget {
    Q_OBJECT
public:
    explicit AverageTab(TdaneDB& data, QWidget* parent = nullptr);

    QComboBox* rStypBox = nullptr;
    DateEdit* stypOd = nullptr;
    DateEdit* stypDo = nullptr;
    QPushButton* pokaz = nullptr;
    QPushButton* zapisz = nullptr;
    QPlainTextEdit* renderAverageGrade = nullptr;

    std::function<QString()> askSaveFile;

    // GenerateAverageGrade with action 1 (the memo) or 2 (a workbook).
    void generate(int action);

private:
    TdaneDB& data_;
};

// The card's "Wylicz średnią" and the average it shows.
void registerAverageCardSteps();
