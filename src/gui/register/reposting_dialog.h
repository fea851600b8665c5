#pragma once

#include <QDialog>

class Database;
class QPushButton;
class QTreeWidget;

// "Powielona rekrutacja": the payments of the person's older records, the
// current record's payments and charges, and the move of one archive payment
// to the current record, where it settles the unsettled charges by due date.
class TfrmDuplicateRecruitmentStudent : public QDialog {
    Q_OBJECT
public:
    TfrmDuplicateRecruitmentStudent(Database& db, QString who, QWidget* parent = nullptr);

    qint64 IDStudent = 0;
    QString OtherStudentID; // the other records with payments, comma separated

    // Reads the three lists; false (after "Brak wymaganych parametrów!") when
    // the caller set no student or no other records.
    bool load();
    // "Przeksięguj wpłatę z archiwum...": the selected archive payment.
    void repostSelected();
    // How many payments were moved while the dialog was open.
    int reposted() const { return reposted_; }

    QTreeWidget* archiveGrid() const { return archive_; }
    QTreeWidget* paymentGrid() const { return payments_; }
    QTreeWidget* chargeGrid() const { return charges_; }
    QPushButton* repostButton() const { return repost_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();

    Database& db_;
    QString who_;
    int reposted_ = 0;
    QTreeWidget* archive_;
    QTreeWidget* payments_;
    QTreeWidget* charges_;
    QPushButton* repost_;
};

// The card's "Przeksięgowanie wpłat...": checks that the student has other
// records with payments, then shows the dialog. Returns whether a payment
// was moved.
bool repostPaymentsInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId);
