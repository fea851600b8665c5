#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QStandardItemModel;
class QTableView;
class StudentCardPage;
class TfrmDecyzja;
struct DecisionOutcome;

// The card's tab "Decyzje": the student's decisions and summonses, with
// "Dodaj...", "Pokaż", "Usuń" and, for one the portal does not have yet,
// "Umieść w eOrvanis".
class DecisionsTab : public QWidget {
    Q_OBJECT
public:
    explicit DecisionsTab(StudentCardPage& card, QWidget* parent = nullptr);

    void setStudent(qint64 ids);
    void dodajClicked();
    void pokazClicked();
    void usunClicked();
    void publikujClicked();
    qint64 currentDecision() const;

    // How the dialog is answered (tests fill it and return its result).
    std::function<int(TfrmDecyzja&)> runDialog;

    QTableView* grid = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* pokaz = nullptr;
    QPushButton* usun = nullptr;
    QPushButton* publikuj = nullptr;

private:
    void reload();
    void refreshState();
    void tell(const DecisionOutcome& outcome);

    StudentCardPage& card_;
    QStandardItemModel* model_ = nullptr;
    qint64 ids_ = 0;
};
