#pragma once

#include "core/ledger/rate_periods.h"

#include <QDialog>

class DateEdit;
class QLineEdit;

// "Procent odesetek": the days and the yearly percentage of one rate period.
// OK is accepted only for a period that can be stored: a percentage in the
// Polish number format, the end not before the start, no overlap with the
// other periods; a new period beginning inside the open (latest) one may end
// it, when the user agrees.
class Tfrmproc : public QDialog {
    Q_OBJECT
public:
    Tfrmproc(const RatePeriodRow& row, QList<RatePeriodRow> others, QWidget* parent = nullptr);

    // The period as entered; valid after the dialog was accepted.
    RatePeriodRow period() const { return row_; }
    // The user agreed that the new period ends the open one.
    bool endsOpenPeriod() const { return endOpenPeriod_; }

    DateEdit* odEdit() const { return od_; }
    DateEdit* doEdit() const { return do_; }
    QLineEdit* procentEdit() const { return procent_; }

    void accept() override;

private:
    RatePeriodRow row_;
    QList<RatePeriodRow> others_;
    DateEdit* od_;
    DateEdit* do_;
    QLineEdit* procent_;
    bool endOpenPeriod_ = false;
};
