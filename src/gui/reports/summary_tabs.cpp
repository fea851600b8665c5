/*
 * Five report tabs built on ReportsTabBase. Each constructor creates its widgets, lays them out
 * and connects the buttons. Where a tab has a one-time step on first show, it runs there: filling
 * choice lists, presetting dates, or both loading the branches and showing payments. Each "Pokaż"
 * or "Start" handler runs its report into a private result (rows_, result_ or gaps_), fills the
 * grid from it and sets a flag. Where that flag is open_ it gates "Zapisz" or "Drukuj raport"; in
 * ChecksTab the "Drukuj" button's enabled state plays that role. A double-click maps the grid row
 * back into that stored result to open the student.
 */
#include "gui/reports/summary_tabs.h"

#include "core/data/data_module.h"
#include "core/util/clock.h"
#include "gui/reports/chart_view.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---- "Obciążenia" ----

StudentListsTab::StudentListsTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Obciazenia"));
    rocznik = new QComboBox(this);
    brakObciazen = new QRadioButton(QStringLiteral("Brak obciążeń"), this);
    brakNumeru = new QRadioButton(QStringLiteral("Brak numeru umowy"), this);
    niePodpisana = new QRadioButton(QStringLiteral("Umowa nie podpisana"), this);
    // With this default, what() falls through to LedgerReports::Without::Charges until another
    // radio is chosen.
    brakObciazen->setChecked(true);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    grid = newGrid(this);
    drukuj = new QPushButton(QStringLiteral("Drukuj raport"), this);
    // Stays disabled until showList succeeds, because printList needs rows_ from a successful run.
    drukuj->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Rocznik:"), this));
    top->addWidget(rocznik);
    for (QRadioButton* b : {brakObciazen, brakNumeru, niePodpisana})
        top->addWidget(b);
    top->addWidget(pokaz);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(drukuj, 0, Qt::AlignLeft);

    // toggled also fires when the radio is unchecked, so the notice is shown only on the
    // transition to checked, once per selection.
    connect(niePodpisana, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Messages::information(this, LedgerReports::signedContractNotice);
    });
    connect(pokaz, &QPushButton::clicked, this, &StudentListsTab::showList);
    connect(drukuj, &QPushButton::clicked, this, &StudentListsTab::printList);
    // The row number indexes rows_, which showList feeds to the grid in the same order. The bounds
    // check makes a row outside rows_ open nothing.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < rows_.size())
            openStudent(rows_[row].id);
    });
}

void StudentListsTab::showEvent(QShowEvent* event)
{
    // guarded returns whether the work succeeded, so a failed load leaves loaded_ false and is
    // retried on the next show.
    if (!loaded_)
        loaded_ = guarded([this] { fillChoices(rocznik, QStringLiteral("Wszystkie"), ReportChoices::plans(data_.adoc())); });
    QWidget::showEvent(event);
}

LedgerReports::Without StudentListsTab::what() const
{
    // The checks run in a fixed order: contract number, then signed contract, and otherwise
    // charges.
    return brakNumeru->isChecked() ? LedgerReports::Without::ContractNumber
         : niePodpisana->isChecked() ? LedgerReports::Without::SignedContract
                                      : LedgerReports::Without::Charges;
}

void StudentListsTab::showList()
{
    // open_ takes guarded's result, so "Drukuj raport" is enabled only after a successful query
    // and disabled again after a failed one.
    open_ = guarded([this] {
        rows_ = LedgerReports::studentsWithout(data_.adoc(), what(), rocznik->currentData().toLongLong());
        QList<QStringList> rows;
        QList<qint64> keys;
        for (const auto& r : rows_) {
            // The id appears both as the last visible column and as the row's key for fillGrid.
            rows.append({r.imie, r.nazwisko, r.numeralbumu, QString::number(r.id)});
            keys.append(r.id);
        }
        fillGrid(grid, {QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Id")}, rows, keys);
    });
    drukuj->setEnabled(open_);
}

void StudentListsTab::printList()
{
    // Prints the rows_ kept from the last successful showList; nothing happens before one.
    if (open_)
        preview(ReportTexts::studentsWithout(frame(), what(), rows_));
}

// ---- "Zestawienie" ----

SummaryTab::SummaryTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Zestawienie"));
    stan = new QComboBox(this);
    // The order of these three entries matters: showSummary converts the current index straight
    // into SummaryFilter::Settled.
    stan->addItems({QStringLiteral("Każdy "), QStringLiteral("Tylko rozliczone"), QStringLiteral("Tylko nierozliczone")});
    status = new QComboBox(this);
    miasto = new QComboBox(this);
    ogranicz = new QCheckBox(QStringLiteral("Ogranicz datę wymaglności"), this);
    // The due-date limit starts at today and is used only when ogranicz is checked.
    dataOgr = new DateEdit(Clock::today(), this);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    grid = newGrid(this);
    stopka = new QLabel(this);
    stopka->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stopka->setWordWrap(true);
    zapisz = new QPushButton(QStringLiteral("Zapisz"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Stan rozliczeń"), this));
    top->addWidget(stan);
    top->addWidget(new QLabel(QStringLiteral("Status"), this));
    top->addWidget(status);
    top->addWidget(new QLabel(QStringLiteral("Miasto"), this));
    top->addWidget(miasto);
    top->addWidget(ogranicz);
    top->addWidget(dataOgr);
    top->addWidget(pokaz);
    top->addWidget(zapisz);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(stopka);

    // The button is disabled at once, and the work is queued with a zero timer so it runs after
    // this click returns. That lets the window repaint first, and the button is re-enabled only
    // when the work is done.
    connect(pokaz, &QPushButton::clicked, this, [this] {
        // Run from the event loop, so the window repaints before the work.
        pokaz->setEnabled(false);
        QTimer::singleShot(0, this, [this] {
            showSummary();
            pokaz->setEnabled(true);
        });
    });
    connect(zapisz, &QPushButton::clicked, this, &SummaryTab::save);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < result_.rows.size())
            openStudent(result_.rows[row].ids);
    });
}

void SummaryTab::showEvent(QShowEvent* event)
{
    if (!loaded_)
        loaded_ = guarded([this] {
            // Each status keeps its key: the list's order is not the key.
            status->clear();
            // Key -1 is never sent as a filter: showSummary checks the index, not the key, to
            // recognise "Każdy".
            status->addItem(QStringLiteral("Każdy"), -1);
            for (const auto& s : ReportChoices::statuses(data_.adoc()))
                status->addItem(s.caption, s.key);
            // "Każde" gets key 0, which showSummary passes as the branch.
            fillChoices(miasto, QStringLiteral("Każde"), ReportChoices::branches(data_.adoc(), true));
        });
    QWidget::showEvent(event);
}

void SummaryTab::showSummary()
{
    SummaryReports::SummaryFilter f;
    // Index 0, 1 and 2 become the Settled values in the list's order, so the enum must follow
    // "Każdy", "Tylko rozliczone", "Tylko nierozliczone".
    f.settled = SummaryReports::SummaryFilter::Settled(stan->currentIndex());
    // The status is set only for a real status at index 1 or above; "Każdy" leaves f.status at its
    // default.
    if (const int key = status->currentData().toInt(); status->currentIndex() > 0)
        f.status = key;
    f.branch = miasto->currentData().toLongLong();
    if (ogranicz->isChecked()) {
        // A checked limit with no date stops here before any query, leaving the previous result_
        // and open_ as they were.
        if (!dataOgr->hasDate()) {
            Messages::error(this, QStringLiteral("Podaj datę wymagalności."));
            return;
        }
        f.dueLimit = dataOgr->date();
    }
    // Capturing by reference is enough because guarded runs the work before returning.
    open_ = guarded([&] {
        result_ = SummaryReports::summary(data_.adoc(), f);
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({r.iin, r.na, QString::number(r.ids), r.pl, r.kie, r.tryb, r.specialisation, money(r.saldo, r.lcid), money(r.wp_l, r.lcid),
                         money(r.wp_br, r.lcid), money(r.ob_l, r.lcid), money(r.ob_br, r.lcid), money(r.ob_n_l, r.lcid),
                         money(r.ob_n_br, r.lcid)});
        fillGrid(grid, SummaryReports::summaryColumns(), rows);
        // Footer lines are shown on one wrapped label, separated by three spaces.
        stopka->setText(SummaryReports::summaryFooter(result_).join(QStringLiteral("   ")));
    });
}

void SummaryTab::save()
{
    // Saves the result_ of the last successful showSummary; nothing happens before one.
    if (open_)
        saveWorkbook(SummaryReports::summarySheet(result_));
}

// ---- "Zestawienie 2" ----

BranchesTab::BranchesTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Zestawienie2"));
    d1 = new DateEdit(this);
    d2 = new DateEdit(this);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    grid = newGrid(this);
    wykres = new ChartView(this);
    auto* top = new QHBoxLayout;
    top->addWidget(d1);
    top->addWidget(d2);
    top->addWidget(pokaz);
    top->addWidget(zapisz);
    top->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addWidget(wykres, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    connect(pokaz, &QPushButton::clicked, this, &BranchesTab::showBranches);
    connect(zapisz, &QPushButton::clicked, this, &BranchesTab::save);
}

void BranchesTab::showEvent(QShowEvent* event)
{
    // preset_ limits the preset to the first show, so dates the user changes are kept on later
    // shows.
    if (!preset_) {
        // The previous month, whole.
        const QDate first = QDate(Clock::today().year(), Clock::today().month(), 1).addMonths(-1);
        d1->setDate(first);
        d2->setDate(first.addMonths(1).addDays(-1));
        preset_ = true;
    }
    QWidget::showEvent(event);
}

void BranchesTab::showBranches()
{
    // periodRefused shows its own message, so a refused period just returns without touching
    // result_ or open_.
    if (periodRefused(d1->date(), d2->date()))
        return;
    open_ = guarded([this] {
        result_ = SummaryReports::branches(data_.adoc(), d1->date(), d2->date());
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({money(r.sum), r.miasto});
        fillGrid(grid, {QStringLiteral("Kwota"), QStringLiteral("Miasto")}, rows);
        // The chart and the grid are built from the same result_.
        wykres->setChart(ReportTexts::branchesChart(result_));
    });
}

void BranchesTab::save()
{
    if (open_)
        saveWorkbook(SummaryReports::branchesSheet(result_));
}

// ---- "Zestawienie wpłat" ----

PaymentListTab::PaymentListTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("ZestawienieWplat"));
    // The default period runs from one month before today up to today.
    d1 = new DateEdit(Clock::today().addMonths(-1), this);
    d2 = new DateEdit(Clock::today(), this);
    filia = new QComboBox(this);
    waluta = new QComboBox(this);
    // Each currency entry carries its lcid as data, which showPayments and save read back.
    addCurrencies(waluta);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    grid = newGrid(this);
    auto* top = new QHBoxLayout;
    top->addWidget(d1);
    top->addWidget(d2);
    top->addWidget(new QLabel(QStringLiteral("Filia:"), this));
    top->addWidget(filia);
    top->addWidget(waluta);
    top->addWidget(pokaz);
    top->addWidget(zapisz);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    connect(pokaz, &QPushButton::clicked, this, &PaymentListTab::showPayments);
    connect(zapisz, &QPushButton::clicked, this, &PaymentListTab::save);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < result_.rows.size())
            openStudent(result_.rows[row].id);
    });
}

void PaymentListTab::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        // A successful first load also shows the payments at once for the default period; a failed
        // one tries again on the next show.
        loaded_ = guarded([this] { fillChoices(filia, QStringLiteral("Wszystkie"), ReportChoices::branches(data_.adoc(), true)); });
        if (loaded_)
            showPayments();
    }
    QWidget::showEvent(event);
}

void PaymentListTab::showPayments()
{
    // Clearing the grid and open_ first means a refused period or a database failure leaves an
    // empty grid and "Zapisz" inactive.
    grid->setRowCount(0);
    open_ = false;
    if (periodRefused(d1->date(), d2->date(), SummaryReports::paymentsFailurePrefix))
        return;
    // A local try/catch replaces guarded so the failure message can start with
    // paymentsFailurePrefix.
    try {
        // The lcid is read once and used both for the query and for formatting each amount.
        const int lcid = waluta->currentData().toInt();
        result_ = SummaryReports::payments(data_.adoc(), d1->date(), d2->date(), lcid, filia->currentData().toLongLong());
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({QString::number(r.id), r.imie, r.nazwisko, r.numeralbumu, r.kierunek, r.zaco, money(r.kwota, lcid),
                         DateEdit::format(r.datazaplaty)});
        fillGrid(grid, {QStringLiteral("ID"), QStringLiteral("Imie"), QStringLiteral("Nazwisko"), QStringLiteral("NumerAlbumu"),
                        QStringLiteral("NazwaKierunku"), QStringLiteral("ZaCo"), QStringLiteral("KwotaWplaty"), QStringLiteral("DataZaplaty")},
                 rows);
        // open_ turns true only after the grid is filled; an exception skips it.
        open_ = true;
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("PaymentListTab"));
        Messages::error(this, SummaryReports::paymentsFailurePrefix + e.message());
    }
}

void PaymentListTab::save()
{
    // The sheet is formatted with the currency chosen in waluta at the time of saving.
    if (open_)
        saveWorkbook(SummaryReports::paymentsSheet(result_, waluta->currentData().toInt()));
}

// ---- consistency ----

ChecksTab::ChecksTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Spojnosc"));
    start = new QPushButton(QStringLiteral("Start"), this);
    braki = newGrid(this);
    drukuj = new QPushButton(QStringLiteral("Drukuj"), this);
    drukuj->setEnabled(false);
    sprawdzWplaty = new QPushButton(QStringLiteral("Sprawdź wpłaty"), this);
    wplaty = newGrid(this);

    auto* gaps = new QGroupBox(QStringLiteral("Spójność obciążeń"), this);
    auto* g = new QVBoxLayout(gaps);
    auto* gb = new QHBoxLayout;
    gb->addWidget(start);
    gb->addWidget(drukuj);
    gb->addStretch();
    g->addLayout(gb);
    g->addWidget(braki, 1);
    auto* payments = new QGroupBox(QStringLiteral("Wpłaty a rozliczone obciążenia"), this);
    auto* p = new QVBoxLayout(payments);
    p->addWidget(sprawdzWplaty, 0, Qt::AlignLeft);
    p->addWidget(wplaty, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gaps, 1);
    layout->addWidget(payments, 1);

    connect(start, &QPushButton::clicked, this, &ChecksTab::runGaps);
    // Prints the gaps_ kept from the last runGaps, which is the only way the button becomes
    // enabled.
    connect(drukuj, &QPushButton::clicked, this, [this] { preview(ReportTexts::gaps(frame(), gaps_)); });
    connect(sprawdzWplaty, &QPushButton::clicked, this, &ChecksTab::runPayments);
}

void ChecksTab::runGaps()
{
    // The print button follows guarded's result, so a failed check disables printing until a later
    // run succeeds.
    drukuj->setEnabled(guarded([this] {
        gaps_ = ConsistencyChecks::gaps(data_.adoc());
        QList<QStringList> rows;
        for (const auto& gap : gaps_)
            rows.append({gap.numeralbumu + QLatin1Char(' ') + gap.title});
        fillGrid(braki, {QStringLiteral("Brak")}, rows);
    }));
}

void ChecksTab::runPayments()
{
    // Nothing is kept from this check and nothing depends on its success, so guarded's result is
    // ignored.
    guarded([this] {
        QList<QStringList> rows;
        for (const auto& m : ConsistencyChecks::paymentMismatches(data_.adoc()))
            rows.append({m.imie + QLatin1Char(' ') + m.nazwisko, money(m.kwota), money(m.charges)});
        fillGrid(wplaty, {QStringLiteral("Student"), QStringLiteral("Wpłata"), QStringLiteral("Obciążenia")}, rows);
    });
}
