/*
 * Edits the invoice title of one charge. The constructor reads the charge's current titles through
 * InvoiceTitles and fills the editable combo with every title already used for charges. accept
 * stores the trimmed text back; a database failure is shown and keeps the dialog open, so the
 * entered text is not lost.
 */
#include "gui/invoicing/charge_invoice_title_dialog.h"

#include "core/data/db_error.h"
#include "core/invoicing/invoice_titles.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

ChargeInvoiceTitleDialog::ChargeInvoiceTitleDialog(Database& db, qint64 idObciazenia, QWidget* parent)
    : QDialog(parent), db_(db), id_(idObciazenia)
{
    setObjectName(QStringLiteral("TytulNaFakturze"));
    setWindowTitle(QStringLiteral("Tytuł na fakturze"));
    InvoiceTitles titles(db_);
    const InvoiceTitles::ChargeTitles current = titles.chargeTitles(id_);
    oryginalna_ = new QLabel(current.zaco, this);
    oryginalna_->setObjectName(QStringLiteral("oryginalna"));
    oryginalna_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nowa_ = new QComboBox(this);
    nowa_->setObjectName(QStringLiteral("nowa"));
    nowa_->setEditable(true);
    // NoInsert keeps a typed title out of the drop-down list; only currentText carries it to
    // accept.
    nowa_->setInsertPolicy(QComboBox::NoInsert);
    nowa_->addItems(titles.usedChargeTitles());
    nowa_->setCurrentText(current.tytulFaktura);
    nowa_->setMinimumWidth(360);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Oryginalna wartość"), oryginalna_);
    form->addRow(QStringLiteral("Nowa wartość"), nowa_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
}

void ChargeInvoiceTitleDialog::accept()
{
    try {
        // The text is trimmed before storing, so "  Czesne " is saved as "Czesne".
        InvoiceTitles(db_).setChargeTitle(id_, nowa_->currentText().trimmed());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        return;
    }
    QDialog::accept();
}
