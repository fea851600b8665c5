/*
 * Shows the unassigned statement payments in a one-row-selection table and keeps the sender and
 * title boxes and the button states in step with the current row. Each action opens a fresh
 * WaitingRoom on the data module's document and user, runs one operation and then calls reload(),
 * which reads the list again and puts the selection back near where it was. Database errors are
 * written to the error log and shown to the user, and the page carries on with whatever reload()
 * can read.
 */
#include "gui/statements/waiting_room_page.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/register/current_student.h"
#include "core/statements/statement_review.h"
#include "core/statements/waiting_room.h"
#include "core/util/clock.h"
#include "gui/statements/assignment_dialog.h"
#include "gui/statements/statement_printing.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "print/waiting_room_report.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

WaitingRoomPage::WaitingRoomPage(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    // By default the dialogs are shown modally; tests replace this runner so they can answer the
    // dialogs.
    runDialog = [](QDialog& d) { return d.exec(); };
    auto* heading = new QLabel(QStringLiteral("Poczekalnia wpłat"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    table_ = new WaitingRoomTable(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("poczekalnia"));
    grid_->setModel(table_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    txt1_ = new QLineEdit(this);
    txt1_->setReadOnly(true);
    txt2_ = new QLineEdit(this);
    txt2_->setReadOnly(true);
    reportDate_ = new DateEdit(Clock::today(), this);
    assign_ = new QPushButton(QStringLiteral("Przypisz"), this);
    remove_ = new QPushButton(QStringLiteral("Usuń"), this);
    print_ = new QPushButton(QStringLiteral("Drukuj raport"), this);

    auto* texts = new QFormLayout;
    texts->addRow(QStringLiteral("Nadawca:"), txt1_);
    texts->addRow(QStringLiteral("Tytuł:"), txt2_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(assign_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Dara raportu:"), this));
    buttons->addWidget(reportDate_);
    buttons->addWidget(print_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid_, 1);
    layout->addLayout(texts);
    layout->addLayout(buttons);

    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &WaitingRoomPage::showCurrent);
    connect(assign_, &QPushButton::clicked, this, &WaitingRoomPage::assignEntry);
    connect(remove_, &QPushButton::clicked, this, &WaitingRoomPage::removeEntry);
    connect(print_, &QPushButton::clicked, this, &WaitingRoomPage::printReport);
    // Runs once before any data is loaded, so Przypisz and Usuń start disabled on the empty table.
    showCurrent();
}

void WaitingRoomPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the page is shown, the report date goes back to today and the list is read again.
    reportDate_->setDate(Clock::today());
    reload();
}

int WaitingRoomPage::currentRow() const
{
    const QModelIndex index = grid_->currentIndex();
    // The row bound matters because setEntries can shrink the table under a current index that is
    // still set.
    return index.isValid() && index.row() < table_->rowCount() ? index.row() : -1;
}

void WaitingRoomPage::reload()
{
    // With no selection this gives row 0, so the first entry gets selected. A saved row that is
    // now past the end is clamped below: row 5 with 3 entries left becomes row 2.
    const int row = std::max(0, currentRow());
    try {
        table_->setEntries(WaitingRoom(data_.adoc(), data_.who()).list());
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
        // After a failed read the table is empty, so showCurrent clears the texts and disables the
        // buttons.
        table_->setEntries({});
    }
    if (table_->rowCount() > 0)
        grid_->setCurrentIndex(table_->index(std::min(row, table_->rowCount() - 1), 0));
    showCurrent();
}

void WaitingRoomPage::showCurrent()
{
    const int row = currentRow();
    txt1_->setText(row >= 0 ? table_->entries().at(row).txt1 : QString());
    txt2_->setText(row >= 0 ? table_->entries().at(row).txt2 : QString());
    const bool rows = table_->rowCount() > 0;
    assign_->setEnabled(rows);
    remove_->setEnabled(rows);
}

void WaitingRoomPage::assignEntry()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // A copy is taken because the entry is still needed after the dialog closes.
    const WaitingRoomEntry entry = table_->entries().at(row);
    Tprzypisanie dialog(data_, Tprzypisanie::Mode::WaitingRoom, this);
    // Dialogs opened from inside the assignment dialog go through the same runner.
    dialog.runDialog = runDialog;
    const QString plain = QStringLiteral("<FONT COLOR=\"clblack\" BGCOLOR=\"clWhite\">%1");
    // The sender and title are HTML-escaped before they go into the font markup, so a < or & in
    // the bank text stays literal.
    dialog.setTransfer({plain.arg(entry.txt1.toHtmlEscaped()), plain.arg(entry.txt2.toHtmlEscaped())}, entry.kwota, entry.data);
    // The entry is only assigned when the dialog is accepted and a student was chosen.
    if (runDialog(dialog) != QDialog::Accepted || !dialog.student())
        return;
    const qint64 student = dialog.student()->id;
    QList<qint64> charges;
    for (const ChosenCharge& c : dialog.chosenCharges())
        charges << c.id;
    try {
        WaitingRoom(data_.adoc(), data_.who()).assign(entry.id, student, charges);
    } catch (const PaymentRefused& e) {
        Messages::error(this, e.message());
        reload();
        return;
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
        reload();
        return;
    }
    // After an assignment, the student shown elsewhere is refreshed if there is one. A failure
    // here is only logged, because the assignment itself has already been saved.
    if (CurrentStudent* current = CurrentStudent::of(data_)) {
        try {
            current->refresh();
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    reload();
}

void WaitingRoomPage::removeEntry()
{
    const int row = currentRow();
    if (row < 0)
        return;
    try {
        WaitingRoom(data_.adoc(), data_.who()).remove(table_->entries().at(row).id);
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    // Reloads whether or not the removal succeeded.
    reload();
}

void WaitingRoomPage::printReport()
{
    // If the date field holds an invalid date, the report falls back to today.
    const QDate day = reportDate_->date().isValid() ? reportDate_->date() : Clock::today();
    QStringList lines;
    try {
        lines = WaitingRoom(data_.adoc(), data_.who()).reportLines(day);
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
        return;
    }
    StatementPrinting::print(waitingRoomReport(WaitingRoom::reportHeading(day), lines), this);
}
