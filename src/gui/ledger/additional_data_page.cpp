/*
 * Builds the "Dodatkowe dane" page: a holiday calendar for one year, edited in a YearPlanner, and
 * a table of interest rate periods backed by RatePeriodsModel. Choosing a year asks the planner to
 * show it, and failures can offer to overwrite a damaged calendar file. The planner is saved when
 * the application is about to quit and again when the page is destroyed, with failures only
 * logged. Adding, changing or deleting a rate period goes through Tfrmproc and RatePeriods, then
 * the model is reloaded and the stored row selected.
 */
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/no_interest_tab.h"

#include "core/data/data_module.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "gui/ledger/rate_period_dialog.h"
#include "gui/ledger/year_planner.h"
#include "gui/main/page_registry.h"
#include "gui/widgets/message_box.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

AdditionalDataPage::AdditionalDataPage(Database& db, WhoFn who, QWidget* parent)
    : QWidget(parent), db_(db), who_(std::move(who)), model_(new RatePeriodsModel(db, this))
{
    // The default runner shows the rate dialog modally; whoever holds the page can replace it to
    // answer the dialog another way.
    runDialog = [](Tfrmproc& d) { return d.exec(); };
    auto* holidays = new QGroupBox(QStringLiteral("Dni świąteczne:"), this);
    year_ = new QSpinBox(holidays);
    year_->setObjectName(QStringLiteral("rok"));
    // The spin box bounds the years the planner can ever be asked to show.
    year_->setRange(1990, 2100);
    statutory_ = new QPushButton(QStringLiteral("Zaznacz święta ustawowe"), holidays);
    statutory_->setToolTip(QStringLiteral("Zaznacza na czerwono święta ustawowe pokazanego roku; pozostałych dni nie zmienia."));
    planner_ = new YearPlanner(holidays);
    auto* hint = new QLabel(QStringLiteral("Kliknięcie zmienia zaznaczenie wybranych dni (przeciągnij, aby wybrać kilka); "
                                           "dwuklik zaznacza dzień. Dni zaznaczone na czerwono nie są dniami roboczymi."),
                            holidays);
    hint->setWordWrap(true);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Rok:"), holidays));
    yearRow->addWidget(year_);
    yearRow->addStretch();
    yearRow->addWidget(statutory_);
    auto* holidaysLayout = new QVBoxLayout(holidays);
    holidaysLayout->addLayout(yearRow);
    holidaysLayout->addWidget(planner_);
    holidaysLayout->addWidget(hint);

    auto* ratesBox = new QGroupBox(QStringLiteral("Procent odsetek:"), this);
    rates_ = new QTableView(ratesBox);
    rates_->setObjectName(QStringLiteral("ds_proc"));
    rates_->setModel(model_);
    rates_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rates_->setSelectionMode(QAbstractItemView::SingleSelection);
    rates_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rates_->verticalHeader()->hide();
    // Row heights follow the font: the minimum is the text height plus 2 px and the default is the
    // text height plus 6 px.
    rates_->verticalHeader()->setMinimumSectionSize(rates_->fontMetrics().height() + 2);
    rates_->verticalHeader()->setDefaultSectionSize(rates_->fontMetrics().height() + 6);
    rates_->horizontalHeader()->setStretchLastSection(true);
    rates_->horizontalHeader()->setDefaultSectionSize(120);
    add_ = new QPushButton(QStringLiteral("Dodaj"), ratesBox);
    change_ = new QPushButton(QStringLiteral("Zmień"), ratesBox);
    delete_ = new QPushButton(QStringLiteral("Usuń"), ratesBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(change_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* ratesLayout = new QHBoxLayout(ratesBox);
    ratesLayout->addWidget(rates_, 1);
    ratesLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(holidays);
    layout->addWidget(ratesBox, 1);

    // Set before valueChanged is connected, so the first year is shown directly and yearChosen
    // does not run during construction.
    year_->setValue(Clock::today().year());
    planner_->showYear(year_->value());
    connect(year_, &QSpinBox::valueChanged, this, &AdditionalDataPage::yearChosen);
    connect(statutory_, &QPushButton::clicked, planner_, &YearPlanner::markStatutory);
    connect(add_, &QPushButton::clicked, this, [this] { editRate(true); });
    connect(change_, &QPushButton::clicked, this, [this] { editRate(false); });
    connect(rates_, &QTableView::doubleClicked, this, [this] { editRate(false); });
    connect(delete_, &QPushButton::clicked, this, &AdditionalDataPage::deleteRate);
    connect(rates_->selectionModel(), &QItemSelectionModel::currentChanged, this, &AdditionalDataPage::refreshState);
    // Without an application object, the destructor is the only place the holidays are saved.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AdditionalDataPage::saveHolidays);
    reloadRates();
}

AdditionalDataPage::~AdditionalDataPage()
{
    // The destructor is the second save path; with aboutToQuit also connected, the calendar can be
    // saved twice at close.
    saveHolidays();
}

void AdditionalDataPage::saveHolidays()
{
    // At close there is nobody left to tell; the log keeps it.
    const QString failure = planner_->save();
    if (!failure.isEmpty())
        WriteLog(failure);
}

void AdditionalDataPage::yearChosen(int year)
{
    // showYear returns an error text, which is empty on success.
    QString failure = planner_->showYear(year);
    // For a damaged calendar file, the user may replace the file with the days on screen.
    // save(true) writes it, and the year is then shown again. Any other failure is only reported.
    if (isDamagedCalendarRefusal(failure)
        && Messages::confirm(this, failure + QStringLiteral("\n\nZastąpić plik dniami zaznaczonymi na ekranie?"))) {
        failure = planner_->save(true);
        if (failure.isEmpty())
            failure = planner_->showYear(year);
    } else if (!failure.isEmpty()) {
        Messages::error(this, failure);
    }
    // If showing the year failed, the planner stays on its previous year. The spin box is set back
    // with its signal blocked, so yearChosen is not re-entered. Choosing 2031 while the planner
    // keeps 2030 puts the box back to 2030.
    if (planner_->year() != year) {
        const QSignalBlocker still(year_);
        year_->setValue(planner_->year());
    }
}

const RatePeriodRow* AdditionalDataPage::currentRate() const
{
    const QModelIndex current = rates_->selectionModel()->currentIndex();
    // Null when there is no current row; editRate (when changing) and deleteRate then do nothing.
    return current.isValid() ? model_->row(current.row()) : nullptr;
}

void AdditionalDataPage::reloadRates(qint64 select)
{
    // A failed reload is reported, but the selection and button states are still refreshed from
    // the rows the model holds.
    if (!model_->reload())
        Messages::error(this, QStringLiteral("Nie można odczytać tabeli procentów odsetek."));
    // A list with rows always has one chosen, so that "Zmień" and "Usuń" act at once.
    int chosen = model_->rows().isEmpty() ? -1 : 0;
    // The last row whose idp equals select wins; if none matches, the first row stays chosen.
    for (int i = 0; i < model_->rows().size(); ++i)
        if (model_->rows()[i].idp == select)
            chosen = i;
    if (chosen >= 0) {
        rates_->selectRow(chosen);
        rates_->scrollTo(model_->index(chosen, 0));
    }
    refreshState();
}

void AdditionalDataPage::refreshState()
{
    // The buttons depend only on whether rows exist, because reloadRates always selects a row when
    // there is one.
    const bool any = !model_->rows().isEmpty();
    change_->setEnabled(any);
    delete_->setEnabled(any);
}

void AdditionalDataPage::editRate(bool adding)
{
    RatePeriodRow row;
    if (adding) {
        // A new period starts and ends today until the user changes it.
        row.od = row.to = Clock::today();
    } else if (const RatePeriodRow* current = currentRate()) {
        row = *current;
    } else {
        return;
    }
    // The dialog also receives every stored period, not only the one being edited.
    Tfrmproc dialog(row, model_->rows(), this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    RatePeriodRow entered = dialog.period();
    // The dialog's endsOpenPeriod answer is passed to the store. A missing who function stores an
    // empty user name.
    const QString failure = RatePeriods::store(db_, entered, who_ ? who_() : QString(), dialog.endsOpenPeriod());
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    // Reloads and selects the stored period by its idp.
    reloadRates(entered.idp);
}

void AdditionalDataPage::deleteRate()
{
    const RatePeriodRow* current = currentRate();
    if (!current)
        return;
    // Deletes without asking for confirmation. The table is reloaded even when removal failed.
    const QString failure = RatePeriods::remove(db_, current->idp, who_ ? who_() : QString());
    if (!failure.isEmpty())
        Messages::error(this, failure);
    reloadRates();
}

void registerLedgerPages()
{
    // Page index 5 under the name str_dod. The who function keeps a pointer to the data module, so
    // the user name is read at each store, not when the page is built.
    registerMainPage(5, QStringLiteral("str_dod"), [](PageContext& context) -> QWidget* {
        TdaneDB* data = &context.data;
        return new AdditionalDataPage(data->adoc(), [data] { return data->who(); }, &context.main);
    });
    registerNoInterestCardTab();
}
