/*
 * Shows a copy of a student's interest options in an editable form and, on OK, writes the widget
 * values back into that copy. The two amount fields are shown with a comma as the decimal mark.
 * `accept()` checks both amount fields first, and a bad entry keeps the dialog open with
 * `options_` unchanged. The read-only person field gets `who_` as soon as the user edits the
 * tuition amount, and that name is saved with the options.
 */
#include "gui/ledger/interest_options_dialog.h"

#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// A missing amount gives an empty field. Otherwise the dot from `toDecimalString(2)` becomes a
// comma, so "12.50" is shown as "12,50".
QString amountText(const std::optional<Money>& m)
{
    return m ? m->toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
}

// Empty gives no amount; anything else must read as one.
bool readAmount(const QLineEdit* edit, std::optional<Money>& into)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) {
        into.reset();
        return true;
    }
    // The parse result is assigned even when it fails, so `into` ends up empty and the caller sees
    // false.
    into = Money::parse(t);
    return into.has_value();
}
}

Tfrmodsetki::Tfrmodsetki(const InterestOptions& options, const QString& who, QWidget* parent)
    : QDialog(parent), options_(options), who_(who)
{
    setObjectName(QStringLiteral("frmodsetki"));
    setWindowTitle(QStringLiteral("Zaawansowane"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    rodzaj = new QComboBox;
    for (const char* name : interestKindNames)
        rodzaj->addItem(QString::fromUtf8(name));
    // Only a stored value of 1 picks the second kind, and any other value shows the first. On OK
    // the combo index is written back as is.
    rodzaj->setCurrentIndex(options.jakieodsetki == 1 ? 1 : 0);
    form->addRow(QStringLiteral("Rodzaj odsetek:"), rodzaj);
    nalicz = new QCheckBox(QStringLiteral("Nalicz odsetki"));
    nalicz->setChecked(options.od);
    form->addRow(QString(), nalicz);
    umorzenie = new QLineEdit(amountText(options.ileu));
    form->addRow(QStringLiteral("Odsetki do umorzenia:"), umorzenie);
    zmiana = new QCheckBox(QStringLiteral("Zmiana salda"));
    zmiana->setChecked(options.zmiana);
    form->addRow(QString(), zmiana);
    czesne = new QLineEdit(amountText(options.jakiesaldo));
    form->addRow(QStringLiteral("Wysokość czesnego do zapłaty"), czesne);
    powod = new QLineEdit(options.powodzmiany);
    powod->setMaxLength(250);
    form->addRow(QStringLiteral("Powód zmiany wysokości:"), powod);
    osoba = new QLineEdit(options.ktozmienil);
    // The field is read-only, so only the `textEdited` connection below changes it. That signal
    // fires on user edits and not on `setText`, so building the form does not set the name.
    osoba->setReadOnly(true);
    form->addRow(QStringLiteral("Osoba wprowadzająca zmiany:"), osoba);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
    // Whoever changes the amount is the person who changed it.
    connect(czesne, &QLineEdit::textEdited, this, [this] { osoba->setText(who_); });
}

void Tfrmodsetki::accept()
{
    // The work is done on a copy, so a refusal below leaves `options_` as it was before OK.
    InterestOptions o = options_;
    if (!readAmount(umorzenie, o.ileu)) {
        Messages::error(this, QStringLiteral("Nieprawidłowa kwota odsetek do umorzenia."));
        umorzenie->setFocus();
        return;
    }
    if (!readAmount(czesne, o.jakiesaldo)) {
        Messages::error(this, QStringLiteral("Nieprawidłowa wysokość czesnego."));
        czesne->setFocus();
        return;
    }
    o.jakieodsetki = rodzaj->currentIndex();
    o.od = nalicz->isChecked();
    o.zmiana = zmiana->isChecked();
    o.powodzmiany = powod->text();
    o.ktozmienil = osoba->text();
    options_ = o;
    QDialog::accept();
}
