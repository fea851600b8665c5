/*
 * Shows the current student's pro-formas in a grid on the student card and runs the actions on
 * them. load rebuilds the grid and keeps the row whose id was selected before. refreshState
 * enables the buttons from the card's modify right and the selection. Each action builds a
 * ProForma service from the card's database and user, runs through attempt so refusals and
 * database errors become messages, and ends by reloading. Issuing or binding an invoice also
 * recalculates the student and rereads the card. The selected pro-forma's id lives in the UserRole
 * data of the row's first cell.
 */
#include "gui/invoicing/proforma_tab.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/student_hooks.h"
#include "core/invoicing/proforma.h"
#include "core/invoicing/proforma_print.h"
#include "core/register/current_student.h"
#include "core/security/new_security.h"
#include "gui/invoicing/invoice_print_action.h"
#include "gui/invoicing/proforma_binding_dialog.h"
#include "gui/invoicing/proforma_dialog.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The tab's position on the card. registerProFormaTab uses the same index to find the tab again
// when the card asks for a reload.
constexpr int tabIndex = 5;
}

ProFormaTab::ProFormaTab(StudentCardPage& card) : card_(card)
{
    setObjectName(QStringLiteral("proformaTab"));
    grid = new QTableWidget(0, 6, this);
    grid->setObjectName(QStringLiteral("ds_fap"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Wartość"), QStringLiteral("Sposób"),
                                     QStringLiteral("Zapłacona"), QStringLiteral("Data zapłaty")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    dodajButton = new QPushButton(QStringLiteral("Dodaj..."), this);
    zmienButton = new QPushButton(QStringLiteral("Zmień..."), this);
    usunButton = new QPushButton(QStringLiteral("Usuń"), this);
    drukujButton = new QPushButton(QStringLiteral("Drukuj"), this);
    wystawButton = new QPushButton(QStringLiteral("Wystaw fakturę"), this);
    auto* menu = new QMenu(wystawButton);
    menu->addAction(QStringLiteral("&Nową..."), this, &ProFormaTab::nowa);
    menu->addAction(QStringLiteral("&Do istniejącej..."), this, &ProFormaTab::doIstniejacej);
    wystawButton->setMenu(menu);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {dodajButton, zmienButton, usunButton, drukujButton, wystawButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connect(dodajButton, &QPushButton::clicked, this, &ProFormaTab::dodaj);
    connect(zmienButton, &QPushButton::clicked, this, &ProFormaTab::zmien);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &ProFormaTab::zmien);
    connect(usunButton, &QPushButton::clicked, this, &ProFormaTab::usun);
    connect(drukujButton, &QPushButton::clicked, this, &ProFormaTab::drukuj);
    connect(grid, &QTableWidget::currentCellChanged, this, &ProFormaTab::refreshState);
    load();
}

int ProFormaTab::run(QDialog& dialog)
{
    // When the card has a runDialog set, that function answers the dialog; otherwise the dialog
    // runs modally.
    return card_.runDialog ? card_.runDialog(dialog) : dialog.exec();
}

qint64 ProFormaTab::selected() const
{
    const QTableWidgetItem* item = grid->item(grid->currentRow(), 0);
    // With no current row, currentRow is -1 and item returns null, so the result is 0. Every
    // action treats 0 as "nothing selected".
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ProFormaTab::load()
{
    // Read before the grid is cleared, because setRowCount(0) drops the current row.
    const qint64 keep = selected();
    grid->setRowCount(0);
    // A card with no student shows an empty grid, and refreshState then disables everything but
    // nothing-to-print.
    if (!card_.student().isEmpty()) {
        try {
            const QList<ProFormaRow> rows = ProForma(card_.data().adoc(), card_.data().who()).list(card_.student().id());
            grid->setRowCount(int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                const ProFormaRow& r = rows[i];
                const QStringList cells = {r.numerFull,
                                           DateEdit::format(r.fields.data),
                                           CurrFormatFromLCID(r.fields.lcid, r.wartosc),
                                           r.fields.sposob,
                                           r.fields.zaplacona ? QStringLiteral("Tak") : QStringLiteral("Nie"),
                                           r.dataZaplaty.isValid() ? r.dataZaplaty.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString()};
                for (int c = 0; c < cells.size(); ++c)
                    grid->setItem(i, c, new QTableWidgetItem(cells[c]));
                // This id is what selected() reads back for every action.
                grid->item(i, 0)->setData(Qt::UserRole, r.idfp);
                if (r.idfp == keep)
                    grid->setCurrentCell(i, 0);
            }
            // If the previously selected pro-forma is no longer listed, the first row is chosen
            // instead, so "Zmień", "Usuń" and "Drukuj" can act at once.
            if (grid->currentRow() < 0 && !rows.isEmpty())
                grid->setCurrentCell(0, 0);
        } catch (const DbError& e) {
            // A read failure is only logged; the grid stays empty and the buttons follow that.
            card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    refreshState();
}

void ProFormaTab::refreshState()
{
    // Printing needs only a selection. Adding needs the modify right and a student, and the other
    // actions also need a selection.
    const bool m = card_.canModify() && !card_.student().isEmpty();
    const bool any = selected() != 0;
    dodajButton->setEnabled(m);
    zmienButton->setEnabled(m && any);
    usunButton->setEnabled(m && any);
    drukujButton->setEnabled(any);
    wystawButton->setEnabled(m && any);
}

void ProFormaTab::dodaj()
{
    // The same gate as refreshState, repeated because dodaj is public and can be called while its
    // button is disabled.
    if (!card_.canModify() || card_.student().isEmpty())
        return;
    ProForma service(card_.data().adoc(), card_.data().who());
    attempt([&] {
        NewProForma p;
        p.studentId = card_.student().id();
        // service.defaults fills the fields of a new pro-forma for this student. The empty number
        // tells the dialog the pro-forma is new.
        TfrmProForma dialog(card_.data(), service.defaults(p), QString(), this);
        // The line dialog and the party picker inside the pro-forma dialog use the same runner, so
        // whatever answers this tab's dialogs answers those too.
        dialog.runDialog = [this](QDialog& d) { return run(d); };
        if (run(dialog) != QDialog::Accepted)
            return;
        // Stored only on OK. A refusal or database error from add is turned into a message by
        // attempt.
        service.add(p.studentId, dialog.fields());
    });
    // Reloads even after a cancel or a failure, so the grid always matches the database.
    load();
}

void ProFormaTab::zmien()
{
    // onSelected reads the row again from the service, so the dialog opens on the stored values
    // rather than on the grid's text.
    onSelected([this](ProForma& service, const ProFormaRow& row) {
        TfrmProForma dialog(card_.data(), row.fields, row.numerFull, this);
        dialog.runDialog = [this](QDialog& d) { return run(d); };
        if (run(dialog) == QDialog::Accepted)
            service.change(row.idfp, dialog.fields());
    });
    load();
}

void ProFormaTab::usun()
{
    const qint64 idfp = selected();
    if (!card_.canModify() || !idfp)
        return;
    if (!Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć zaznaczoną fakturę pro-forma?"), QStringLiteral("Usunięcie pro-formy")))
        return;
    try {
        // remove returning false means nothing was removed, and the gone message is shown. A
        // database error is both logged and shown.
        if (!ProForma(card_.data().adoc(), card_.data().who()).remove(idfp))
            Messages::error(this, ProForma::gone);
    } catch (const DbError& e) {
        card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    load();
}

void ProFormaTab::drukuj()
{
    const qint64 idfp = selected();
    if (!idfp)
        return;
    try {
        // The print gathers the pro-forma by id, with the user's name from security and the
        // seller's data from settings.
        const InvoicePrint print = gatherProForma(card_.data().adoc(), idfp, card_.data().security().NazwaUsera, InvoiceSeller::fromSettings());
        InvoicePrintAction::printDocument(print, this);
    } catch (const InvoiceRefused& e) {
        Messages::error(this, e.message());
    } catch (const DbError& e) {
        card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    load();
}

// Only ProFormaRefused and DbError are caught; a DbError is also written to the error log. Any
// other exception passes on to the caller.
void ProFormaTab::attempt(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ProFormaRefused& e) {
        Messages::error(this, e.message());
    } catch (const DbError& e) {
        card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
}

void ProFormaTab::onSelected(const std::function<void(ProForma& service, const ProFormaRow& row)>& work)
{
    const qint64 idfp = selected();
    if (!card_.canModify() || !idfp)
        return;
    ProForma service(card_.data().adoc(), card_.data().who());
    attempt([&] {
        // The row is read afresh, so a pro-forma removed since the grid was loaded is refused with
        // ProForma::gone instead of being acted on from stale data.
        const std::optional<ProFormaRow> row = service.get(idfp);
        if (!row)
            throw ProFormaRefused(ProForma::gone);
        work(service, *row);
    });
}

void ProFormaTab::afterLedgerChange()
{
    // Issuing or binding changes the student's ledger, so the student is recalculated and the card
    // rereads it. This runs even when the action was cancelled or refused.
    recalculateStudent(card_.data(), card_.student().id());
    card_.rereadStudent();
}

void ProFormaTab::nowa()
{
    onSelected([this](ProForma& service, const ProFormaRow& row) {
        // The first call matches charges to the pro-forma's lines. If the user accepts the
        // proposal, r is replaced by the result of the second call, so the message shown always
        // comes from the last call.
        ProFormaIssued r = service.issue(row.idfp);
        // Without a match the charges oldest first that reach the total are
        // offered, as the payment dialog would pre-select them.
        if (!r.created && !r.proposal.isEmpty()
            && Messages::confirm(this, QStringLiteral("Obciążenia nie pasują do pozycji pro-formy. Czy wystawić fakturę na %1 najstarszych "
                                                      "niezapłaconych obciążeń o łącznej kwocie pro-formy?")
                                           .arg(r.proposal.size())))
            r = service.issue(row.idfp, r.proposal);
        // A created invoice is reported as information; any other outcome is shown as a warning,
        // both with the service's own message.
        if (r.created)
            Messages::information(this, r.message);
        else
            Messages::warning(this, r.message);
    });
    afterLedgerChange();
    load();
}

void ProFormaTab::doIstniejacej()
{
    onSelected([this](ProForma& service, const ProFormaRow& row) {
        // The binding dialog gets the row and the payments the service reports as bindable for
        // this student. bind receives the chosen payment and the dialog's descriptions.
        TfrmProFak dialog(row, service.bindable(row.idstudenta), this);
        if (run(dialog) == QDialog::Accepted)
            service.bind(row.idfp, dialog.chosenPayment(), dialog.descriptions());
    });
    afterLedgerChange();
    load();
}

// Registers the tab's factory and a reload callback. The callback finds the tab at tabIndex and
// reloads it only if the widget there really is a ProFormaTab.
void registerProFormaTab()
{
    CardExtensions::registerTab(
        tabIndex, [](StudentCardPage& card) -> QWidget* { return new ProFormaTab(card); },
        [](StudentCardPage& card) {
            if (auto* tab = qobject_cast<ProFormaTab*>(card.Rzpagecontrol1->widget(tabIndex)))
                tab->load();
        });
}
