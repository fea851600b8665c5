/*
 * Lists a period's payments and writes them to an XML file for the accounting system. "Pokaż"
 * checks the period, loads the list and remembers its bounds, and "Zapisz plik" writes for exactly
 * those remembered bounds, not for the dates now in the pickers. refreshState enables saving only
 * when the list has rows and both pickers still hold the remembered bounds. A successful save is
 * reported with its count and total, plus any payments left out, articles added and warnings.
 */
#include "gui/documents/accounting_export_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/util/clock.h"
#include "gui/main/tabbed_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

AccountingExportTab::AccountingExportTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("eksport_faktury"));
    askSaveFile = [this] { return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Plik eksportu (*.xml)")); };
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QDate today = Clock::today();
    // The range starts as the current month; in a 30-day month that is the 1st to the 30th.
    od = new DateEdit(QDate(today.year(), today.month(), 1));
    od->setObjectName(QStringLiteral("DateTimePicker3"));
    do_ = new DateEdit(QDate(today.year(), today.month(), today.daysInMonth()));
    do_->setObjectName(QStringLiteral("DateTimePicker4"));
    pokaz = new QPushButton(QStringLiteral("Pokaż"));
    pokaz->setObjectName(QStringLiteral("Button2"));
    zapisz = new QPushButton(QStringLiteral("Zapisz plik"));
    zapisz->setObjectName(QStringLiteral("Button7"));
    row->addWidget(new QLabel(QStringLiteral("Od")));
    row->addWidget(od);
    row->addWidget(new QLabel(QStringLiteral("do")));
    row->addWidget(do_);
    row->addWidget(pokaz);
    row->addStretch();
    row->addWidget(zapisz);
    layout->addLayout(row);
    grid = new QTableView;
    grid->setModel(&model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);
    connect(pokaz, &QPushButton::clicked, this, &AccountingExportTab::show_);
    connect(zapisz, &QPushButton::clicked, this, &AccountingExportTab::save);
    // A changed range no longer matches the list shown: show it again first.
    connect(od, &DateEdit::dateChanged, this, &AccountingExportTab::refreshState);
    connect(do_, &DateEdit::dateChanged, this, &AccountingExportTab::refreshState);
    refreshState();
}

void AccountingExportTab::refreshState()
{
    // shownFrom_ and shownTo_ start as null dates, so the comparison fails and saving stays off
    // until a list has been shown.
    zapisz->setEnabled(model_.rowCount() > 0 && od->date() == shownFrom_ && do_->date() == shownTo_);
}

void AccountingExportTab::show_()
{
    const QDate from = od->date(), to = do_->date();
    // A period problem stops the load, and the previous list and bounds stay as they were.
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        Messages::error(this, p);
        return;
    }
    try {
        model_.setRows(accountingExportList(data_.adoc(), from, to));
        // The bounds are stored only after setRows succeeds, so a failed load keeps the old list
        // paired with its own bounds.
        shownFrom_ = from;
        shownTo_ = to;
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    refreshState();
}

void AccountingExportTab::save()
{
    const QString chosen = askSaveFile();
    if (chosen.isEmpty())
        return;
    AccountingExport e;
    try {
        // Uses the shown bounds, which refreshState guarantees equal the pickers whenever the
        // button is enabled.
        e = writeAccountingExport(data_.adoc(), shownFrom_, shownTo_, chosen);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    QStringList report;
    // One line per payment left out, with its id, album number and reason, then the articles
    // added, then the warnings.
    for (const LeftOutPayment& l : e.leftOut)
        report << QStringLiteral("Pominięto wpłatę %1 (album %2): %3").arg(l.idw).arg(l.numerAlbumu, l.reason);
    for (const QString& a : e.articlesAdded)
        report << QStringLiteral("Dodano artykuł: ") + a;
    report << e.warnings;
    // A failure is shown with everything gathered so far beneath its own text.
    if (!e.failure.isEmpty()) {
        Messages::error(this, (QStringList{e.failure} + report).join(QLatin1Char('\n')));
        return;
    }
    const QString done = QStringLiteral("Zapisano %1 faktur na kwotę %2 zł do pliku %3.").arg(e.exported).arg(exportAmount(e.total), e.file);
    // The message is information only when nothing was left out and nothing warned; added articles
    // alone do not make it a warning.
    if (e.leftOut.isEmpty() && e.warnings.isEmpty())
        Messages::information(this, (QStringList{done} + report).join(QLatin1Char('\n')));
    else
        Messages::warning(this, (QStringList{done} + report).join(QLatin1Char('\n')));
}

void registerAccountingExportTab()
{
    // Page 6's "Eksporty" entry is itself a tab widget, with this list as its "Faktury" tab.
    registerPageTab(6, 40, QStringLiteral("Eksporty"), [](PageContext& c) -> QWidget* {
        auto* tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("Eksporty"));
        tabs->addTab(new AccountingExportTab(c.data), QStringLiteral("Faktury"));
        return tabs;
    });
}
