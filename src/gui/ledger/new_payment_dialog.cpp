/*
 * Runs the first step of recording a payment. `Tnowapl` lists the student's open charges for
 * selection and lets the user split, re-amount, add or remove charges through the shared
 * `TObciazenia`. After each such action `rebuildCharges` reloads `open_` and restores the
 * selection by charge id. List row i always matches `open_[i]`, which `refreshState` and
 * `payment()` rely on. When the account is settled, editing and OK are withheld.
 * `addPaymentInteractively` chains the steps: check that charges exist, choose them in `Tnowapl`,
 * take the date and number from `Tfrmdata2`, then write through `TWplaty`. It returns the new
 * payment id, or 0.
 */
#include "gui/ledger/new_payment_dialog.h"

#include "core/data/currency.h"
#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "core/ledger/charge_lists.h"
#include "core/ledger/charges.h"
#include "gui/ledger/charge_amount_dialog.h"
#include "gui/ledger/new_charge_dialog.h"
#include "gui/ledger/split_charge_dialog.h"
#include "gui/invoicing/payment_date_dialog.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Kept in the same order as the "Faktura", "Nota", "Uznanie" items, so combo index i maps to
// `kinds[i]`.
const DocumentKind kinds[] = {DocumentKind::Invoice, DocumentKind::Note, DocumentKind::Credit};
}

Tnowapl::Tnowapl(Database& db, TObciazenia& charges, const QString& who, qint64 studentId, QWidget* parent)
    : QDialog(parent), db_(db), chargeService_(charges), who_(who), studentId_(studentId)
{
    setObjectName(QStringLiteral("nowapl"));
    setWindowTitle(QStringLiteral("Nowa płatność:"));
    // Read once when the dialog opens; nothing here reads the flag again.
    accountSettled_ = Dialect::flagFromDb(accountSettled(db, studentId));

    method_ = new QComboBox(this);
    method_->addItems(paymentMethods);
    kind_ = new QComboBox(this);
    kind_->addItems({QStringLiteral("Faktura"), QStringLiteral("Nota"), QStringLiteral("Uznanie")});
    charges_ = new QListWidget(this);
    // In `MultiSelection` mode each click toggles one line, so several charges can be paid at
    // once.
    charges_->setSelectionMode(QAbstractItemView::MultiSelection);
    split_ = new QPushButton(QStringLiteral("Rozbij"), this);
    amount_ = new QPushButton(QStringLiteral("Kwota"), this);
    add_ = new QPushButton(QStringLiteral("Dodaj"), this);
    remove_ = new QPushButton(QStringLiteral("Usuń"), this);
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
    auto* chargeRow = new QHBoxLayout;
    chargeRow->addWidget(charges_, 1);
    auto* chargeButtons = new QVBoxLayout;
    for (QPushButton* b : {split_, amount_, add_, remove_})
        chargeButtons->addWidget(b);
    chargeButtons->addStretch(1);
    chargeRow->addLayout(chargeButtons);
    layout->addLayout(chargeRow);
    layout->addWidget(total_);
    layout->addLayout(term);
    layout->addWidget(settled_);
    layout->addWidget(buttons);

    connect(charges_, &QListWidget::itemSelectionChanged, this, [this] {
        refreshState();
        Q_EMIT selectionChanged();
    });
    // An index of -1 (an empty combo) is clamped to 0 and reported as `Invoice`.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) { Q_EMIT kindChanged(kinds[std::max(0, i)]); });
    connect(withTerm_, &QCheckBox::toggled, this, &Tnowapl::refreshState);
    connect(charges_, &QListWidget::currentItemChanged, this, &Tnowapl::refreshState);
    connect(split_, &QPushButton::clicked, this, &Tnowapl::splitCharge);
    connect(amount_, &QPushButton::clicked, this, &Tnowapl::changeAmount);
    connect(add_, &QPushButton::clicked, this, &Tnowapl::addCharge);
    connect(remove_, &QPushButton::clicked, this, &Tnowapl::removeCharge);
    rebuildCharges();
}

void Tnowapl::rebuildCharges(const QList<qint64>& alsoSelect)
{
    // The ids to select are the lines selected now plus `alsoSelect`. Ids that are no longer open
    // simply match nothing.
    QList<qint64> chosen = alsoSelect;
    for (const QListWidgetItem* item : charges_->selectedItems())
        chosen << item->data(Qt::UserRole).toLongLong();
    // The current charge is remembered by id before `clear()` removes the items.
    const qint64 current = currentCharge();
    open_ = openCharges(db_, studentId_);
    // Blocking signals while the list is refilled stops each `setSelected` from triggering
    // `refreshState`. One refresh and one `selectionChanged` are sent at the end instead.
    const QSignalBlocker quiet(charges_);
    charges_->clear();
    for (const OpenCharge& c : open_) {
        auto* item = new QListWidgetItem(c.zaco + QStringLiteral("   ") + CurrFormatFromLCID(c.lcid, c.kwota), charges_);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setData(Qt::UserRole, c.id);
        item->setSelected(chosen.contains(c.id));
        // `NoUpdate` moves the current item without changing which lines are selected.
        if (c.id == current)
            charges_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    // Each line whole, its amount included, up to a width that still fits the screen.
    const int needed = charges_->sizeHintForColumn(0) + 2 * charges_->frameWidth() + charges_->verticalScrollBar()->sizeHint().width() + 8;
    // The width is kept between 260 and 760: a content need of 900 gives 760, and one of 200 gives
    // 260.
    charges_->setMinimumWidth(std::clamp(needed, 260, 760));
    refreshState();
    Q_EMIT selectionChanged();
}

qint64 Tnowapl::currentCharge() const
{
    const QListWidgetItem* item = charges_->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void Tnowapl::splitCharge()
{
    // When there is no current line, the id is 0 and no charge is expected to be found, so no
    // dialog opens.
    const auto row = chargeService_.find(currentCharge());
    if (!row)
        return;
    Trozbij dialog(chargeService_, *row, this);
    if (dialog.exec() == QDialog::Accepted)
        rebuildCharges(dialog.newIds().mid(0, 1));
    else
        rebuildCharges();
}

void Tnowapl::changeAmount()
{
    const auto row = chargeService_.find(currentCharge());
    if (!row)
        return;
    Tnkwota dialog(chargeService_, *row, this);
    dialog.exec();
    // The list is reloaded whether or not the amount dialog was accepted.
    rebuildCharges();
}

void Tnowapl::addCharge()
{
    Tnoweob dialog(db_, chargeService_, studentId_, who_, this);
    if (dialog.exec() == QDialog::Accepted)
        rebuildCharges({dialog.newId()});
}

void Tnowapl::removeCharge()
{
    const qint64 ido = currentCharge();
    // An id of 0 or less means no line is current.
    if (ido <= 0
        || !Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć to obciążenie z konta?"), QStringLiteral("Usunięcie obciążenia")))
        return;
    // After a refusal the list is still reloaded below.
    if (QString refused = chargeService_.Usun(ido, studentId_); !refused.isEmpty())
        Messages::error(this, refused);
    rebuildCharges();
}

void Tnowapl::refreshState()
{
    Money total;
    // With no line selected, a zero total is formatted with this default LCID.
    int lcid = 1045;
    // In list order, so that the currency shown is the last selected line's.
    for (int i = 0; i < charges_->count(); ++i)
        if (charges_->item(i)->isSelected()) {
            // Indexing `open_` by row depends on `rebuildCharges` adding one item per open charge,
            // in order.
            total += open_[i].kwota;
            lcid = open_[i].lcid;
        }
    total_->setText(CurrFormatFromLCID(lcid, total));
    days_->setEnabled(withTerm_->isChecked());
    const bool current = charges_->currentItem() != nullptr;
    for (QPushButton* b : {split_, amount_, remove_})
        b->setEnabled(current && !accountSettled_);
    add_->setEnabled(!accountSettled_);
    settled_->setVisible(accountSettled_);
    ok_->setVisible(!accountSettled_);
    // OK also needs at least one selected charge.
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
    // Charge ids are collected in list order, matching rows to `open_` as in `refreshState`.
    for (int i = 0; i < charges_->count(); ++i)
        if (charges_->item(i)->isSelected())
            p.charges << open_[i].id;
    p.sposob = method_->currentText();
    p.kind = kind();
    p.zterminem = withTerm_->isChecked();
    // The day count is sent only when a term is ticked; otherwise it is 0.
    p.termin = p.zterminem ? days_->value() : 0;
    return p;
}

qint64 addPaymentInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId, bool operatorMode,
                               std::function<void(qint64 studentId)> afterChange)
{
    // With no charges the user is told so, and 0 is returned without opening any dialog.
    if (!hasCharges(db, studentId)) {
        Messages::information(parent, QStringLiteral("Brak obciążeń do opłacenia"));
        return 0;
    }
    // This charge service lives for the whole call and receives `afterChange`. Edits made through
    // it in the first dialog are not undone here if a later step is cancelled.
    TObciazenia charges(db, who, std::move(afterChange));
    Tnowapl choice(db, charges, who, studentId, parent);
    if (choice.exec() != QDialog::Accepted)
        return 0;
    // The chosen document kind and `operatorMode` are passed on to the date-and-number dialog.
    Tfrmdata2 dates(db, studentId, choice.kind(), operatorMode, parent);
    if (dates.exec() != QDialog::Accepted)
        return 0;
    NewPayment p = choice.payment();
    p.date = dates.date();
    p.number = dates.number();
    p.operatorMode = operatorMode;
    try {
        // Returns the `idw` of the payment written.
        return TWplaty(db, who).add(p).idw;
    } catch (const PaymentRefused& e) {
        Messages::error(parent, e.message());
    } catch (const DbError& e) {
        Messages::error(parent, e.message());
    }
    // Reached after a `PaymentRefused` or `DbError`, whose message has been shown. Other exception
    // types propagate to the caller.
    return 0;
}
