/*
 * Runs the scholarship tranche page, which has three columns. On the left is a tree of tranches
 * with their receipts. In the middle are the selected tranche's total, remarks and holders. On the
 * right, one or all tranches can be invoiced up to a chosen date. Tree items hold ids in data
 * roles that selectedTranche and selectedReceipt read back, and nodeChosen refills the middle
 * panel from TrancheRegister. Each edit follows the same steps: a dialog, then a register call
 * whose non-empty return is a refusal to show, then buildTree to reload. Database errors are
 * caught per action and written to the data module's error log.
 */
#include "gui/scholarship/tranche_operations_page.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/invoicing/numbering.h"
#include "core/register/current_student.h"
#include "core/scholarship/settlement.h"
#include "core/scholarship/tranches.h"
#include "core/util/clock.h"
#include "core/util/polish_dates.h"
#include "gui/scholarship/group_award_dialog.h"
#include "gui/scholarship/tranche_dialogs.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"
#include "print/tranche_reports.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Tranche nodes and receipt children both hold TrancheRole, so selectedTranche works on either
// kind. Only receipt children set ReceiptRole, so on a tranche node it reads as an invalid
// QVariant and toLongLong gives 0.
enum Role { TrancheRole = Qt::UserRole, ReceiptRole };

QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    layout->addWidget(b);
    return b;
}

// Gives the day padded to two digits, then the month name from monthNameGenitive, then the year;
// day 5 gives "05".
QString dayText(const QDate& d)
{
    return QStringLiteral("%1 %2 %3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthNameGenitive(d.month())).arg(d.year());
}
}

TrancheOperationsPage::TrancheOperationsPage(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    drzewo = new QTreeWidget(this);
    drzewo->setObjectName(QStringLiteral("drzewo"));
    drzewo->setHeaderHidden(true);
    left->addWidget(drzewo, 1);
    auto* trancheBox = new QGroupBox(QStringLiteral("Transze"), this);
    auto* trancheButtons = new QHBoxLayout(trancheBox);
    connect(button(this, trancheButtons, QStringLiteral("Dodaj...")), &QPushButton::clicked, this, &TrancheOperationsPage::addTranche);
    connect(button(this, trancheButtons, QStringLiteral("Zmień...")), &QPushButton::clicked, this, &TrancheOperationsPage::changeTranche);
    connect(button(this, trancheButtons, QStringLiteral("Usuń")), &QPushButton::clicked, this, &TrancheOperationsPage::deleteTranche);
    left->addWidget(trancheBox);
    auto* receiptBox = new QGroupBox(QStringLiteral("Wpłaty"), this);
    auto* receiptButtons = new QHBoxLayout(receiptBox);
    connect(button(this, receiptButtons, QStringLiteral("Dodaj...")), &QPushButton::clicked, this, &TrancheOperationsPage::addReceipt);
    connect(button(this, receiptButtons, QStringLiteral("Zmień...")), &QPushButton::clicked, this, &TrancheOperationsPage::changeReceipt);
    connect(button(this, receiptButtons, QStringLiteral("Usuń")), &QPushButton::clicked, this, &TrancheOperationsPage::deleteReceipt);
    left->addWidget(receiptBox);
    showAll = new QCheckBox(QStringLiteral("Pokaż całość"), this);
    left->addWidget(showAll);
    // Toggling "Pokaż całość" reloads the tree, passing the checkbox state to list().
    connect(showAll, &QCheckBox::toggled, this, &TrancheOperationsPage::buildTree);
    layout->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(QStringLiteral("Suma stypendiów:"), this));
    suma = new QLabel(this);
    suma->setObjectName(QStringLiteral("suma"));
    sumRow->addWidget(suma, 1);
    middle->addLayout(sumRow);
    uwagi = new QLabel(this);
    uwagi->setObjectName(QStringLiteral("uwagi"));
    uwagi->setWordWrap(true);
    middle->addWidget(uwagi);
    grid = new QTableWidget(0, 6, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Suma"), QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Numer albumu"),
                                     QStringLiteral("Tryb"), QStringLiteral("Kierunek")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    middle->addWidget(grid, 1);
    auto* reports = new QHBoxLayout;
    // The three report buttons share showReport and differ only in the Printout value.
    connect(button(this, reports, QStringLiteral("Raport stypedniów")), &QPushButton::clicked, this, [this] { showReport(Printout::Summary); });
    connect(button(this, reports, QStringLiteral("Lista stypendystów")), &QPushButton::clicked, this, [this] { showReport(Printout::Holders); });
    connect(button(this, reports, QStringLiteral("Nie wypłacone")), &QPushButton::clicked, this, [this] { showReport(Printout::Unpaid); });
    connect(button(this, reports, QStringLiteral("Naliczanie grupowe")), &QPushButton::clicked, this, &TrancheOperationsPage::groupAward);
    reports->addStretch();
    middle->addLayout(reports);
    layout->addLayout(middle, 2);

    fakturowanie = new QGroupBox(QStringLiteral("Fakturowanie"), this);
    auto* f = new QVBoxLayout(fakturowanie);
    f->addWidget(new QLabel(QStringLiteral("Do daty:"), fakturowanie));
    calendar = new QCalendarWidget(fakturowanie);
    calendar->setGridVisible(true);
    f->addWidget(calendar);
    auto* numberRow = new QFormLayout;
    firstNumber = new QLineEdit(fakturowanie);
    numberRow->addRow(QStringLiteral("Numer pierwszej faktury:"), firstNumber);
    f->addLayout(numberRow);
    allTranches = new QCheckBox(QStringLiteral("Wszystkie transze"), fakturowanie);
    f->addWidget(allTranches);
    settleButton = new QPushButton(QStringLiteral("Rozlicz wybraną transze, na wybraną datę"), fakturowanie);
    f->addWidget(settleButton);
    progress = new QProgressBar(fakturowanie);
    progress->setValue(0);
    f->addWidget(progress);
    f->addStretch();
    layout->addWidget(fakturowanie);

    // Both a click and a change of current item refresh the middle panel, so keyboard moves update
    // it too.
    connect(drzewo, &QTreeWidget::itemClicked, this, &TrancheOperationsPage::nodeChosen);
    connect(drzewo, &QTreeWidget::currentItemChanged, this, &TrancheOperationsPage::nodeChosen);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openStudent(row); });
    connect(settleButton, &QPushButton::clicked, this, &TrancheOperationsPage::settle);
}

void TrancheOperationsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The calendar is set to today and the tree is built on the first show only; later shows keep
    // the tree as it is.
    if (!shownOnce_) {
        shownOnce_ = true;
        calendar->setSelectedDate(Clock::today());
        buildTree();
    }
    try {
        // The next invoice number is recomputed on every show as the highest from
        // DocumentNumbering plus one, so maxf 41 gives 42.
        firstNumber->setText(QString::number(DocumentNumbering(data_.adoc(), data_.who()).maxf() + 1));
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
    nodeChosen();
}

void TrancheOperationsPage::buildTree()
{
    // The current tranche id is taken before clear() so the same tranche can be reselected after
    // reloading. A selected receipt yields its tranche's id, so the selection returns to the
    // tranche node.
    const qint64 keep = selectedTranche();
    drzewo->clear();
    try {
        for (const Tranche& t : TrancheRegister(data_.adoc()).list(showAll->isChecked())) {
            auto* node = new QTreeWidgetItem(drzewo, {t.nazwa});
            node->setData(0, TrancheRole, t.id);
            for (const TrancheReceipt& r : t.receipts) {
                // A receipt is labelled with its amount, formatted by CurrFormatFromLCID, followed
                // by dayText.
                auto* child = new QTreeWidgetItem(node, {CurrFormatFromLCID(1045, r.kwota) + QLatin1Char(' ') + dayText(r.data)});
                child->setData(0, TrancheRole, t.id);
                child->setData(0, ReceiptRole, r.idht);
            }
        }
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        // The error is logged and shown; the tree keeps the items built before the failure.
        Messages::error(this, e.message());
    }
    drzewo->expandAll();
    if (keep)
        selectTranche(keep);
}

qint64 TrancheOperationsPage::selectedTranche() const
{
    const QTreeWidgetItem* item = drzewo->currentItem();
    return item ? item->data(0, TrancheRole).toLongLong() : 0;
}

qint64 TrancheOperationsPage::selectedReceipt() const
{
    const QTreeWidgetItem* item = drzewo->currentItem();
    return item ? item->data(0, ReceiptRole).toLongLong() : 0;
}

void TrancheOperationsPage::selectTranche(qint64 id)
{
    // Only top-level items are searched, so the id always selects a tranche node. nodeChosen runs
    // even without a match and refreshes the panel for whatever item is current.
    for (int i = 0; i < drzewo->topLevelItemCount(); ++i)
        if (drzewo->topLevelItem(i)->data(0, TrancheRole).toLongLong() == id) {
            drzewo->setCurrentItem(drzewo->topLevelItem(i));
            break;
        }
    nodeChosen();
}

void TrancheOperationsPage::nodeChosen()
{
    const qint64 id = selectedTranche();
    // The total, remarks and grid are cleared first, so with no selection the panel stays empty. A
    // database error leaves whatever was filled before it failed.
    grid->setRowCount(0);
    suma->clear();
    uwagi->clear();
    if (!id)
        return;
    try {
        TrancheRegister reg(data_.adoc());
        suma->setText(CurrFormatFromLCID(1045, reg.sum(id)));
        if (const auto t = reg.find(id))
            uwagi->setText(t->uwagi);
        const QList<TrancheHolder> rows = reg.holders(id);
        grid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const TrancheHolder& h = rows[r];
            // The cell order matches the header set in the constructor; openStudent reads the
            // album number from column 3.
            const QStringList cells = {CurrFormatFromLCID(1045, h.suma), h.nazwisko, h.imie, h.numerAlbumu, h.nazwaTrybu, h.nazwaKierunku};
            for (int c = 0; c < cells.size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
}

void TrancheOperationsPage::openStudent(int row)
{
    // Does nothing when the cell is missing, there is no current-student object, or the album
    // number cannot be located.
    const QTableWidgetItem* album = grid->item(row, 3);
    CurrentStudent* student = CurrentStudent::of(data_);
    if (!album || !student || !student->locateAlbum(album->text()))
        return;
    // The card shows the student on its first tab.
    if (QWidget* top = window())
        if (auto* card = top->findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1")))
            card->setCurrentIndex(0);
}

void TrancheOperationsPage::addTranche()
{
    TrancheValues values;
    // A new tranche starts from default TrancheValues with an empty current code. add() reports
    // the new id through the pointer, which is used to reselect the tranche after the reload.
    if (!editTranche(data_.adoc(), this, values, QString()))
        return;
    qint64 id = 0;
    if (QString refused = TrancheRegister(data_.adoc()).add(values, &id); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    buildTree();
    selectTranche(id);
}

void TrancheOperationsPage::changeTranche()
{
    const qint64 id = selectedTranche();
    if (!id)
        return;
    TrancheRegister reg(data_.adoc());
    const auto t = reg.find(id);
    if (!t)
        return;
    // The dialog is filled from the stored tranche, and the tranche's own code is passed as the
    // current one.
    TrancheValues values{t->nazwa, t->active(), t->kod, t->uwagi};
    if (!editTranche(data_.adoc(), this, values, t->kod))
        return;
    if (QString refused = reg.change(id, values); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    buildTree();
}

void TrancheOperationsPage::deleteTranche()
{
    const qint64 id = selectedTranche();
    if (!id)
        return;
    // On a refusal the tree is not rebuilt.
    if (QString refused = TrancheRegister(data_.adoc()).remove(id); !refused.isEmpty()) {
        Messages::error(this, refused, QStringLiteral("Stypendium"));
        return;
    }
    buildTree();
}

void TrancheOperationsPage::addReceipt()
{
    const qint64 id = selectedTranche();
    if (!id)
        return;
    Money kwota;
    // A new receipt starts with today's date and a zero amount, which editReceipt shows as an
    // empty field.
    QDate data = Clock::today();
    if (!editReceipt(this, kwota, data))
        return;
    if (QString refused = TrancheRegister(data_.adoc()).addReceipt(id, kwota, data); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    buildTree();
}

void TrancheOperationsPage::changeReceipt()
{
    // This works only when a receipt child is current; on a tranche node selectedReceipt gives 0.
    const qint64 idht = selectedReceipt();
    if (!idht)
        return;
    TrancheRegister reg(data_.adoc());
    const auto r = reg.receipt(idht);
    if (!r)
        return;
    Money kwota = r->kwota;
    QDate data = r->data;
    if (!editReceipt(this, kwota, data))
        return;
    if (QString refused = reg.changeReceipt(idht, kwota, data); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    buildTree();
}

void TrancheOperationsPage::deleteReceipt()
{
    const qint64 idht = selectedReceipt();
    if (!idht)
        return;
    if (QString refused = TrancheRegister(data_.adoc()).removeReceipt(idht); !refused.isEmpty())
        Messages::error(this, refused);
    // The tree is rebuilt even after a refusal, unlike in the other edits.
    buildTree();
}

void TrancheOperationsPage::groupAward()
{
    TgrupoweDialog dialog(data_, this);
    // The group dialog is modal; afterwards only the middle panel is refreshed, not the tree.
    dialog.exec();
    nodeChosen();
}

void TrancheOperationsPage::showReport(Printout which)
{
    const qint64 id = selectedTranche();
    if (!id)
        return;
    try {
        TrancheRegister reg(data_.adoc());
        const auto t = reg.find(id);
        if (!t)
            return;
        // Summary uses the register's report lines, Holders uses the holder list with the total
        // and remarks, and any other value gives the unpaid list.
        const Report report = which == Printout::Summary ? trancheSummaryReport(t->nazwa, reg.report(id).lines())
                              : which == Printout::Holders ? trancheHoldersReport(t->nazwa, reg.holders(id), reg.sum(id), t->uwagi)
                                                           : trancheUnpaidReport(t->nazwa, reg.unpaid(id));
        // When previewHook is set, it receives the report and the modal preview is skipped.
        if (previewHook) {
            previewHook(report);
            return;
        }
        ReportPreview preview(report, this);
        preview.exec();
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
}

void TrancheOperationsPage::settle()
{
    QList<qint64> tranches;
    TrancheSettlement settlement(data_.adoc(), data_.who());
    // With "Wszystkie transze" checked, every tranche from TrancheSettlement is used; otherwise
    // only the selected one, and the method returns quietly when none is selected.
    if (allTranches->isChecked()) {
        tranches = settlement.allTranches();
    } else {
        if (!selectedTranche())
            return;
        tranches << selectedTranche();
    }
    bool ok = false;
    // The number must parse as an integer of at least 1 after trimming, so " 42 " passes, while
    // "0" or "abc" is refused before any work starts.
    const int first = firstNumber->text().trimmed().toInt(&ok);
    if (!ok || first < 1) {
        Messages::error(this, QStringLiteral("Nieprawidłowy numer pierwszej faktury."), QStringLiteral("Stypendium"));
        return;
    }
    CurrentStudent* student = CurrentStudent::of(data_);
    // The current student's id is kept, or -1 when there is none, so that student can be located
    // again and refreshed after settlement.
    const qint64 remembered = student ? student->id() : -1;
    // The button is disabled and the wait cursor set for the run; both are restored before any
    // message, whatever the result.
    settleButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SettlementResult result;
    const QString title = fakturowanie->title();
    const QString refused = settlement.settle(tranches, calendar->selectedDate(), first, result, false,
                                              [this](int done, int total, const QString& tranche, const QString& who, int next) {
                                                  fakturowanie->setTitle(tranche);
                                                  progress->setMaximum(std::max(total, 1));
                                                  progress->setValue(done);
                                                  progress->setFormat(who.isEmpty() ? QStringLiteral("%p%") : who);
                                                  firstNumber->setText(QString::number(next));
                                                  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                              });
    QApplication::restoreOverrideCursor();
    fakturowanie->setTitle(title);
    progress->setFormat(QStringLiteral("%p%"));
    settleButton->setEnabled(true);
    if (student && remembered >= 0) {
        student->locate(remembered);
        student->refresh();
    }
    // On a refusal the number field keeps the last value written by the progress callback.
    if (!refused.isEmpty()) {
        Messages::error(this, refused, QStringLiteral("Stypendium"));
        return;
    }
    // On success the field takes the result's next number, the panel is refreshed and the summary
    // is shown.
    firstNumber->setText(QString::number(result.nextNumber));
    nodeChosen();
    Messages::information(this, result.summary(), QStringLiteral("Stypendium"));
}
