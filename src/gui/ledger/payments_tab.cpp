/*
 * Lists a student's payments on the card and offers add, change, delete, payer change and the
 * charge view through a menu on the "Wpłaty" button. rebuild() reads the rows through TWplaty and
 * stores in each list item what the details need later: key, method, term, payment date, and the
 * documents flattened into strings. showDetails() unpacks these for the current row, asks for the
 * number display and the detail lines, and points the correction panel at the payment. Each action
 * works on selectedPayment() and calls the matching service or dialog. Adds, deletes and charge
 * changes then run afterChange_, and each action ends with rebuild(), which reselects the payment
 * where it can.
 */
#include "gui/ledger/payments_tab.h"

#include "gui/invoicing/correction_panel.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/document_kinds.h"
#include "core/ledger/payments.h"
#include "core/ledger/payment_change.h"
#include "gui/ledger/change_payment_dialog.h"
#include "gui/ledger/new_payment_dialog.h"
#include "gui/ledger/payment_charges_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/progress_window.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// Extra item data roles, from UserRole to UserRole + 3; the document strings use UserRole + 10,
// clear of these four.
enum Role { IdRole = Qt::UserRole, MethodRole, TermRole, DateRole };
}

PaymentsTab::PaymentsTab(Database& db, QString who, QWidget* parent) : QWidget(parent), db_(db), who_(std::move(who))
{
    setObjectName(QStringLiteral("tab_wplaty"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lista_wplat"));
    heading_ = new QLabel(this);
    details_ = new QLabel(this);
    correction_ = new CorrectionPanel(db_, who_, this);
    button_ = new QPushButton(QStringLiteral("Wpłaty"), this);
    // The menu's actions call the same member functions that the card's "Wpłaty" menu entries
    // reach through payment_pages.
    menu_ = new QMenu(button_);
    add_ = menu_->addAction(QStringLiteral("Dodaj..."), this, &PaymentsTab::addPayment);
    change_ = menu_->addAction(QStringLiteral("Zmień..."), this, &PaymentsTab::changeSelected);
    delete_ = menu_->addAction(QStringLiteral("Usuń"), this, &PaymentsTab::deleteSelected);
    menu_->addSeparator();
    payer_ = menu_->addAction(QStringLiteral("Zmień płatnika..."), this, &PaymentsTab::changePayer);
    charges_ = menu_->addAction(QStringLiteral("Obciążenia we wpłacie..."), this, &PaymentsTab::showCharges);
    button_->setMenu(menu_);

    // The details beside the list, so that neither squeezes the other on the card.
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* side = new QVBoxLayout;
    side->addWidget(heading_);
    side->addWidget(details_);
    side->addWidget(correction_);
    side->addStretch(1);
    side->addWidget(button_, 0, Qt::AlignLeft);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Lista wpłat"), this));
    listColumn->addWidget(list_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 3);
    layout->addLayout(side, 2);
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        showDetails();
        refreshState();
    });
    // State is recomputed just before the menu opens, so its entries reflect operator mode and the
    // selection at that moment.
    connect(menu_, &QMenu::aboutToShow, this, &PaymentsTab::refreshState);
    // A correction made in the panel rebuilds the list and selects the payment the panel names.
    connect(correction_, &CorrectionPanel::changed, this, [this](qint64 idw) { rebuild(idw); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &PaymentsTab::showCharges);
    refreshState();
}

void PaymentsTab::setStudent(qint64 studentId)
{
    // The same student read again keeps the clerk's payment selected.
    const qint64 keep = studentId == student_ ? selectedPayment() : 0;
    student_ = studentId;
    // The album number is read once for each student and used by numberDisplay in showDetails; an
    // id of 0 or less clears it.
    album_ = studentId > 0 ? db_.scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), studentId}}).toString()
                           : QString();
    rebuild(keep);
}

void PaymentsTab::rebuild(qint64 select)
{
    // A rebuild requested while one is running is deferred, and only the last requested selection
    // is kept. Example: if rebuild(5) and then rebuild(7) arrive during a pass, again_ ends as 7
    // and one more pass runs with 7.
    if (building_) {
        again_ = select;
        return;
    }
    list_->clear();
    if (student_ <= 0) {
        showDetails();
        refreshState();
        return;
    }
    building_ = true;
    // Done clears building_ when the function leaves, even through an exception from the list
    // read, so a failed pass does not block later rebuilds.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building_};
    // Shown only when the list takes long (a slow server), not as a flash on every student.
    ProgressWindow progress(QStringLiteral("Obciążenia"), QStringLiteral("System buduje listę wpłat..."), this);
    progress.setObjectName(QStringLiteral("w_obciazenia"));
    progress.start(0, 400);
    const QList<PaymentRow> rows = TWplaty(db_, who_).list(student_);
    for (const PaymentRow& r : rows) {
        // Each step reports the items already added against the total number of rows.
        progress.step(list_->count(), int(rows.size()));
        auto* item = new QListWidgetItem(list_);
        item->setText(r.zaco + QStringLiteral("   ") + CurrFormatFromLCID(r.lcid, r.kwota));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setBackground(QColor(QRgb(paymentLineBackground(r.zaco))));
        // Compensation payments are drawn in black, all others in green.
        item->setForeground(r.sposob == compensationMethod ? QColor(Qt::black) : QColor(0, 128, 0));
        item->setData(IdRole, r.idw);
        item->setData(MethodRole, r.sposob);
        // A term of -1 marks a payment without a term, and showDetails then leaves the term line
        // out.
        item->setData(TermRole, r.zterminem ? r.termin : -1);
        item->setData(DateRole, r.dataZaplaty);
        QStringList docs;
        for (const PaymentDocument& d : r.documents)
            docs << QStringLiteral("%1|%2|%3|%4").arg(d.idFaktury).arg(d.status).arg(d.numer).arg(d.data.toString(Qt::ISODate));
        item->setData(Qt::UserRole + 10, docs);
        // If the payment to select is not among the rows, no item becomes current.
        if (r.idw == select)
            list_->setCurrentItem(item);
    }
    progress.hide();
    // building_ is cleared before the replay, so the deferred rebuild below runs at once instead
    // of being deferred again.
    done.flag = false;
    showDetails();
    refreshState();
    // std::exchange empties again_ before the call, so the replay does not repeat itself.
    if (again_)
        rebuild(*std::exchange(again_, std::nullopt));
}

qint64 PaymentsTab::selectedPayment() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(IdRole).toLongLong() : 0;
}

void PaymentsTab::showDetails()
{
    const QListWidgetItem* item = list_->currentItem();
    // The correction panel always follows the current row and receives 0 when there is none.
    correction_->setPayment(item ? item->data(IdRole).toLongLong() : 0);
    if (!item) {
        heading_->clear();
        details_->clear();
        return;
    }
    QList<PaymentDocument> documents;
    for (const QString& d : item->data(Qt::UserRole + 10).toStringList()) {
        const QStringList f = d.split(QLatin1Char('|'));
        // Rebuilds each PaymentDocument in the field order that rebuild() wrote.
        documents.append({f[0].toLongLong(), f[1], f[2].toInt(), QDate::fromString(f[3], Qt::ISODate)});
    }
    const QDate paid = item->data(DateRole).toDate();
    const NumberDisplay display = numberDisplay(documents, album_, paid);
    // The heading is set only when numberDisplay provides one.
    if (display.heading)
        heading_->setText(*display.heading);
    // base ends as the number of the last document that is not a correction. Example: an invoice
    // numbered 15 followed by a correction numbered 3 gives 15; with no such document it stays 0.
    int base = 0;
    for (const PaymentDocument& d : documents)
        if (kindOfStatus(d.status) != DocumentKind::Correction && kindOfStatus(d.status) != DocumentKind::NoteCorrection)
            base = d.numer;
    QStringList lines;
    if (!display.caption.isEmpty())
        lines << display.caption;
    lines << QString::number(base) + display.suffix;
    // If the detail lines fail to read, the error is shown and the rest of the details still
    // appear.
    try {
        lines << paymentDetailLines(db_, item->data(IdRole).toLongLong(), student_);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    const int term = item->data(TermRole).toInt();
    // Example: a stored term of 14 adds "Termin płatności: 14 dni."
    if (term >= 0)
        lines << QStringLiteral("Termin płatności: %1 dni.").arg(term);
    details_->setText(lines.join(QLatin1Char('\n')));
}

bool PaymentsTab::canChangeOrDelete() const
{
    // An entry that would do nothing is not offered, even in operator mode.
    const QListWidgetItem* item = list_->currentItem();
    // A compensation payment can be changed or deleted only in operator mode; the stored method is
    // trimmed before the comparison.
    return item && (operatorMode() || item->data(MethodRole).toString().trimmed() != compensationMethod);
}

void PaymentsTab::refreshState()
{
    add_->setEnabled(canAdd());
    delete_->setEnabled(canChangeOrDelete());
    change_->setEnabled(canChangeOrDelete());
    payer_->setEnabled(canChangePayer());
    charges_->setEnabled(hasSelection());
}

void PaymentsTab::addPayment()
{
    // afterChange_ is passed down as well, so changes to charges made inside the add dialog
    // recalculate at once. A result of 0 means nothing was added, and nothing is rebuilt.
    const qint64 idw = addPaymentInteractively(this, db_, who_, student_, operatorMode(), afterChange_);
    if (idw == 0)
        return;
    // After a successful add the student is recalculated once more and the new payment is
    // selected.
    if (afterChange_)
        afterChange_(student_);
    rebuild(idw);
}

void PaymentsTab::deleteSelected()
{
    const qint64 idw = selectedPayment();
    // The rule is checked again because this method is also reached from the card's menu entry.
    if (idw == 0 || !canChangeOrDelete())
        return;
    if (!Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć wybraną wpłatę?"), QStringLiteral("Potwierdzenie usunięcia")))
        return;
    try {
        // Usun receives operator mode, and a refusal or database error from it is shown as a
        // message.
        TWplaty(db_, who_).Usun(idw, student_, operatorMode());
    } catch (const PaymentRefused& e) {
        Messages::error(this, e.message());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    // afterChange_ and the rebuild run whether or not the delete succeeded, and the rebuild
    // selects no payment.
    if (afterChange_)
        afterChange_(student_);
    rebuild();
}

void PaymentsTab::changeSelected()
{
    const qint64 idw = selectedPayment();
    if (idw == 0 || !canChangeOrDelete())
        return;
    std::optional<PaymentForChange> payment;
    try {
        payment = loadPaymentForChange(db_, idw, student_);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        return;
    }
    // An empty result means the payment no longer exists for this student; the rebuild removes it
    // from the list.
    if (!payment) {
        Messages::error(this, PaymentChanges::paymentGone);
        rebuild();
        return;
    }
    // The balance does not follow a change of the payment: the next
    // recalculation takes it.
    Tfrmzmienplatnosc dialog(db_, who_, *payment, operatorMode(), this);
    dialog.exec();
    // The dialog's result is not used: the list is rebuilt on the same payment whichever button
    // closed it.
    rebuild(idw);
}

void PaymentsTab::changePayer()
{
    const qint64 idw = selectedPayment();
    // Without a payer chooser this action does nothing.
    if (idw == 0 || !payerChooser_)
        return;
    // The chooser's result is not used; the list is rebuilt either way.
    payerChooser_(idw);
    rebuild(idw);
}

void PaymentsTab::showCharges()
{
    const qint64 idw = selectedPayment();
    if (idw == 0)
        return;
    // afterChange_ runs only when the dialog was actually shown, since showPaymentCharges returns
    // false for a payment that settles no charge.
    if (showPaymentCharges(this, db_, who_, idw, student_) && afterChange_)
        afterChange_(student_);
    rebuild(idw);
}
