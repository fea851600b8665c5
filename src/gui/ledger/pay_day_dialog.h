#pragma once

#include <QDialog>

class QSpinBox;
class TObciazenia;

// "Dzień zapłaty": every unsettled tuition charge of the student moves to the
// chosen day of its month.
class Tnowydzien : public QDialog {
    Q_OBJECT
public:
    Tnowydzien(TObciazenia& charges, qint64 studentId, QWidget* parent = nullptr);

    QSpinBox* dzienBox() const { return dzien_; }
    int moved() const { return moved_; }
    void accept() override;

private:
    TObciazenia& charges_;
    qint64 studentId_;
    QSpinBox* dzien_;
    int moved_ = 0;
};
