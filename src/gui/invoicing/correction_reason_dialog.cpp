/*
 * Collects the reason of a new correction and lets each of its lines be edited, all in memory. The
 * dialog holds its own copy of the lines. "Zmień" or a double click opens CorrectionLineDialog on
 * the current row through runDialog. An accepted edit replaces that row and refills the grid. The
 * caller reads reason() and lines() after the dialog is accepted.
 */
#include "gui/invoicing/correction_reason_dialog.h"

#include "core/data/currency.h"
#include "gui/invoicing/correction_line_dialog.h"
#include "gui/widgets/dialog_buttons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CorrectionReasonDialog::CorrectionReasonDialog(const QList<CorrectionLine>& lines, QWidget* parent) : QDialog(parent), lines_(lines)
{
    setObjectName(QStringLiteral("Podstawa"));
    setWindowTitle(QStringLiteral("Podstawa"));
    podstawa_ = new QLineEdit(this);
    // The reason is limited to correctionReasonWidth characters.
    podstawa_->setMaxLength(correctionReasonWidth);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("ZaCo"), QStringLiteral("Kwota przed"), QStringLiteral("Kwota po"), QStringLiteral("Ilość przed"),
                                      QStringLiteral("Ilość Po")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only; lines change only through the line dialog.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    zmien_ = new QPushButton(QStringLiteral("Zmień"), this);
    // The default runs the line dialog modally; a caller may replace it after construction, as the
    // correction menu does.
    runDialog = [](QDialog& d) { return d.exec(); };
    QDialogButtonBox* buttons = dialogButtons(this);
    auto* row = new QHBoxLayout;
    row->addWidget(zmien_);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Podstawa korekty:"), this));
    layout->addWidget(podstawa_);
    layout->addWidget(grid_, 1);
    layout->addLayout(row);
    resize(640, 320);
    connect(zmien_, &QPushButton::clicked, this, &CorrectionReasonDialog::editLine);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &CorrectionReasonDialog::editLine);
    fill();
    if (!lines_.isEmpty())
        grid_->setCurrentCell(0, 0);
}

QString CorrectionReasonDialog::reason() const
{
    return podstawa_->text();
}

void CorrectionReasonDialog::fill()
{
    // The current row is remembered and restored, so the edited row stays selected after the
    // refill.
    const int current = grid_->currentRow();
    grid_->setRowCount(int(lines_.size()));
    for (int i = 0; i < lines_.size(); ++i) {
        const CorrectionLine& l = lines_[i];
        // "Ilość przed" is always shown as 1.
        const QStringList cells = {l.zaco, CurrFormatFromLCID(l.lcid, l.kwota), CurrFormatFromLCID(l.lcid, l.kwotaKor), QStringLiteral("1"),
                                   QString::number(l.iloscKor)};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (current >= 0)
        grid_->setCurrentCell(current, 0);
}

void CorrectionReasonDialog::editLine()
{
    const int row = grid_->currentRow();
    // With no current row (-1) or a row outside the list, nothing is edited.
    if (row < 0 || row >= lines_.size())
        return;
    CorrectionLineDialog dialog(lines_[row], this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // Only an accepted edit replaces the line; a cancelled one leaves it untouched.
    lines_[row] = dialog.line();
    fill();
}
