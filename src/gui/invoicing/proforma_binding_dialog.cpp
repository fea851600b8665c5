/*
 * Builds the dialog that binds a pro-forma to one of the student's invoices. Choosing an invoice
 * lists its charges and, beside them, the pro-forma's line descriptions, paired by row index.
 * assign copies the combo's description onto the description at the current charge row.
 * refreshState highlights that row and enables OK only when ProForma::bindingMismatch finds
 * nothing for the chosen invoice. chosenPayment gives the chosen invoice's idw, and descriptions
 * gives the description list in order.
 */
#include "gui/invoicing/proforma_binding_dialog.h"

#include "core/data/currency.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmProFak::TfrmProFak(const ProFormaRow& proforma, const QList<BindableInvoice>& invoices, QWidget* parent)
    : QDialog(parent), proforma_(proforma), invoices_(invoices)
{
    setObjectName(QStringLiteral("frmProFak"));
    setWindowTitle(QStringLiteral("Przypisanie do istniejącej faktury"));
    for (const ProFormaLine& l : proforma.fields.lines)
        total_ += l.wartosc;
    listaFaktur = new QListWidget(this);
    // List rows follow the order of invoices_, so a row index is also an index into invoices_.
    for (const BindableInvoice& b : invoices)
        listaFaktur->addItem(b.text);
    naFakturze = new QTableWidget(0, 2, this);
    naFakturze->setHorizontalHeaderLabels({QStringLiteral("Kwota"), QStringLiteral("ZaCo")});
    naFakturze->setSelectionBehavior(QAbstractItemView::SelectRows);
    naFakturze->setSelectionMode(QAbstractItemView::SingleSelection);
    naFakturze->setEditTriggers(QAbstractItemView::NoEditTriggers);
    naFakturze->verticalHeader()->hide();
    naFakturze->horizontalHeader()->setStretchLastSection(true);
    naProformie = new QListWidget(this);
    naProformie->setSelectionMode(QAbstractItemView::NoSelection);
    wiazanie = new QComboBox(this);
    przypisz = new QPushButton(QStringLiteral("Przypisz"), this);
    QDialogButtonBox* buttons = dialogButtons(this);
    ok = confirmButton(buttons);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Lista faktur:"), this), 0, 0);
    grid->addWidget(listaFaktur, 1, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wiązanie opisów obciążeń:"), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Na fakturze:"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Na pro-formie:"), this), 1, 2);
    grid->addWidget(naFakturze, 2, 1);
    grid->addWidget(naProformie, 2, 2);
    auto* bind = new QHBoxLayout;
    bind->addWidget(new QLabel(QStringLiteral("Wiązanie:"), this));
    bind->addWidget(wiazanie, 1);
    bind->addWidget(przypisz);
    grid->addLayout(bind, 3, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
    resize(860, 420);

    connect(listaFaktur, &QListWidget::currentRowChanged, this, &TfrmProFak::invoiceChosen);
    connect(naFakturze, &QTableWidget::currentCellChanged, this, &TfrmProFak::refreshState);
    connect(przypisz, &QPushButton::clicked, this, &TfrmProFak::assign);
    refreshState();
}

qint64 TfrmProFak::chosenPayment() const
{
    const int row = listaFaktur->currentRow();
    // With no current row (-1) or a row out of range the result is 0.
    return row >= 0 && row < invoices_.size() ? invoices_[row].idw : 0;
}

QStringList TfrmProFak::descriptions() const
{
    QStringList list;
    for (int i = 0; i < naProformie->count(); ++i)
        list << naProformie->item(i)->text();
    return list;
}

void TfrmProFak::invoiceChosen()
{
    const int row = listaFaktur->currentRow();
    // Everything is cleared first, so a deselection leaves empty grids and refreshState disables
    // binding and OK.
    naFakturze->setRowCount(0);
    naProformie->clear();
    wiazanie->clear();
    if (row < 0 || row >= invoices_.size()) {
        refreshState();
        return;
    }
    const BindableInvoice& b = invoices_[row];
    naFakturze->setRowCount(int(b.charges.size()));
    for (int i = 0; i < b.charges.size(); ++i) {
        naFakturze->setItem(i, 0, new QTableWidgetItem(CurrFormatFromLCID(b.charges[i].lcid, b.charges[i].kwota)));
        naFakturze->setItem(i, 1, new QTableWidgetItem(b.charges[i].zaco));
    }
    // The descriptions start as the pro-forma's own, in line order; assign later replaces them row
    // by row.
    for (const ProFormaLine& l : proforma_.fields.lines) {
        naProformie->addItem(l.opis);
        wiazanie->addItem(l.opis);
    }
    // Selecting the first charge makes the first description highlighted and the binding controls
    // usable at once, when the counts agree.
    if (!b.charges.isEmpty())
        naFakturze->setCurrentCell(0, 0);
    // refreshState runs before the message box, so the dialog already shows its final state while
    // the message is open.
    refreshState();
    // The messages inform only: "OK" keeps such a binding from being made.
    if (const QString mismatch = ProForma::bindingMismatch(proforma_, b); !mismatch.isEmpty())
        Messages::information(this, mismatch);
}

void TfrmProFak::assign()
{
    const int row = naFakturze->currentRow();
    // The charge row indexes the description list directly; a row past the last description does
    // nothing.
    if (row < 0 || row >= naProformie->count())
        return;
    naProformie->item(row)->setText(wiazanie->currentText());
}

void TfrmProFak::refreshState()
{
    const int chosen = listaFaktur->currentRow();
    const int n = int(proforma_.fields.lines.size());
    // same needs a chosen invoice whose mismatch text is empty, and it alone decides OK.
    const bool same = chosen >= 0 && chosen < invoices_.size() && ProForma::bindingMismatch(proforma_, invoices_[chosen]).isEmpty();
    const int row = naFakturze->currentRow();
    // Binding is offered only when the descriptions, the charges and the pro-forma's lines are
    // equal in number and a charge is current. For example, 3 charges and 3 lines enable the combo
    // and Przypisz, but 2 charges and 3 lines keep them disabled.
    const bool highlighted = naProformie->count() == n && naFakturze->rowCount() == n && row >= 0;
    for (int i = 0; i < naProformie->count(); ++i)
        naProformie->item(i)->setBackground(highlighted && i == row ? palette().highlight() : palette().base());
    wiazanie->setEnabled(highlighted);
    przypisz->setEnabled(highlighted);
    ok->setEnabled(same);
}
