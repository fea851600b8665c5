#pragma once

#include <QDialog>
#include <functional>

class Database;
class DateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Obciążenia we wpłacie": the charges a payment settles. A charge can be
// taken out of the payment, replaced by others of the student, or given
// another due date; OK stays disabled while the charges do not add up to
// the payment.
class Tfrmobciazenia : public QDialog {
    Q_OBJECT
public:
    Tfrmobciazenia(Database& db, const QString& who, qint64 idw, qint64 studentId, QWidget* parent = nullptr);

    // The student's unsettled charges chosen for "Przypisz inne" (empty:
    // cancelled); by default the payment dialog's list.
    using Chooser = std::function<QList<qint64>(QWidget* parent)>;
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // Whether the payment settles any charge (when not, there is nothing to show).
    bool hasCharges() const;
    void rebuild();
    void releaseSelected();
    void assignOthers();
    void saveDue();

    QTreeWidget* grid() const { return grid_; }
    DateEdit* dueEdit() const { return due_; }
    QLabel* mismatchLabel() const { return mismatch_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* releaseButton() const { return release_; }
    QPushButton* assignButton() const { return assign_; }
    QPushButton* saveDueButton() const { return saveDue_; }

private:
    qint64 selectedCharge() const;
    void refreshState();
    void finish(const QString& refused);

    Database& db_;
    QString who_;
    qint64 idw_;
    qint64 studentId_;
    Chooser chooser_;
    QTreeWidget* grid_;
    DateEdit* due_;
    QPushButton* saveDue_;
    QPushButton* assign_;
    QPushButton* release_;
    QLabel* mismatch_;
    QPushButton* ok_;
};

// Opens the dialog for the payment; "Brak obciążeń we wpłacie!" when it
// settles none. Returns whether anything may have changed.
bool showPaymentCharges(QWidget* parent, Database& db, const QString& who, qint64 idw, qint64 studentId);

// The student's unsettled charges in a multi-select list, as the payment
// dialog offers them; the chosen ids, empty when cancelled.
QList<qint64> chooseOpenCharges(QWidget* parent, Database& db, qint64 studentId);
