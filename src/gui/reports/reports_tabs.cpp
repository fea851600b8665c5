#include "gui/reports/reports_tabs.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/reports/report_choices.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"
#include "gui/main/tabbed_page.h"
#include "gui/register/db_error_report.h"
#include "gui/register/register_pages.h"
#include "gui/reports/chart_view.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
std::function<void(const QString&)>& openFileHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
std::function<void(const TextReport&)>& previewHook()
{
    static std::function<void(const TextReport&)> hook;
    return hook;
}
std::function<QString(QWidget*)>& saveNameHook()
{
    static std::function<QString(QWidget*)> hook;
    return hook;
}

QTableWidget* newGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void fillChoices(QComboBox* box, const QString& first, const QList<ReportChoices::Choice>& choices)
{
    const QVariant keep = box->currentData();
    box->clear();
    if (!first.isEmpty())
        box->addItem(first, qint64(0));
    for (const ReportChoices::Choice& c : choices)
        box->addItem(c.caption, c.key);
    const int i = box->findData(keep);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

void addCurrencies(QComboBox* box)
{
    box->addItem(QStringLiteral("Złoty"), 1045);
    box->addItem(QStringLiteral("Euro"), 1031);
}

QString money(const Money& m, int lcid = 1045)
{
    return CurrFormatFromLCID(lcid, m);
}
}

// ---- shared ----

ReportsTabBase::ReportsTabBase(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data) {}

void ReportsTabBase::setOpenFileHook(std::function<void(const QString&)> hook)
{
    openFileHook() = std::move(hook);
}

void ReportsTabBase::setPreviewHook(std::function<void(const TextReport&)> hook)
{
    previewHook() = std::move(hook);
}

void ReportsTabBase::setSaveNameHook(std::function<QString(QWidget*)> hook)
{
    saveNameHook() = std::move(hook);
}

ReportTexts::Frame ReportsTabBase::frame() const
{
    return {QDir(programFolder()).filePath(QStringLiteral("wlogo.jpg")), data_.who(), Clock::today()};
}

void ReportsTabBase::preview(const TextReport& report)
{
    if (previewHook()) {
        previewHook()(report);
        return;
    }
    ReportPreview dialog(toPrintedReport(report), this, report.title + QStringLiteral(".pdf"));
    dialog.exec();
}

void ReportsTabBase::openFile(const QString& file)
{
    if (openFileHook())
        openFileHook()(file);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void ReportsTabBase::saveWorkbook(const WorkbookExport::Sheet& sheet)
{
    const QString chosen = saveNameHook() ? saveNameHook()(this)
                                          : QFileDialog::getSaveFileName(this, WorkbookExport::dialogTitle, QString(),
                                                                         WorkbookExport::dialogFilter);
    if (chosen.isEmpty())
        return;
    const QString failure = WorkbookExport::write(WorkbookExport::normaliseFileName(chosen), sheet);
    if (!failure.isEmpty())
        Messages::error(this, failure);
}

bool ReportsTabBase::periodRefused(const QDate& from, const QDate& to, const QString& prefix)
{
    const QString problem = Reports::periodProblem(from, to);
    if (!problem.isEmpty())
        Messages::error(this, prefix + problem);
    return !problem.isEmpty();
}

bool ReportsTabBase::guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return false;
    }
}

void ReportsTabBase::openStudent(qint64 id)
{
    if (id > 0 && !RegisterHooks::goToStudent(this, data_, id, 0))
        Messages::warning(this, QStringLiteral("Nie znaleziono wybranego studenta. Mógł zostać usunięty."));
}

void ReportsTabBase::fillGrid(QTableWidget* grid, const QStringList& headers, const QList<QStringList>& rows, const QList<qint64>& keys)
{
    grid->clear();
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < headers.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (c == 0 && r < keys.size())
                item->setData(Qt::UserRole, keys[r]);
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
}

// ---- "Raporty finansowe" ----

FinancialReportsTab::FinancialReportsTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("RaportyFinansowe"));
    const QDate today = Clock::today();
    od = new DateEdit(QDate(today.year(), today.month(), 1), this);
    do_ = new DateEdit(today, this);
    rodzaj = new QComboBox(this);
    for (auto k : {FinancialReport::Kind::Faktura, FinancialReport::Kind::Korekta, FinancialReport::Kind::NotaOdsetkowa,
                   FinancialReport::Kind::NotaKorekta, FinancialReport::Kind::Uznanie})
        rodzaj->addItem(FinancialReport::kindCaption(k), int(k));
    sposob = new QComboBox(this);
    sposob->addItems({QStringLiteral("Dowolny"), QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Kompensata")});
    transza = new QComboBox(this);
    miasto = new QComboBox(this);
    waluta = new QComboBox(this);
    addCurrencies(waluta);
    drukujDaty = new QCheckBox(QStringLiteral("Drukuj daty"), this);
    skrocony = new QCheckBox(QStringLiteral("Skrócony"), this);
    zwykly = new QRadioButton(QStringLiteral("Zwykły"), this);
    dzien = new QRadioButton(QStringLiteral("Osobny na każdy dzień"), this);
    miesiac = new QRadioButton(QStringLiteral("Osobny na każdy miesiąc"), this);
    zwykly->setChecked(true);
    pokaz = new QPushButton(QStringLiteral("Pokaż raport"), this);
    drukuj = new QPushButton(QStringLiteral("Drukuj raport"), this);
    wykres = new ChartView(this);

    auto* box = new QGroupBox(QStringLiteral("Raporty finansowe:"), this);
    auto* form = new QFormLayout(box);
    auto* period = new QHBoxLayout;
    period->addWidget(od);
    period->addWidget(do_);
    form->addRow(QStringLiteral("Okres:"), period);
    form->addRow(QStringLiteral("Rodzaj dokumentu:"), rodzaj);
    form->addRow(QStringLiteral("Sposób zapłaty:"), sposob);
    form->addRow(QStringLiteral("Dla transzy:"), transza);
    form->addRow(QStringLiteral("Miasto:"), miasto);
    form->addRow(QStringLiteral("Waluta:"), waluta);
    auto* checks = new QHBoxLayout;
    checks->addWidget(drukujDaty);
    checks->addWidget(skrocony);
    checks->addStretch();
    form->addRow(checks);
    auto* modes = new QHBoxLayout;
    for (QRadioButton* b : {zwykly, dzien, miesiac})
        modes->addWidget(b);
    modes->addStretch();
    form->addRow(modes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pokaz);
    buttons->addWidget(drukuj);
    buttons->addStretch();
    form->addRow(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(wykres, 1);

    connect(sposob, &QComboBox::currentIndexChanged, this, &FinancialReportsTab::refreshState);
    connect(pokaz, &QPushButton::clicked, this, &FinancialReportsTab::showReport);
    connect(drukuj, &QPushButton::clicked, this, &FinancialReportsTab::printReport);
    refreshState();
}

void FinancialReportsTab::showEvent(QShowEvent* event)
{
    if (!loaded_)
        loadChoices();
    QWidget::showEvent(event);
}

void FinancialReportsTab::loadChoices()
{
    loaded_ = guarded([this] {
        fillChoices(miasto, QStringLiteral("Każde"), ReportChoices::branches(data_.adoc(), false));
        transza->clear();
        transza->addItem(QStringLiteral("Dowolna"), qint64(0));
        transza->addItem(QStringLiteral("Tylko MENiS/MEiN"), qint64(-1));
        transza->addItem(QStringLiteral("Tylko TRVM-M"), qint64(-2));
        for (const auto& t : ReportChoices::tranches(data_.adoc()))
            transza->addItem(t.caption, t.key);
    });
}

void FinancialReportsTab::refreshState()
{
    const bool compensation = sposob->currentText() == QLatin1String("Kompensata");
    transza->setEnabled(compensation);
    if (!compensation)
        transza->setCurrentIndex(0);
}

FinancialReport::Filter FinancialReportsTab::filter() const
{
    FinancialReport::Filter f;
    f.from = od->date();
    f.to = do_->date();
    f.kind = FinancialReport::Kind(rodzaj->currentData().toInt());
    f.method = sposob->currentIndex() == 0 ? QString() : sposob->currentText();
    const qint64 t = transza->currentData().toLongLong();
    if (transza->isEnabled() && transza->currentIndex() > 0) {
        using Mode = FinancialReport::TrancheChoice::Mode;
        f.tranche = {t == -1 ? Mode::Ministry : t == -2 ? Mode::Trvm : Mode::One, t > 0 ? t : 0, transza->currentText()};
    }
    f.branch = miasto->currentData().toLongLong();
    f.currency = waluta->currentData().toInt();
    f.printDates = drukujDaty->isChecked();
    f.shortForm = skrocony->isChecked();
    return f;
}

void FinancialReportsTab::showReport()
{
    const FinancialReport::Filter f = filter();
    if (periodRefused(f.from, f.to))
        return;
    guarded([&] {
        const TextReport report = ReportTexts::financial(frame(), f, FinancialReport::build(data_.adoc(), f));
        const QString file = freeRtfName(TempFolder());
        if (const QString failure = saveRtf(report, file); !failure.isEmpty()) {
            Messages::error(this, failure);
            return;
        }
        openFile(file);
    });
}

void FinancialReportsTab::printReport()
{
    const FinancialReport::Filter f = filter();
    if (periodRefused(f.from, f.to))
        return;
    guarded([&] {
        Database& db = data_.adoc();
        if (zwykly->isChecked()) {
            preview(ReportTexts::financial(frame(), f, FinancialReport::build(db, f)));
            return;
        }
        if (miesiac->isChecked()) {
            const auto months = FinancialReport::buildSplit(db, f, FinancialReport::Split::Month);
            wykres->setChart(ReportTexts::monthlyReceiptsChart(f, months));
            preview(ReportTexts::financialMonths(frame(), f, months));
            return;
        }
        // A day without any included document prints nothing; the others
        // print one after another.
        for (const auto& part : FinancialReport::buildSplit(db, f, FinancialReport::Split::Day)) {
            FinancialReport::Filter day = f;
            day.from = day.to = part.first;
            preview(ReportTexts::financial(frame(), day, part.result));
        }
    });
}

// ---- analytical, due, library ----

LedgerReportsTab::LedgerReportsTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("RaportyAnalityczne"));
    rodzaj = new QComboBox(this);
    for (int k = 0; k < 6; ++k)
        rodzaj->addItem(LedgerReports::analyticCaption(LedgerReports::AnalyticKind(k)), k);
    plan = new QComboBox(this);
    drukuj = new QPushButton(QStringLiteral("Drukuj raport"), this);
    drukujWymagalnosc = new QPushButton(QStringLiteral("Drukuj raport wymagalności"), this);
    dzien = new DateEdit(Clock::today(), this);
    rocznik = new QComboBox(this);
    calyRocznik = new QCheckBox(this);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    wynik = new QLabel(this);
    wynik->setObjectName(QStringLiteral("wynik"));
    rokBiblioteki = new QComboBox(this);
    for (int y = 2004; y <= std::max(2010, Clock::today().year()); ++y)
        rokBiblioteki->addItem(QString::number(y));
    rokBiblioteki->setCurrentText(QString::number(Clock::today().year()));
    raportBiblioteki = new QPushButton(QStringLiteral("Raport"), this);
    wykres = new ChartView(this);

    auto* analytic = new QGroupBox(QStringLiteral("Raporty analityczne"), this);
    auto* a = new QFormLayout(analytic);
    a->addRow(QStringLiteral("Rodzaj:"), rodzaj);
    a->addRow(QStringLiteral("Dla studentów w planie:"), plan);
    auto* ab = new QHBoxLayout;
    ab->addWidget(drukuj);
    ab->addWidget(drukujWymagalnosc);
    a->addRow(ab);
    auto* due = new QGroupBox(QStringLiteral("Wymagalność na dzień"), this);
    auto* d = new QFormLayout(due);
    d->addRow(QStringLiteral("Data:"), dzien);
    d->addRow(QStringLiteral("Rocznik:"), rocznik);
    d->addRow(calyRocznik);
    auto* db = new QHBoxLayout;
    db->addWidget(pokaz);
    db->addWidget(wynik, 1);
    d->addRow(db);
    auto* library = new QGroupBox(QStringLiteral("Raport z biblioteki"), this);
    auto* l = new QHBoxLayout(library);
    l->addWidget(rokBiblioteki);
    l->addWidget(raportBiblioteki);
    l->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(analytic);
    left->addWidget(due);
    left->addWidget(library);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(wykres, 1);

    connect(rocznik, &QComboBox::currentIndexChanged, this, &LedgerReportsTab::refreshState);
    connect(drukuj, &QPushButton::clicked, this, &LedgerReportsTab::printAnalytic);
    connect(drukujWymagalnosc, &QPushButton::clicked, this, &LedgerReportsTab::printUnpaid);
    connect(pokaz, &QPushButton::clicked, this, &LedgerReportsTab::showDueBy);
    connect(raportBiblioteki, &QPushButton::clicked, this, &LedgerReportsTab::printLibrary);
    refreshState();
}

void LedgerReportsTab::showEvent(QShowEvent* event)
{
    if (!loaded_)
        loaded_ = guarded([this] {
            const auto plans = ReportChoices::plans(data_.adoc());
            fillChoices(plan, QStringLiteral("(Wybierz)"), plans);
            fillChoices(rocznik, QStringLiteral("Wszystkie"), plans);
        });
    QWidget::showEvent(event);
}

void LedgerReportsTab::refreshState()
{
    // The box names the plan's group and shows only while a plan is chosen.
    const bool chosen = rocznik->currentIndex() > 0;
    calyRocznik->setVisible(chosen);
    if (chosen)
        calyRocznik->setText(LedgerReports::wholeYearGroupCaption(rocznik->currentText()));
    else
        calyRocznik->setChecked(false);
}

void LedgerReportsTab::printAnalytic()
{
    guarded([this] {
        const auto kind = LedgerReports::AnalyticKind(rodzaj->currentData().toInt());
        preview(ReportTexts::analytic(frame(), kind, LedgerReports::analytic(data_.adoc(), kind, plan->currentData().toLongLong())));
    });
}

void LedgerReportsTab::printUnpaid()
{
    guarded([this] {
        const int year = Clock::today().year();
        const auto result = LedgerReports::unpaidByDue(data_.adoc(), year);
        wykres->setChart(ReportTexts::unpaidByMonthChart(year, result));
        preview(ReportTexts::unpaidByDue(frame(), year, result));
    });
}

void LedgerReportsTab::showDueBy()
{
    if (!dzien->hasDate()) {
        Messages::error(this, QStringLiteral("Podaj datę."));
        return;
    }
    guarded([this] {
        const auto result = LedgerReports::dueBy(data_.adoc(), {dzien->date(), rocznik->currentData().toLongLong(), calyRocznik->isChecked()});
        wynik->setText(result.label());
    });
}

void LedgerReportsTab::printLibrary()
{
    const Reports::YearInput year = Reports::parseYear(rokBiblioteki->currentText());
    if (!year.problem.isEmpty()) {
        Messages::error(this, year.problem);
        return;
    }
    guarded([&] { preview(ReportTexts::library(frame(), year.year, LedgerReports::library(data_.adoc(), year.year))); });
}

// ---- "Obciążenia" ----

StudentListsTab::StudentListsTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Obciazenia"));
    rocznik = new QComboBox(this);
    brakObciazen = new QRadioButton(QStringLiteral("Brak obciążeń"), this);
    brakNumeru = new QRadioButton(QStringLiteral("Brak numeru umowy"), this);
    niePodpisana = new QRadioButton(QStringLiteral("Umowa nie podpisana"), this);
    brakObciazen->setChecked(true);
    pokaz = new QPushButton(QStringLiteral("Pokaż"), this);
    grid = newGrid(this);
    drukuj = new QPushButton(QStringLiteral("Drukuj raport"), this);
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

    connect(niePodpisana, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Messages::information(this, LedgerReports::signedContractNotice);
    });
    connect(pokaz, &QPushButton::clicked, this, &StudentListsTab::showList);
    connect(drukuj, &QPushButton::clicked, this, &StudentListsTab::printList);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < rows_.size())
            openStudent(rows_[row].id);
    });
}

void StudentListsTab::showEvent(QShowEvent* event)
{
    if (!loaded_)
        loaded_ = guarded([this] { fillChoices(rocznik, QStringLiteral("Wszystkie"), ReportChoices::plans(data_.adoc())); });
    QWidget::showEvent(event);
}

LedgerReports::Without StudentListsTab::what() const
{
    return brakNumeru->isChecked() ? LedgerReports::Without::ContractNumber
         : niePodpisana->isChecked() ? LedgerReports::Without::SignedContract
                                      : LedgerReports::Without::Charges;
}

void StudentListsTab::showList()
{
    open_ = guarded([this] {
        rows_ = LedgerReports::studentsWithout(data_.adoc(), what(), rocznik->currentData().toLongLong());
        QList<QStringList> rows;
        QList<qint64> keys;
        for (const auto& r : rows_) {
            rows.append({r.imie, r.nazwisko, r.numeralbumu, QString::number(r.id)});
            keys.append(r.id);
        }
        fillGrid(grid, {QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Id")}, rows, keys);
    });
    drukuj->setEnabled(open_);
}

void StudentListsTab::printList()
{
    if (open_)
        preview(ReportTexts::studentsWithout(frame(), what(), rows_));
}

// ---- "Zestawienie" ----

SummaryTab::SummaryTab(TdaneDB& data, QWidget* parent) : ReportsTabBase(data, parent)
{
    setObjectName(QStringLiteral("Zestawienie"));
    stan = new QComboBox(this);
    stan->addItems({QStringLiteral("Każdy "), QStringLiteral("Tylko rozliczone"), QStringLiteral("Tylko nierozliczone")});
    status = new QComboBox(this);
    miasto = new QComboBox(this);
    ogranicz = new QCheckBox(QStringLiteral("Ogranicz datę wymaglności"), this);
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
            status->addItem(QStringLiteral("Każdy"), -1);
            for (const auto& s : ReportChoices::statuses(data_.adoc()))
                status->addItem(s.caption, s.key);
            fillChoices(miasto, QStringLiteral("Każde"), ReportChoices::branches(data_.adoc(), true));
        });
    QWidget::showEvent(event);
}

void SummaryTab::showSummary()
{
    SummaryReports::SummaryFilter f;
    f.settled = SummaryReports::SummaryFilter::Settled(stan->currentIndex());
    if (const int key = status->currentData().toInt(); status->currentIndex() > 0)
        f.status = key;
    f.branch = miasto->currentData().toLongLong();
    if (ogranicz->isChecked()) {
        if (!dataOgr->hasDate()) {
            Messages::error(this, QStringLiteral("Podaj datę wymagalności."));
            return;
        }
        f.dueLimit = dataOgr->date();
    }
    open_ = guarded([&] {
        result_ = SummaryReports::summary(data_.adoc(), f);
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({r.iin, r.na, QString::number(r.ids), r.pl, r.kie, r.tryb, r.spec, money(r.saldo, r.lcid), money(r.wp_l, r.lcid),
                         money(r.wp_br, r.lcid), money(r.ob_l, r.lcid), money(r.ob_br, r.lcid), money(r.ob_n_l, r.lcid),
                         money(r.ob_n_br, r.lcid)});
        fillGrid(grid, {QStringLiteral("iin"), QStringLiteral("na"), QStringLiteral("ids"), QStringLiteral("pl"), QStringLiteral("kie"),
                        QStringLiteral("tryb"), QStringLiteral("spec"), QStringLiteral("saldo"), QStringLiteral("wp_l"), QStringLiteral("wp_br"),
                        QStringLiteral("ob_l"), QStringLiteral("ob_br"), QStringLiteral("ob_n_l"), QStringLiteral("ob_n_br")},
                 rows);
        stopka->setText(SummaryReports::summaryFooter(result_).join(QStringLiteral("   ")));
    });
}

void SummaryTab::save()
{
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
    if (periodRefused(d1->date(), d2->date()))
        return;
    open_ = guarded([this] {
        result_ = SummaryReports::branches(data_.adoc(), d1->date(), d2->date());
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({money(r.sum), r.miasto});
        fillGrid(grid, {QStringLiteral("Kwota"), QStringLiteral("Miasto")}, rows);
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
    d1 = new DateEdit(Clock::today().addMonths(-1), this);
    d2 = new DateEdit(Clock::today(), this);
    filia = new QComboBox(this);
    waluta = new QComboBox(this);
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
        loaded_ = guarded([this] { fillChoices(filia, QStringLiteral("Wszystkie"), ReportChoices::branches(data_.adoc(), true)); });
        if (loaded_)
            showPayments();
    }
    QWidget::showEvent(event);
}

void PaymentListTab::showPayments()
{
    grid->setRowCount(0);
    open_ = false;
    if (periodRefused(d1->date(), d2->date(), SummaryReports::paymentsFailurePrefix))
        return;
    try {
        const int lcid = waluta->currentData().toInt();
        result_ = SummaryReports::payments(data_.adoc(), d1->date(), d2->date(), lcid, filia->currentData().toLongLong());
        QList<QStringList> rows;
        for (const auto& r : result_.rows)
            rows.append({QString::number(r.id), r.imie, r.nazwisko, r.numeralbumu, r.kierunek, r.zaco, money(r.kwota, lcid),
                         DateEdit::format(r.datazaplaty)});
        fillGrid(grid, {QStringLiteral("ID"), QStringLiteral("Imie"), QStringLiteral("Nazwisko"), QStringLiteral("NumerAlbumu"),
                        QStringLiteral("NazwaKierunku"), QStringLiteral("ZaCo"), QStringLiteral("KwotaWplaty"), QStringLiteral("DataZaplaty")},
                 rows);
        open_ = true;
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("PaymentListTab"));
        Messages::error(this, SummaryReports::paymentsFailurePrefix + e.message());
    }
}

void PaymentListTab::save()
{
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
    connect(drukuj, &QPushButton::clicked, this, [this] { preview(ReportTexts::gaps(frame(), gaps_)); });
    connect(sprawdzWplaty, &QPushButton::clicked, this, &ChecksTab::runPayments);
}

void ChecksTab::runGaps()
{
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
    guarded([this] {
        QList<QStringList> rows;
        for (const auto& m : ConsistencyChecks::paymentMismatches(data_.adoc()))
            rows.append({m.imie + QLatin1Char(' ') + m.nazwisko, money(m.kwota), money(m.charges)});
        fillGrid(wplaty, {QStringLiteral("Student"), QStringLiteral("Wpłata"), QStringLiteral("Obciążenia")}, rows);
    });
}

// ---- the months page's yearly balance ----

void printYearlyBalance(QWidget* parent, Database& db, int suggestedYear)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Bilans na rok"), QStringLiteral("Rok:"), QLineEdit::Normal,
                                               QString::number(suggestedYear), &ok);
    if (!ok)
        return;
    const Reports::YearInput year = Reports::parseYear(text);
    if (!year.problem.isEmpty()) {
        Messages::error(parent, year.problem);
        return;
    }
    try {
        const ReportTexts::Frame frame{QDir(programFolder()).filePath(QStringLiteral("wlogo.jpg")), QString(), Clock::today()};
        const TextReport report = ReportTexts::balance(frame, year.year, LedgerReports::balance(db, year.year));
        if (previewHook()) {
            previewHook()(report);
            return;
        }
        ReportPreview dialog(toPrintedReport(report), parent, report.title.trimmed() + QStringLiteral(".pdf"));
        dialog.exec();
    } catch (const DbError& e) {
        Messages::error(parent, e.message());
    }
}

void registerReportsPages()
{
    registerPageTab(6, 1, QStringLiteral("Raporty finansowe"), [](PageContext& c) -> QWidget* { return new FinancialReportsTab(c.data); });
    registerPageTab(6, 2, QStringLiteral("Raporty analityczne"), [](PageContext& c) -> QWidget* { return new LedgerReportsTab(c.data); });
    registerPageTab(6, 3, QStringLiteral("Obciążenia"), [](PageContext& c) -> QWidget* { return new StudentListsTab(c.data); });
    registerPageTab(6, 4, QStringLiteral("Zestawienie"), [](PageContext& c) -> QWidget* { return new SummaryTab(c.data); });
    registerPageTab(6, 5, QStringLiteral("Zestawienie 2"), [](PageContext& c) -> QWidget* { return new BranchesTab(c.data); });
    registerPageTab(6, 6, QStringLiteral("Zestawienie wpłat"), [](PageContext& c) -> QWidget* { return new PaymentListTab(c.data); });
    registerPageTab(6, 7, QStringLiteral("Spójność"), [](PageContext& c) -> QWidget* { return new ChecksTab(c.data); });
}
