/*
 * Collects one new charge for a student: a title, which may be typed or picked from titles already
 * used, an amount, a due date, a currency and an optional template. Picking a template fills the
 * fields from it and disables "Dodaj do wzorca". Removing a template reloads the list and returns
 * the dialog to "Brak". `accept()` parses the amount through `ChargeRules` and then hands a
 * `NewCharge` to `TObciazenia::Dodaj`, passing the title as a template when asked. Any non-empty
 * string returned by these calls is a refusal that is shown while the dialog stays open.
 */
#include "gui/ledger/new_charge_dialog.h"

#include "core/data/database.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/charges.h"
#include "core/util/clock.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Tnoweob::Tnoweob(Database& db, TObciazenia& charges, qint64 studentId, const QString& who, QWidget* parent)
    : QDialog(parent), db_(db), charges_(charges), studentId_(studentId), who_(who)
{
    setObjectName(QStringLiteral("noweob"));
    setWindowTitle(QStringLiteral("Nowe obciążenie"));

    tytul_ = new QComboBox(this);
    tytul_->setEditable(true);
    // Titles the user types are not added to the drop-down list.
    tytul_->setInsertPolicy(QComboBox::NoInsert);
    tytul_->setMinimumWidth(380);
    tytul_->addItems(ChargeCatalog::usedTitles(db_));
    // Clearing the index keeps a listed title from being preselected, so the edit text shows only
    // the preset.
    tytul_->setCurrentIndex(-1);
    tytul_->setEditText(QStringLiteral("Czesne za "));
    tytul_->lineEdit()->setMaxLength(ChargeRules::titleWidth);

    kwota_ = new QLineEdit(QStringLiteral("250,00"), this);
    data_ = new DateEdit(ChargeRules::presetDueDate(Clock::today()), this);

    waluta_ = new QComboBox(this);
    for (const ChargeCatalog::Currency& c : ChargeCatalog::currencies(db_))
        waluta_->addItem(c.name, c.code);
    // With no currencies the index stays -1, and `accept()` then sends an `lcid` of -1.
    waluta_->setCurrentIndex(waluta_->count() > 0 ? 0 : -1);

    wzorzec_ = new QComboBox(this);
    usunWzorzec_ = new QPushButton(QStringLiteral("Usuń"), this);
    usunWzorzec_->setFlat(true);
    usunWzorzec_->setEnabled(false);
    doWzorca_ = new QCheckBox(QStringLiteral("Dodaj do wzorca"), this);
    loadTemplates();

    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(wzorzec_, 1);
    templateRow->addWidget(usunWzorzec_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Z wzorca:"), templateRow);
    form->addRow(QStringLiteral("Tytuł"), tytul_);
    form->addRow(QStringLiteral("Kwota obciążenia:"), kwota_);
    form->addRow(QStringLiteral("Data wymagalności:"), data_);
    form->addRow(QStringLiteral("Waluta"), waluta_);
    form->addRow(QString(), doWzorca_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));

    connect(wzorzec_, &QComboBox::activated, this, &Tnoweob::templateChosen);
    connect(usunWzorzec_, &QPushButton::clicked, this, &Tnoweob::removeTemplate);
    tytul_->setFocus();
    // The preset "Czesne za " is continued, not typed over: once shown, the
    // cursor stands after it.
    QTimer::singleShot(0, this, [this] {
        tytul_->lineEdit()->deselect();
        tytul_->lineEdit()->end(false);
    });
}

void Tnoweob::loadTemplates()
{
    templates_ = ChargeCatalog::templates(db_);
    wzorzec_->clear();
    wzorzec_->addItem(QStringLiteral("Brak"));
    for (const ChargeCatalog::Template& t : templates_)
        wzorzec_->addItem(t.tytul);
    // Row 0 is "Brak", so the template at combo index n is `templates_[n - 1]`.
    wzorzec_->setCurrentIndex(0);
}

void Tnoweob::templateChosen(int index)
{
    // Valid template rows are 1 to `templates_.size()`. For example, index 2 uses `templates_[1]`.
    // Index 0 fills nothing, re-enables "Dodaj do wzorca" and disables "Usuń".
    const bool chosen = index > 0 && index <= templates_.size();
    if (chosen) {
        const ChargeCatalog::Template& t = templates_[index - 1];
        tytul_->setEditText(t.tytul);
        kwota_->setText(ChargeRules::amountText(t.kwota));
        const int currency = waluta_->findData(t.lcid);
        // `findData` returns -1 when the template's currency is not listed, which leaves no
        // currency selected.
        waluta_->setCurrentIndex(currency);
        // A charge taken from a template is already in the catalog, so the box is cleared.
        doWzorca_->setChecked(false);
    }
    doWzorca_->setEnabled(!chosen);
    usunWzorzec_->setEnabled(chosen);
}

void Tnoweob::removeTemplate()
{
    const int index = wzorzec_->currentIndex();
    if (index <= 0)
        return;
    // The template is removed by its shown title, with `who_` passed along. An empty return means
    // success.
    if (QString failed = ChargeCatalog::removeTemplate(db_, wzorzec_->currentText(), who_); !failed.isEmpty()) {
        Messages::error(this, failed);
        return;
    }
    loadTemplates();
    // `setCurrentIndex` in `loadTemplates` does not emit `activated`, so the buttons are reset
    // here by hand.
    templateChosen(0);
}

void Tnoweob::accept()
{
    NewCharge charge;
    charge.studentId = studentId_;
    // For an editable combo, `currentText` is whatever is typed in the edit line.
    charge.zaCo = tytul_->currentText();
    charge.dataWymagalnosci = data_->date();
    charge.lcid = waluta_->currentIndex() >= 0 ? waluta_->currentData().toInt() : -1;
    if (QString refused = ChargeRules::parseAmount(kwota_->text(), charge.kwota); !refused.isEmpty()) {
        Messages::error(this, refused);
        kwota_->setFocus();
        return;
    }
    std::optional<QString> templateTitle;
    // When the box is disabled, as it is after a template was picked, no template title is sent.
    if (doWzorca_->isEnabled() && doWzorca_->isChecked())
        templateTitle = charge.zaCo;
    // On success `Dodaj` fills `newId_` through the pointer, and the caller reads it with
    // `newId()`.
    if (QString refused = charges_.Dodaj(charge, &newId_, templateTitle); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    QDialog::accept();
}
