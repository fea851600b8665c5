#pragma once

#include "core/invoicing/correction_rules.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

// "Podstawa": the reason of a new correction and its lines, each corrected
// with "Tytuł na fakturze". Nothing is stored here: the correction is made
// whole when the number is confirmed.
class CorrectionReasonDialog : public QDialog {
    Q_OBJECT
public:
    CorrectionReasonDialog(const QList<CorrectionLine>& lines, QWidget* parent = nullptr);

    QString reason() const;
    const QList<CorrectionLine>& lines() const { return lines_; }

    // How the line dialog is run; tests answer it instead of exec().
    std::function<int(QDialog&)> runDialog;

    QLineEdit* podstawa() const { return podstawa_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* zmien() const { return zmien_; }

private:
    void fill();
    void editLine();

    QList<CorrectionLine> lines_;
    QLineEdit* podstawa_;
    QTableWidget* grid_;
    QPushButton* zmien_;
};
