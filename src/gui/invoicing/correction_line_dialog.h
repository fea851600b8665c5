#pragma once

#include "core/invoicing/correction_rules.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

// "Tytuł na fakturze": one line of a correction. A line is either withdrawn
// ("Ilość po korekcie" 0, the amount unchanged) or repriced (quantity 1, a
// new amount): each field is editable only while the other is uncorrected.
class CorrectionLineDialog : public QDialog {
    Q_OBJECT
public:
    CorrectionLineDialog(const CorrectionLine& line, QWidget* parent = nullptr);

    // The line as the dialog leaves it (valid after "OK").
    CorrectionLine line() const { return line_; }
    void accept() override;

    QSpinBox* iloscPo() const { return iloscPo_; }
    QLineEdit* kwotaPo() const { return kwotaPo_; }
    QPushButton* okButton() const { return ok_; }

private:
    void refreshState();

    CorrectionLine line_;
    QSpinBox* iloscPo_;
    QLineEdit* kwotaPo_;
    QPushButton* ok_;
};
