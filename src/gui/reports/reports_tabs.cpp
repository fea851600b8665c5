/*
 * Holds the report tabs of page 6 and the yearly balance prompt used by the months page.
 * ReportsTabBase gives its subclasses grids, choice lists, currency boxes, period checks and
 * guarded(), which turns a DbError into a report instead of letting it escape. Output goes to a
 * preview dialog, to an RTF file opened by the desktop, or to a workbook saved under a chosen
 * name. Three process-wide hooks, when set, replace the preview dialog, the file opening and the
 * save dialog. The financial and ledger tabs load their database choices at the first show that
 * succeeds, then build a filter from their controls on each button press.
 */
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
#include "gui/reports/summary_tabs.h"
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
// A function-local static, so each hook exists once per process and is shared by every tab and by
// printYearlyBalance; an empty function means the real dialog or desktop service runs.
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
}

// ---- shared ----

QTableWidget* ReportsTabBase::newGrid(QWidget* parent)
{
    // Grids are read-only and select one whole row, so a handler can read that row's key from
    // column 0, where fillGrid stores it.
    auto* grid = new QTableWidget(parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void ReportsTabBase::fillChoices(QComboBox* box, const QString& first, const QList<ReportChoices::Choice>& choices)
{
    // Keeps the selection across reloads: the old key is looked up among the new items, and if it
    // is gone the first item is chosen. For example, a branch with key 7 still present stays
    // selected after a refill. A non-empty first caption adds a leading item with key 0.
    const QVariant keep = box->currentData();
    box->clear();
    if (!first.isEmpty())
        box->addItem(first, qint64(0));
    for (const ReportChoices::Choice& c : choices)
        box->addItem(c.caption, c.key);
    const int i = box->findData(keep);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

void ReportsTabBase::addCurrencies(QComboBox* box)
{
    // Each item's data is the int that filter() later reads as the report's currency.
    box->addItem(QStringLiteral("Złoty"), 1045);
    box->addItem(QStringLiteral("Euro"), 1031);
}

QString ReportsTabBase::money(const Money& m, int lcid)
{
    return CurrFormatFromLCID(lcid, m);
}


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
    // Every tab's report gets the logo file from the program folder, the data module's who() and
    // today's date; printYearlyBalance builds its own frame with an empty second field.
    return {QDir(programFolder()).filePath(QStringLiteral("wlogo.jpg")), data_.who(), Clock::today()};
}

void ReportsTabBase::preview(const TextReport& report)
{
    // A set hook receives the report in place of the preview dialog, so nothing modal opens.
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
    // An empty name, from a cancelled dialog or from the hook, ends the export without a message.
    // A chosen name is normalised before writing, and any non-empty failure text from write is
    // shown as an error.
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
    // Returns true when the period is refused, after showing the problem behind the optional
    // prefix; an empty problem text means the period is accepted.
    const QString problem = Reports::periodProblem(from, to);
    if (!problem.isEmpty())
        Messages::error(this, prefix + problem);
    return !problem.isEmpty();
}

// Only DbError is caught. The result says whether the work ran to its end, and the tabs store it
// as their loaded flag, so a failed load is tried again at the next show.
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
    // Ids of zero or less are ignored without a message. A positive id that the register cannot
    // reach gives a warning that the student may have been deleted.
    if (id > 0 && !RegisterHooks::goToStudent(this, data_, id, 0))
        Messages::warning(this, QStringLiteral("Nie znaleziono wybranego studenta. Mógł zostać usunięty."));
}

void ReportsTabBase::fillGrid(QTableWidget* grid, const QStringList& headers, const QList<QStringList>& rows, const QList<qint64>& keys)
{
    // Rebuilds the grid from scratch. A short row shows empty text in its missing cells through
    // value(), and only rows that have a key get it in column 0 under Qt::UserRole.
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
    // The period starts on the first of the current month and ends today.
    od = new DateEdit(QDate(today.year(), today.month(), 1), this);
    do_ = new DateEdit(today, this);
    rodzaj = new QComboBox(this);
    // Each kind's int value is stored as item data and cast back in filter().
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

    // The tranche choice applies only to compensation, so every change of payment method runs
    // refreshState again.
    connect(sposob, &QComboBox::currentIndexChanged, this, &FinancialReportsTab::refreshState);
    connect(pokaz, &QPushButton::clicked, this, &FinancialReportsTab::showReport);
    connect(drukuj, &QPushButton::clicked, this, &FinancialReportsTab::printReport);
    refreshState();
}

void FinancialReportsTab::showEvent(QShowEvent* event)
{
    // Choices load at the first show rather than in the constructor. loaded_ stays false when the
    // load throws, so the next show tries again.
    if (!loaded_)
        loadChoices();
    QWidget::showEvent(event);
}

void FinancialReportsTab::loadChoices()
{
    loaded_ = guarded([this] {
        fillChoices(miasto, QStringLiteral("Każde"), ReportChoices::branches(data_.adoc(), false));
        transza->clear();
        // filter() reads -1 as the Ministry mode, -2 as the Trvm mode, 0 as no tranche and any
        // positive key as that one tranche.
        transza->addItem(QStringLiteral("Dowolna"), qint64(0));
        transza->addItem(QStringLiteral("Tylko MENiS/MEiN"), qint64(-1));
        transza->addItem(QStringLiteral("Tylko TRVM-M"), qint64(-2));
        for (const auto& t : ReportChoices::tranches(data_.adoc()))
            transza->addItem(t.caption, t.key);
    });
}

void FinancialReportsTab::refreshState()
{
    // The test compares the visible text, so it depends on the exact caption added in the
    // constructor. Leaving compensation resets the tranche to index 0.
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
    // Index 0 gives an empty method; any other choice passes its caption.
    f.method = sposob->currentIndex() == 0 ? QString() : sposob->currentText();
    const qint64 t = transza->currentData().toLongLong();
    // A tranche is set only while the box is enabled and not on its first item. For example, key
    // -2 gives Mode::Trvm with id 0, and key 15 gives Mode::One with id 15, each carrying the
    // caption.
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
    // A refused period shows its problem, and nothing is built.
    if (periodRefused(f.from, f.to))
        return;
    guarded([&] {
        const TextReport report = ReportTexts::financial(frame(), f, FinancialReport::build(data_.adoc(), f));
        // The report is saved as RTF under a free name in the temporary folder and then opened; if
        // saving fails, the failure is shown and nothing opens.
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
        // Plain mode previews one report for the whole period. Monthly mode also draws the monthly
        // receipts chart beside the form before its preview. Daily mode previews one report per
        // day part.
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
            // Each day's report is built with the full filter narrowed to that day, so its period
            // is that single date.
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
    // The six analytic kinds are stored by index as item data and cast back in printAnalytic.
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
    // The list runs from 2004 to the later of 2010 and the current year, so the year preselected
    // below is listed from 2004 on.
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
        // The plan's key passes straight through, and it is 0 while "(Wybierz)" is selected.
        preview(ReportTexts::analytic(frame(), kind, LedgerReports::analytic(data_.adoc(), kind, plan->currentData().toLongLong())));
    });
}

void LedgerReportsTab::printUnpaid()
{
    guarded([this] {
        // The due report always covers the current calendar year, and the chart beside the form is
        // replaced before the preview opens.
        const int year = Clock::today().year();
        const auto result = LedgerReports::unpaidByDue(data_.adoc(), year);
        wykres->setChart(ReportTexts::unpaidByMonthChart(year, result));
        preview(ReportTexts::unpaidByDue(frame(), year, result));
    });
}

void LedgerReportsTab::showDueBy()
{
    // An empty date field has no date, and the query needs a day.
    if (!dzien->hasDate()) {
        Messages::error(this, QStringLiteral("Podaj datę."));
        return;
    }
    guarded([this] {
        // Passes the day, the group key (0 for "Wszystkie") and the whole-year tick; the result's
        // label replaces the text beside the button.
        const auto result = LedgerReports::dueBy(data_.adoc(), {dzien->date(), rocznik->currentData().toLongLong(), calyRocznik->isChecked()});
        wynik->setText(result.label());
    });
}

void LedgerReportsTab::printLibrary()
{
    // A year that fails to parse shows its problem before any query runs.
    const Reports::YearInput year = Reports::parseYear(rokBiblioteki->currentText());
    if (!year.problem.isEmpty()) {
        Messages::error(this, year.problem);
        return;
    }
    guarded([&] { preview(ReportTexts::library(frame(), year.year, LedgerReports::library(data_.adoc(), year.year))); });
}

// ---- the months page's yearly balance ----

void printYearlyBalance(QWidget* parent, Database& db, int suggestedYear)
{
    // Cancelling the prompt returns without a message.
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
        // Uses the same preview hook as the tabs; the PDF name here trims the title, which
        // preview() does not.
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
    // Places the seven report tabs on page 6 at positions 1 to 7. Each factory takes the shared
    // data from the page context and creates its tab without a parent.
    registerPageTab(6, 1, QStringLiteral("Raporty finansowe"), [](PageContext& c) -> QWidget* { return new FinancialReportsTab(c.data); });
    registerPageTab(6, 2, QStringLiteral("Raporty analityczne"), [](PageContext& c) -> QWidget* { return new LedgerReportsTab(c.data); });
    registerPageTab(6, 3, QStringLiteral("Obciążenia"), [](PageContext& c) -> QWidget* { return new StudentListsTab(c.data); });
    registerPageTab(6, 4, QStringLiteral("Zestawienie"), [](PageContext& c) -> QWidget* { return new SummaryTab(c.data); });
    registerPageTab(6, 5, QStringLiteral("Zestawienie 2"), [](PageContext& c) -> QWidget* { return new BranchesTab(c.data); });
    registerPageTab(6, 6, QStringLiteral("Zestawienie wpłat"), [](PageContext& c) -> QWidget* { return new PaymentListTab(c.data); });
    registerPageTab(6, 7, QStringLiteral("Spójność"), [](PageContext& c) -> QWidget* { return new ChecksTab(c.data); });
}
