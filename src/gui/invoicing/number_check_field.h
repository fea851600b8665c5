#pragma once

#include "core/invoicing/document_kinds.h"

#include <QDate>
#include <QObject>
#include <functional>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// The number edit, its warning label and the dialog's OK of the two number
// dialogs: every change of the text runs the number check, and OK is enabled
// exactly while the text is a number of at least 0 and no warning shows
// (no OK: the dialog combines `checked` with its other rules).
class NumberCheckField : public QObject {
    Q_OBJECT
public:
    NumberCheckField(Database& db, QLineEdit* edit, QLabel* warning, QPushButton* ok, QObject* parent);

    // What the check is asked with; `date` is read at each check.
    void setKind(DocumentKind kind) { kind_ = kind; }
    void setDate(std::function<QDate()> date) { date_ = std::move(date); }
    void setStudent(qint64 studentId) { student_ = studentId; }
    void setOperatorMode(bool on) { operatorMode_ = on; }
    // A warning shown after a clean check that leaves OK enabled.
    void setAfterCheck(std::function<QString(const QDate&)> note) { afterCheck_ = std::move(note); }
    // While it answers true the number is taken as it is, unchecked (a
    // stored number that was not changed).
    void setSkip(std::function<bool()> skip) { skip_ = std::move(skip); }
    // Whether the last check accepted the number.
    bool acceptable() const { return acceptable_; }

    // Puts NumerOdDaty for the date and kind into the edit.
    void propose();
    void check();

Q_SIGNALS:
    void checked(bool acceptable);

private:
    Database& db_;
    QLineEdit* edit_;
    QLabel* warning_;
    QPushButton* ok_;
    DocumentKind kind_ = DocumentKind::Invoice;
    std::function<QDate()> date_;
    std::function<QString(const QDate&)> afterCheck_;
    std::function<bool()> skip_;
    bool acceptable_ = false;
    qint64 student_ = 0;
    bool operatorMode_ = false;
};
