/*
 * Edits one correction line in memory. The spin box holds the quantity after correction (0 or 1)
 * and the line edit the amount after it. refreshState runs on every change of either and lets only
 * one of them be corrected at a time. accept parses and checks the amount, writes both values into
 * the dialog's copy of the line and closes; line() then hands that copy back.
 */
#include "gui/invoicing/correction_line_dialog.h"

#include "core/data/currency.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The two-decimal text with its dot turned into a comma, the form the amount field starts from and
// is parsed back from.
QString plainAmount(const Money& m)
{
    return m.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}
}

CorrectionLineDialog::CorrectionLineDialog(const CorrectionLine& line, QWidget* parent) : QDialog(parent), line_(line)
{
    setObjectName(QStringLiteral("frmKorektaPozycji"));
    setWindowTitle(QStringLiteral("Tytuł na fakturze"));
    auto* title = new QLabel(line.title, this);
    title->setWordWrap(true);
    auto* przed = new QLabel(CurrFormatFromLCID(line.lcid, line.kwota), this);
    auto* iloscPrzed = new QLabel(QStringLiteral("1"), this);
    iloscPo_ = new QSpinBox(this);
    iloscPo_->setRange(0, 1);
    // Any nonzero stored quantity is shown as 1, since the spin box only allows 0 or 1.
    iloscPo_->setValue(line.iloscKor == 0 ? 0 : 1);
    kwotaPo_ = new QLineEdit(plainAmount(line.kwotaKor), this);
    auto* form = new QFormLayout;
    form->addRow(title);
    form->addRow(QStringLiteral("Kwota przed korektą"), przed);
    form->addRow(QStringLiteral("Ilość przed korektą"), iloscPrzed);
    form->addRow(QStringLiteral("Ilość po korekcie"), iloscPo_);
    form->addRow(QStringLiteral("Kwota po korekcie"), kwotaPo_);
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(iloscPo_, &QSpinBox::valueChanged, this, &CorrectionLineDialog::refreshState);
    connect(kwotaPo_, &QLineEdit::textChanged, this, &CorrectionLineDialog::refreshState);
    refreshState();
}

void CorrectionLineDialog::refreshState()
{
    const std::optional<Money> after = parseCorrectionAmount(kwotaPo_->text());
    // The quantity can change only while the amount parses and equals the amount before
    // correction. An unparseable text gives nullopt, which never equals it, so the quantity is
    // locked then too.
    iloscPo_->setEnabled(after == line_.kwota);
    // The amount is editable only at quantity 1, so a withdrawn line keeps its original amount.
    kwotaPo_->setEnabled(iloscPo_->value() == 1);
    ok_->setEnabled(after.has_value());
}

void CorrectionLineDialog::accept()
{
    const std::optional<Money> after = parseCorrectionAmount(kwotaPo_->text());
    if (!after) {
        Messages::error(this, QStringLiteral("Nieprawidłowa kwota po korekcie: ") + kwotaPo_->text());
        return;
    }
    // checkCorrectionLine returns an empty string when the quantity and amount are accepted,
    // otherwise the message shown. On a refusal line_ stays unchanged and the dialog stays open.
    if (const QString refused = checkCorrectionLine(line_.kwota, iloscPo_->value(), *after); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    line_.iloscKor = iloscPo_->value();
    line_.kwotaKor = *after;
    QDialog::accept();
}
