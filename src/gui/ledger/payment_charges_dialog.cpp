/*
 * Lists the charges a stored payment settles, and lets the clerk release one, swap one for other
 * open charges of the student, or give one a new due date. Every change goes through
 * PaymentChanges and ends in finish(), which shows any refusal text and calls rebuild() to reread
 * both the charges and the mismatch message from the database. refreshState() sets the buttons
 * from the current row and from whether that message is empty. showPaymentCharges() opens the
 * dialog only when the payment has charges, and chooseOpenCharges() is the default picker behind
 * "Przypisz inne".
 */
#include "gui/ledger/payment_charges_dialog.h"

#include "core/data/currency.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Tfrmobciazenia::Tfrmobciazenia(Database& db, const QString& who, qint64 idw, qint64 studentId, QWidget* parent)
    : QDialog(parent), db_(db), who_(who), idw_(idw), studentId_(studentId)
{
    setObjectName(QStringLiteral("frmobciazenia"));
    setWindowTitle(QStringLiteral("Obciążenia we wpłacie"));
    // The default chooser captures this dialog's database and student; setChooser() can replace
    // it.
    chooser_ = [this](QWidget* p) { return chooseOpenCharges(p, db_, studentId_); };
    grid_ = new QTreeWidget(this);
    grid_->setRootIsDecorated(false);
    // Column 0 keeps the charge key and column 2 keeps the due date as a QDate in UserRole data,
    // so the editor gets the date without parsing the shown text.
    grid_->setHeaderLabels({QStringLiteral("Tytuł"), QStringLiteral("Kwota"), QStringLiteral("Data wymagalności")});
    grid_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setMinimumWidth(560);
    due_ = new DateEdit(this);
    saveDue_ = new QPushButton(QStringLiteral("Zapisz"), this);
    assign_ = new QPushButton(QStringLiteral("Przypisz inne"), this);
    release_ = new QPushButton(QStringLiteral("Usuń z wpłaty"), this);
    mismatch_ = new QLabel(this);
    mismatch_->setStyleSheet(QStringLiteral("color: red;"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);

    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(new QLabel(QStringLiteral("Data wymagalności:"), this));
    dueRow->addWidget(due_);
    dueRow->addWidget(saveDue_);
    dueRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(assign_);
    buttons->addWidget(release_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(dueRow);
    layout->addWidget(mismatch_);
    layout->addLayout(buttons);

    // Moving to another row loads its due date into the editor; with no row, the editor receives a
    // null date.
    connect(grid_, &QTreeWidget::currentItemChanged, this, [this] {
        const QTreeWidgetItem* item = grid_->currentItem();
        due_->setDate(item ? item->data(2, Qt::UserRole).toDate() : QDate());
        refreshState();
    });
    connect(saveDue_, &QPushButton::clicked, this, &Tfrmobciazenia::saveDue);
    connect(assign_, &QPushButton::clicked, this, &Tfrmobciazenia::assignOthers);
    connect(release_, &QPushButton::clicked, this, &Tfrmobciazenia::releaseSelected);
    // OK only closes the dialog and stores nothing itself.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    rebuild();
}

bool Tfrmobciazenia::hasCharges() const
{
    return grid_->topLevelItemCount() > 0;
}

void Tfrmobciazenia::rebuild()
{
    // The selected key is taken before the clear, so a rebuild after a change stays on the same
    // charge while it still exists, and otherwise falls back to the first row.
    const qint64 keep = selectedCharge();
    grid_->clear();
    for (const PaymentCharge& c : paymentCharges(db_, idw_)) {
        auto* item = new QTreeWidgetItem(grid_, {c.zaco, CurrFormatFromLCID(c.lcid, c.kwota), DateEdit::format(c.due)});
        item->setData(0, Qt::UserRole, c.id);
        item->setData(2, Qt::UserRole, c.due);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (c.id == keep)
            grid_->setCurrentItem(item);
    }
    if (!grid_->currentItem() && grid_->topLevelItemCount() > 0)
        grid_->setCurrentItem(grid_->topLevelItem(0));
    // "Kwota obciążeń i wpłaty nie zgadza się" keeps OK disabled until they match.
    mismatch_->setText(chargesMismatch(db_, idw_));
    refreshState();
}

qint64 Tfrmobciazenia::selectedCharge() const
{
    const QTreeWidgetItem* item = grid_->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void Tfrmobciazenia::refreshState()
{
    // selectedCharge() gives 0 without a current row, which disables the controls that act on one
    // charge.
    const bool selected = selectedCharge() > 0;
    release_->setEnabled(selected);
    saveDue_->setEnabled(selected);
    due_->setEnabled(selected);
    // The red label is hidden while it is empty, and OK is enabled by the same test.
    mismatch_->setVisible(!mismatch_->text().isEmpty());
    ok_->setEnabled(mismatch_->text().isEmpty());
}

void Tfrmobciazenia::finish(const QString& refused)
{
    // finish() rebuilds even after a refusal, so the grid matches the database after every
    // attempted change.
    if (!refused.isEmpty())
        Messages::error(this, refused);
    rebuild();
}

void Tfrmobciazenia::releaseSelected()
{
    // Release acts only on a current row; the payment, student and charge keys go to
    // PaymentChanges along with the clerk's name.
    if (const qint64 ido = selectedCharge(); ido > 0)
        finish(PaymentChanges(db_, who_).release(idw_, studentId_, ido));
}

void Tfrmobciazenia::assignOthers()
{
    // Without a chooser, or when it returns nothing, the dialog changes nothing. Otherwise the
    // chosen keys go to assign together with the selected charge, which is 0 when no row is
    // current.
    const QList<qint64> chosen = chooser_ ? chooser_(this) : QList<qint64>();
    if (chosen.isEmpty())
        return;
    finish(PaymentChanges(db_, who_).assign(idw_, studentId_, selectedCharge(), chosen));
}

void Tfrmobciazenia::saveDue()
{
    const qint64 ido = selectedCharge();
    if (ido <= 0)
        return;
    // A cleared date editor is refused here, before PaymentChanges is called.
    if (!due_->hasDate()) {
        Messages::error(this, QStringLiteral("Podaj datę wymagalności."));
        return;
    }
    finish(PaymentChanges(db_, who_).setDue(idw_, studentId_, ido, due_->date()));
}

bool showPaymentCharges(QWidget* parent, Database& db, const QString& who, qint64 idw, qint64 studentId)
{
    Tfrmobciazenia dialog(db, who, idw, studentId, parent);
    // The constructor has already read the charges, so a payment with none is reported without
    // opening an empty window.
    if (!dialog.hasCharges()) {
        Messages::error(parent, QStringLiteral("Brak obciążeń we wpłacie!"));
        return false;
    }
    dialog.exec();
    // True is returned whichever button closes the dialog, because each of its buttons acts at
    // once.
    return true;
}

QList<qint64> chooseOpenCharges(QWidget* parent, Database& db, qint64 studentId)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("wybierzobciazenia"));
    dialog.setWindowTitle(QStringLiteral("Obciążenia studenta:"));
    auto* list = new QListWidget(&dialog);
    // MultiSelection toggles each clicked row, so several charges can be picked without modifier
    // keys.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const OpenCharge& c : openCharges(db, studentId)) {
        auto* item = new QListWidgetItem(c.zaco + QStringLiteral("   ") + CurrFormatFromLCID(c.lcid, c.kwota), list);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setData(Qt::UserRole, c.id);
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(dialogButtons(&dialog));
    QList<qint64> chosen;
    // Ids are collected in list order, and only on OK; Cancel gives an empty list, which callers
    // read as cancelled.
    if (dialog.exec() == QDialog::Accepted)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                chosen << list->item(i)->data(Qt::UserRole).toLongLong();
    return chosen;
}
