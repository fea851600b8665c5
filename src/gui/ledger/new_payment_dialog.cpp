#include "gui/ledger/new_payment_dialog.h"

#include "core/data/currency.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "core/ledger/charge_lists.h"
#include "gui/invoicing/payment_date_dialog.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const DocumentKind kinds[] = {DocumentKind::Invoice, DocumentKind::Note, DocumentKind::Credit};
}

Tnowapl::Tnowapl(Database& db, qint64 studentId, QWidget* parent) : QDialog(parent), studentId_(studentId)
{
    setObjectName(QStringLiteral("nowapl"));
    setWindowTitle(QStringLiteral("Nowa płatność:"));
    open_ = openCharges(db, studentId);
    accountSettled_ = Dialect::flagFromDb(accountSettled(db, studentId));

    method_ = new QComboBox(this);
    method_->addItems(paymentMethods);
    kind_ = new QComboBox(this);
    kind_->addItems({QStringLiteral("Faktura"), QStringLiteral("Nota"), QStringLiteral("Uznanie")});
    charges_ = new QListWidget(this);
    charges_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const OpenCharge& c : open_) {
        auto* item = new QListWidgetItem(c.zaco + QStringLiteral("   ") + CurrFormatFromLCID(c.lcid, c.kwota), charges_);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setData(Qt::UserRole, c.id);
    }
    total_ = new QLabel(QStringLiteral("0 zł"), this);
    withTerm_ = new QCheckBox(QStringLiteral("Faktura z terminem płatności"), this);
    days_ = new QSpinBox(this);
    days_->setRange(0, 365);
    days_->setSuffix(QStringLiteral(" dni"));
    settled_ = new QLabel(QStringLiteral("Konto rozliczone"), this);
    settled_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Form płatności:"), method_);
    form->addRow(QStringLiteral("Rodzaj dokumentu:"), kind_);
    auto* term = new QHBoxLayout;
    term->addWidget(withTerm_);
    term->addWidget(days_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Obciążenia studenta:"), this));
    layout->addWidget(charges_);
    layout->addWidget(total_);
    layout->addLayout(term);
    layout->addWidget(settled_);
    layout->addWidget(buttons);

    connect(charges_, &QListWidget::itemSelectionChanged, this, [this] {
        refreshState();
        Q_EMIT selectionChanged();
    });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) { Q_EMIT kindChanged(kinds[std::max(0, i)]); });
    connect(withTerm_, &QCheckBox::toggled, this, &Tnowapl::refreshState);
    refreshState();
}

void Tnowapl::refreshState()
{
    Money total;
    int lcid = 1045;
    // In list order, so that the currency shown is the last selected line's.
    for (int i = 0; i < charges_->count(); ++i)
        if (charges_->item(i)->isSelected()) {
            total += open_[i].kwota;
            lcid = open_[i].lcid;
        }
    total_->setText(CurrFormatFromLCID(lcid, total));
    days_->setEnabled(withTerm_->isChecked());
    settled_->setVisible(accountSettled_);
    ok_->setVisible(!accountSettled_);
    ok_->setEnabled(!accountSettled_ && !charges_->selectedItems().isEmpty());
}

DocumentKind Tnowapl::kind() const
{
    return kinds[std::max(0, kind_->currentIndex())];
}

NewPayment Tnowapl::payment() const
{
    NewPayment p;
    p.studentId = studentId_;
    for (int i = 0; i < charges_->count(); ++i)
        if (charges_->item(i)->isSelected())
            p.charges << open_[i].id;
    p.sposob = method_->currentText();
    p.kind = kind();
    p.zterminem = withTerm_->isChecked();
    p.termin = p.zterminem ? days_->value() : 0;
    return p;
}

qint64 addPaymentInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId, bool operatorMode)
{
    if (!hasCharges(db, studentId)) {
        Messages::information(parent, QStringLiteral("Brak obciążeń do opłacenia"));
        return 0;
    }
    Tnowapl choice(db, studentId, parent);
    if (choice.exec() != QDialog::Accepted)
        return 0;
    Tfrmdata2 dates(db, studentId, choice.kind(), operatorMode, parent);
    if (dates.exec() != QDialog::Accepted)
        return 0;
    NewPayment p = choice.payment();
    p.date = dates.date();
    p.number = dates.number();
    p.operatorMode = operatorMode;
    try {
        return TWplaty(db, who).add(p).idw;
    } catch (const PaymentRefused& e) {
        Messages::error(parent, e.message());
    } catch (const DbError& e) {
        Messages::error(parent, e.message());
    }
    return 0;
}
