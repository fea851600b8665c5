/*
 * Edits one pro-forma line in a modal dialog. The constructor fills the description box, the
 * quantity spinner and the amount field from the given line, and recompute keeps the "Wartość"
 * label in step with each edit. Only accept writes back into the stored copy, and only after the
 * amount parses and checkProFormaLine raises no objection. So line() returns the input unchanged
 * when the dialog is cancelled or refused.
 */
#include "gui/invoicing/proforma_line_dialog.h"

#include "core/data/currency.h"
#include "core/invoicing/correction_rules.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

Tfrmpozfak::Tfrmpozfak(const ProFormaLine& line, const QStringList& descriptions, int lcid, QWidget* parent)
    : QDialog(parent), line_(line), lcid_(lcid)
{
    setObjectName(QStringLiteral("frmpozfak"));
    setWindowTitle(QStringLiteral("Pozycja faktury"));
    opis_ = new QComboBox(this);
    opis_->setEditable(true);
    opis_->addItems(descriptions);
    opis_->setCurrentText(line.opis);
    opis_->setMinimumWidth(320);
    ilosc_ = new QSpinBox(this);
    ilosc_->setRange(1, 1000);
    // The spinner's range is 1 to 1000, so a stored quantity of 0 shows as 1 and 1500 shows as
    // 1000. Accepting the dialog then stores the clamped value.
    ilosc_->setValue(std::clamp(line.ilosc, 1, 1000));
    // Shown with two decimals and a comma separator: an amount of 12.5 appears as "12,50".
    kwota_ = new QLineEdit(line.kwota.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(',')), this);
    wartosc_ = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Opis"), opis_);
    form->addRow(QStringLiteral("Ilość"), ilosc_);
    form->addRow(QStringLiteral("Kwota"), kwota_);
    form->addRow(QStringLiteral("Wartość"), wartosc_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
    connect(ilosc_, &QSpinBox::valueChanged, this, &Tfrmpozfak::recompute);
    connect(kwota_, &QLineEdit::textChanged, this, &Tfrmpozfak::recompute);
    recompute();
}

void Tfrmpozfak::recompute()
{
    const std::optional<Money> kwota = parseCorrectionAmount(kwota_->text());
    // An amount that does not parse leaves the label empty rather than showing a value for old
    // input.
    wartosc_->setText(kwota ? CurrFormatFromLCID(lcid_, lineValue(ilosc_->value(), *kwota)) : QString());
}

void Tfrmpozfak::accept()
{
    const std::optional<Money> kwota = parseCorrectionAmount(kwota_->text());
    if (!kwota) {
        Messages::error(this, QStringLiteral("Nieprawidłowa kwota: ") + kwota_->text());
        return;
    }
    const QString opis = opis_->currentText().trimmed();
    if (const QString refused = checkProFormaLine(opis, ilosc_->value(), *kwota); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    line_.opis = opis;
    line_.ilosc = ilosc_->value();
    line_.kwota = *kwota;
    // The value is derived here from the accepted quantity and amount, so the stored line never
    // disagrees with them.
    line_.wartosc = lineValue(line_.ilosc, line_.kwota);
    QDialog::accept();
}
