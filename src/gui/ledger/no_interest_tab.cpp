/*
 * Shows the current student's no-interest periods in a two-column table on the card, and lets a
 * clerk with modify rights add, change or remove them. Each row keeps the period's key in the
 * first cell's UserRole data, which selected() reads back. load() rebuilds the table from the
 * database and tries to keep that key selected. edit() and remove() hand the work to
 * NoInterestPeriods and pass its refusal text to changed(), which either reports it and reloads,
 * or recalculates the student and makes the card reread its row. registerNoInterestCardTab()
 * installs the tab as card tab 4, with a hook that reloads it.
 */
#include "gui/ledger/no_interest_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/student_hooks.h"
#include "core/ledger/no_interest_periods.h"
#include "core/register/current_student.h"
#include "core/util/clock.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/period_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CardNoInterestTab::CardNoInterestTab(StudentCardPage& card) : card_(card)
{
    setObjectName(QStringLiteral("odsetkiTab"));
    // Column 0 holds the start date together with the period key; column 1 holds the end date.
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("nieodsetki"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Od"), QStringLiteral("Do")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 120);
    grid->horizontalHeader()->setStretchLastSection(true);
    dodaj = new QPushButton(QStringLiteral("Dodaj..."), this);
    zmien = new QPushButton(QStringLiteral("Zmień..."), this);
    zmien->setObjectName(QStringLiteral("JvImgBtn2"));
    usun = new QPushButton(QStringLiteral("Usuń"), this);
    usun->setObjectName(QStringLiteral("JvImgBtn3"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {dodaj, zmien, usun})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connect(dodaj, &QPushButton::clicked, this, [this] { edit(false); });
    connect(zmien, &QPushButton::clicked, this, [this] { edit(true); });
    // A double-click edits only while Zmień is enabled, so it follows the same rights and
    // selection test as the button.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (zmien->isEnabled())
            edit(true);
    });
    connect(usun, &QPushButton::clicked, this, &CardNoInterestTab::remove);
    // Moving the current cell re-evaluates which buttons apply to the row.
    connect(grid, &QTableWidget::currentCellChanged, this, &CardNoInterestTab::refreshState);
    // The table is filled once here; later refreshes of the card reach it through the hook
    // registered in registerNoInterestCardTab().
    load();
}

qint64 CardNoInterestTab::selected() const
{
    // With no current row, currentRow() is -1, item() gives null and the result is 0, which the
    // callers below treat as no selection.
    const QTableWidgetItem* item = grid->item(grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void CardNoInterestTab::load()
{
    // The key is taken before clearing, because setRowCount(0) drops the items that selected()
    // reads.
    const qint64 keep = selected();
    grid->setRowCount(0);
    // With no student the table stays empty, but refreshState() still runs, so every button ends
    // disabled.
    if (!card_.student().isEmpty()) {
        try {
            const QList<NoInterestPeriod> rows = NoInterestPeriods::forStudent(card_.data().adoc(), card_.student().id());
            grid->setRowCount(int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                auto* od = new QTableWidgetItem(DateEdit::format(rows[i].od));
                od->setData(Qt::UserRole, rows[i].ido);
                grid->setItem(i, 0, od);
                grid->setItem(i, 1, new QTableWidgetItem(DateEdit::format(rows[i].to)));
                // Example: if key 42 was selected and is read again, its row becomes current
                // again; if it is gone, the fallback below picks the first row.
                if (rows[i].ido == keep)
                    grid->setCurrentCell(i, 0);
            }
            if (grid->currentRow() < 0 && !rows.isEmpty())
                grid->setCurrentCell(0, 0);
        } catch (const DbError& e) {
            card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    refreshState();
}

void CardNoInterestTab::refreshState()
{
    // Writing needs "Modyfikacja", as the card's other editing controls.
    const bool m = card_.canModify() && !card_.student().isEmpty();
    dodaj->setEnabled(m);
    zmien->setEnabled(m && selected() != 0);
    usun->setEnabled(m && selected() != 0);
}

void CardNoInterestTab::edit(bool existing)
{
    // The rights and the student are checked again here, independent of the button state, because
    // a double-click also reaches this method.
    if (!card_.canModify() || card_.student().isEmpty())
        return;
    // Key 0 means a new period; a change needs an existing key, so a change with no selected row
    // does nothing.
    const qint64 ido = existing ? selected() : 0;
    if (existing && !ido)
        return;
    // A new period starts as today to today; a change starts from the dates shown in the current
    // row, parsed back from the table's text.
    QDate od = Clock::today(), to = Clock::today();
    if (existing) {
        od = DateEdit::parse(grid->item(grid->currentRow(), 0)->text());
        to = DateEdit::parse(grid->item(grid->currentRow(), 1)->text());
    }
    // The prompt text and NoInterestPeriods::check are handed to the period dialog together with
    // the starting dates.
    Tfrmokres dialog(NoInterestPeriods::question, od, to, NoInterestPeriods::check, this);
    // When card_.runDialog is set it runs the dialog in place of exec(); only an accepted result
    // continues.
    const int answer = card_.runDialog ? card_.runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return;
    Database& db = card_.data().adoc();
    const qint64 student = card_.student().id();
    const QString who = card_.data().who();
    // Both add and change return a refusal text, empty on success, and changed() decides from it
    // what happens next.
    changed(existing ? NoInterestPeriods::change(db, student, ido, dialog.od(), dialog.to(), who)
                     : NoInterestPeriods::add(db, student, dialog.od(), dialog.to(), who));
}

void CardNoInterestTab::remove()
{
    const qint64 ido = selected();
    if (!card_.canModify() || !ido)
        return;
    // Removal needs modify rights and a selected key, and goes straight to
    // NoInterestPeriods::remove.
    changed(NoInterestPeriods::remove(card_.data().adoc(), card_.student().id(), ido, card_.data().who()));
}

void CardNoInterestTab::changed(const QString& refused)
{
    // On a refusal the text is shown and the table is reloaded from the database; the student is
    // not recalculated.
    if (!refused.isEmpty()) {
        Messages::error(this, refused);
        load();
        return;
    }
    // Recalculation must come before the reread; otherwise the card would show the interest
    // computed without the change.
    recalculateStudent(card_.data(), card_.student().id());
    // Reading the row again shows the new interest and, through the card's
    // refresh, the list.
    card_.rereadStudent();
}

void registerNoInterestCardTab()
{
    // Registers the factory for card tab 4 and a refresh hook. The hook looks up the widget at
    // index 4 of Rzpagecontrol1 and reloads it only if that widget is this tab type.
    CardExtensions::registerTab(
        4, [](StudentCardPage& card) -> QWidget* { return new CardNoInterestTab(card); },
        [](StudentCardPage& card) {
            if (auto* tab = qobject_cast<CardNoInterestTab*>(card.Rzpagecontrol1->widget(4)))
                tab->load();
        });
}
