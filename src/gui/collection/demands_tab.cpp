/*
 * Demand register on the student card. Tfrmwez edits one demand's date and amount and refuses to
 * close on a missing date or a bad amount. CardDemandsTab lists the student's demands, adds,
 * changes and removes them, and stores the hold flag with its date. Every change goes through
 * DemandRegister and is followed by load(), so the grid shows stored state. load() restores the
 * selection by idwez and sets loading_ so the hold widgets' signals do not write back.
 * refreshState gates every control on canModify, a loaded student and, for change and remove, a
 * selection.
 */
#include "gui/collection/demands_tab.h"

#include "core/collection/demand_register.h"
#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/register/current_student.h"
#include "core/util/clock.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrmwez::Tfrmwez(const QDate& day, const QString& amount, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmwez"));
    setWindowTitle(QStringLiteral("Wezwanie"));
    data = new DateEdit(day, this);
    naKwote = new QLineEdit(amount, this);
    naKwote->setObjectName(QStringLiteral("NaKwote"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data wezwania:"), data);
    form->addRow(QStringLiteral("Kwota"), naKwote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The closure returns problem text; empty means accept. The amount is checked only when a date
    // is present, and parseAmount fills in the problem.
    layout->addWidget(dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this] {
        QString problem;
        if (!data->hasDate())
            problem = QStringLiteral("Podaj datę wezwania.");
        else
            DemandRegister::parseAmount(naKwote->text(), &problem);
        return problem;
    })));
}

QString Tfrmwez::amountText() const
{
    // Raw text; edit() parses it again with parseAmount to get the value.
    return naKwote->text();
}

CardDemandsTab::CardDemandsTab(StudentCardPage& card) : card_(card)
{
    setObjectName(QStringLiteral("windykacjaTab"));
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("wezwania"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Kwota")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 140);
    grid->horizontalHeader()->setStretchLastSection(true);
    dodaj = new QPushButton(QStringLiteral("Dodaj..."), this);
    zmien = new QPushButton(QStringLiteral("Zmień..."), this);
    usun = new QPushButton(QStringLiteral("Usuń"), this);
    niedrukuj = new QCheckBox(QStringLiteral("Nie drukuj na liście do dnia:"), this);
    niedrukuj->setObjectName(QStringLiteral("niedrukuj"));
    data = new DateEdit(this);
    data->setObjectName(QStringLiteral("data"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {dodaj, zmien, usun})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(grid, 1);
    top->addLayout(buttons);
    auto* hold = new QHBoxLayout;
    hold->addWidget(niedrukuj);
    hold->addWidget(data);
    hold->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(hold);

    connect(dodaj, &QPushButton::clicked, this, [this] { edit(false); });
    connect(zmien, &QPushButton::clicked, this, [this] { edit(true); });
    connect(usun, &QPushButton::clicked, this, &CardDemandsTab::remove);
    // Double-click goes through the same rule as the Zmień button, so it does nothing when that
    // button is disabled.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (zmien->isEnabled())
            edit(true);
    });
    connect(grid, &QTableWidget::currentCellChanged, this, &CardDemandsTab::refreshState);
    connect(niedrukuj, &QCheckBox::toggled, this, &CardDemandsTab::holdChanged);
    // The hold is stored both when the box is toggled and when date editing finishes.
    connect(data, &DateEdit::editingFinished, this, &CardDemandsTab::holdChanged);
    load();
}

qint64 CardDemandsTab::selected() const
{
    // Each row's idwez is kept in column 0's UserRole. 0 stands for no current row.
    const QTableWidgetItem* item = grid->item(grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void CardDemandsTab::load()
{
    loading_ = true;
    // Remembered before the grid is cleared so the same demand can be reselected after the
    // rebuild.
    const qint64 keep = selected();
    grid->setRowCount(0);
    // The hold widgets are reset first. loading_ is already set, so the resulting signals store
    // nothing.
    niedrukuj->setChecked(false);
    data->clear();
    if (!card_.student().isEmpty()) {
        try {
            Database& db = card_.data().adoc();
            const QList<DemandRegister::Demand> rows = DemandRegister::list(db, card_.student().id());
            grid->setRowCount(int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                auto* day = new QTableWidgetItem(rows[i].data.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
                day->setData(Qt::UserRole, rows[i].idwez);
                grid->setItem(i, 0, day);
                auto* amount = new QTableWidgetItem(CurrFormatFromLCID(1045, rows[i].naKwote));
                amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(i, 1, amount);
                if (rows[i].idwez == keep)
                    grid->setCurrentCell(i, 0);
            }
            // Falls back to the first row when the kept id is gone, e.g. after a removal.
            if (grid->currentRow() < 0 && !rows.isEmpty())
                grid->setCurrentCell(0, 0);
            if (const std::optional<DemandRegister::Hold> hold = DemandRegister::hold(db, card_.student().id())) {
                niedrukuj->setChecked(hold->on);
                // An invalid until leaves the date cleared while the checkbox may still be on.
                if (hold->until.isValid())
                    data->setDate(hold->until.date());
            }
        } catch (const DbError& e) {
            // Only logged here; load() shows no message.
            card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    loading_ = false;
    refreshState();
}

void CardDemandsTab::refreshState()
{
    const bool m = card_.canModify() && !card_.student().isEmpty();
    dodaj->setEnabled(m);
    zmien->setEnabled(m && selected() != 0);
    usun->setEnabled(m && selected() != 0);
    niedrukuj->setEnabled(m);
    // The hold date is editable only while the checkbox is ticked.
    data->setEnabled(m && niedrukuj->isChecked());
}

void CardDemandsTab::edit(bool existing)
{
    if (!card_.canModify() || card_.student().isEmpty())
        return;
    const qint64 idwez = existing ? selected() : 0;
    if (existing && !idwez)
        return;
    QDateTime when = Clock::now();
    QString amount;
    if (existing) {
        // An existing demand's values are found by listing again. If its id is missing, when stays
        // now and amount stays empty.
        for (const DemandRegister::Demand& d : DemandRegister::list(card_.data().adoc(), card_.student().id()))
            if (d.idwez == idwez) {
                when = d.data;
                // The editor shows a decimal comma, e.g. 150.5 becomes "150.50" and then "150,50".
                amount = d.naKwote.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(','));
            }
    }
    Tfrmwez dialog(when.date(), amount, this);
    const int answer = card_.runDialog ? card_.runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return;
    QString problem;
    const std::optional<Money> value = DemandRegister::parseAmount(dialog.amountText(), &problem);
    if (value) {
        // A new demand keeps the moment it was made; a changed day takes no time.
        const QDateTime day = dialog.data->date() == when.date() ? when : QDateTime(dialog.data->date(), QTime(0, 0));
        Database& db = card_.data().adoc();
        problem = existing ? DemandRegister::change(db, card_.student().id(), idwez, day, *value)
                           : DemandRegister::add(db, card_.student().id(), day, *value);
    }
    // Shows a parse problem and a register refusal alike.
    if (!problem.isEmpty())
        Messages::error(this, problem);
    // Reloads after every accepted dialog, whether or not the register accepted the change.
    load();
}

void CardDemandsTab::remove()
{
    const qint64 idwez = selected();
    // Removal asks for no confirmation; a zero id means nothing is selected.
    if (!card_.canModify() || !idwez)
        return;
    const QString problem = DemandRegister::remove(card_.data().adoc(), card_.student().id(), idwez);
    if (!problem.isEmpty())
        Messages::error(this, problem);
    load();
}

void CardDemandsTab::holdChanged()
{
    refreshState();
    // refreshState runs first, so the date's enabled state follows the checkbox even during load;
    // only storing is skipped.
    if (loading_ || !card_.canModify() || card_.student().isEmpty())
        return;
    // A cleared date is stored as no date.
    const std::optional<QDate> until = data->hasDate() ? std::optional<QDate>(data->date()) : std::nullopt;
    const QString problem = DemandRegister::setHold(card_.data().adoc(), card_.student().id(), niedrukuj->isChecked(), until);
    if (!problem.isEmpty())
        Messages::error(this, problem);
}
