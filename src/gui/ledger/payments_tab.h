#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class CorrectionPanel;
class Database;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

// The account page's "Wpłaty": the student's payments in the order of their
// dates, the details of the selected one and the "Wpłaty" menu. Self
// contained, so that the card can hold it on its tab.
class PaymentsTab : public QWidget {
    Q_OBJECT
public:
    PaymentsTab(Database& db, QString who, QWidget* parent = nullptr);

    // Shows the student's payments (0: none).
    void setStudent(qint64 studentId);
    qint64 student() const { return student_; }
    // Operator mode: "Zmień..." and "Usuń" also act on a compensation.
    void setOperatorMode(std::function<bool()> on) { operatorMode_ = std::move(on); }
    // Run after a payment was added or deleted (recalculation, card refresh).
    void setAfterChange(std::function<void(qint64 studentId)> after) { afterChange_ = std::move(after); }
    // "Zmień płatnika...": the payer chooser for the payment; true when it was confirmed.
    void setPayerChooser(std::function<bool(qint64 idw)> chooser) { payerChooser_ = std::move(chooser); }

    void rebuild(qint64 select = 0);
    qint64 selectedPayment() const;
    // The menu's enable rules, for this tab's menu and the card's alike:
    // "Zmień..." and "Usuń" need a selected payment that is no compensation
    // (operator mode lifts the second condition); the other entries acting on
    // a payment need one selected.
    bool canAdd() const { return student_ > 0; }
    bool canChangeOrDelete() const;
    bool hasSelection() const { return selectedPayment() > 0; }
    bool canChangePayer() const { return hasSelection() && bool(payerChooser_); }
    void deleteSelected();
    void addPayment();
    void changeSelected();
    void changePayer();
    void showCharges();

    QListWidget* list() const { return list_; }
    QMenu* menu() const { return menu_; }
    QLabel* details() const { return details_; }
    CorrectionPanel* correctionPanel() const { return correction_; }
    QAction* deleteAction() const { return delete_; }
    QAction* changeAction() const { return change_; }
    QAction* payerAction() const { return payer_; }
    QAction* chargesAction() const { return charges_; }

private:
    void refreshState();
    void showDetails();
    bool operatorMode() const { return operatorMode_ && operatorMode_(); }

    Database& db_;
    QString who_;
    qint64 student_ = 0;
    QString album_;
    // A rebuild asked for while one runs (its progress window lets queued
    // events through) runs once that one is over instead of inside it.
    bool building_ = false;
    std::optional<qint64> again_;
    std::function<bool()> operatorMode_;
    std::function<void(qint64)> afterChange_;
    std::function<bool(qint64)> payerChooser_;
    QListWidget* list_;
    QLabel* heading_;
    QLabel* details_;
    CorrectionPanel* correction_;
    QPushButton* button_;
    QMenu* menu_;
    QAction* add_;
    QAction* change_;
    QAction* delete_;
    QAction* payer_;
    QAction* charges_;
};
