#pragma once

#include "core/ledger/payments.h"
#include "core/statements/statement_review.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class MarkupListModel;
class StudyNames;
class TdaneDB;
class Twyszukaj;

// "Przypisanie wpływu": whose money a transfer is and which of the
// student's unsettled charges it settles, for a statement line or for a
// waiting-room entry. OK needs charges summing exactly to the money, and
// neither a settled account nor the student's closed month of the money.
// The tool buttons change the student's charges at once, through the same
// dialogs as the payment dialog.
class Tprzypisanie : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Statement, WaitingRoom };
    Tprzypisanie(TdaneDB& data, Mode mode, QWidget* parent = nullptr);
    ~Tprzypisanie() override;

    // The transfer's texts (mark-up entries), its amount and the day of the money.
    void setTransfer(const QStringList& entries, const Money& amount, const QDate& moneyDate);
    // The statement the line belongs to: charges other lines settle show red.
    void setStatement(const QList<TADane>* lines, int lineIndex);
    // Loads the student and makes it the main window's current one; false
    // (the dialog stays without a student) when it cannot be read.
    bool loadStudent(qint64 id);
    void selectCharges(const QList<qint64>& ids);

    // The result after OK.
    bool toWaitingRoom() const { return toWaitingRoom_; }
    const std::optional<AssignmentStudent>& student() const { return student_; }
    // The selected charges in list order.
    QList<ChosenCharge> chosenCharges() const;
    Money selectedSum() const;

    // The tool buttons' dialogs run through this (tests answer them).
    std::function<int(QDialog&)> runDialog;

    QListView* topList() const { return top_; }
    QLabel* studentLabel() const { return studentText_; }
    QListWidget* chargeList() const { return charges_; }
    QListWidget* paymentList() const { return payments_; }
    QTabWidget* tabs() const { return tabs_; }
    QLabel* sumLabel() const { return sum_; }
    QLabel* planLabel() const { return plan_; }
    QLabel* dataELabel() const { return dataE_; }
    QLabel* warningLabel() const { return warning_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* waitingRoomButton() const { return waitingRoom_; }
    QPushButton* splitButton() const { return split_; }
    QPushButton* amountButton() const { return amount_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* generateButton() const { return generate_; }

    void search();
    void sendToWaitingRoom();
    void splitCharge();
    void changeAmount();
    void removeCharge();
    void addCharge();
    void generate();

private:
    // Reads the student's unsettled charges and payments again, keeping the chosen charges chosen.
    void rebuild(const QList<qint64>& alsoSelect = {});
    void refreshState();
    qint64 focusedCharge() const;
    QList<qint64> selectedIds() const;
    void recalculate(qint64 studentId);
    bool showFailure(const std::function<void()>& work);

    TdaneDB& data_;
    Mode mode_;
    std::unique_ptr<StudyNames> names_;
    Money money_;
    QDate moneyDate_;
    const QList<TADane>* lines_ = nullptr;
    int lineIndex_ = -1;
    std::optional<AssignmentStudent> student_;
    QList<OpenCharge> open_;
    QString warningText_;
    bool toWaitingRoom_ = false;
    Twyszukaj* finder_ = nullptr;

    MarkupListModel* topModel_;
    QListView* top_;
    QLabel* studentText_;
    QTabWidget* tabs_;
    QListWidget* charges_;
    QListWidget* payments_;
    QLabel* sum_;
    QLabel* plan_;
    QLabel* dataE_;
    QLabel* warning_;
    QPushButton* search_;
    QPushButton* waitingRoom_;
    QPushButton* split_;
    QPushButton* amount_;
    QPushButton* remove_;
    QPushButton* add_;
    QPushButton* generate_;
    QPushButton* ok_;
};
