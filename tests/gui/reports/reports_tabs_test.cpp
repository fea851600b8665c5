/*
 * Drives the report tabs against a small fixture database and checks what they show, print, save
 * and open. SetUp adds one branch and one plan with two students, then Ala's eleven monthly
 * transfers, Ola's November transfer with a correction document, and one December charge. It then
 * opens a second connection for the tabs and installs hooks that capture messages, card requests,
 * previews and opened files into lists. Each test clicks buttons and asserts on those lists and on
 * the widgets, so nothing modal or external is ever shown. TearDown clears every hook before
 * dropping the connection.
 */
#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/register/register_subsystem.h"
#include "core/reports/reports_fixture.h"
#include "core/util/program_folder.h"
#include "gui/ledger/months_pages.h"
#include "gui/register/register_pages.h"
#include "gui/reports/chart_view.h"
#include "gui/reports/reports_tabs.h"
#include "gui/reports/summary_tabs.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Fixture shared by the report tab tests; the lists below fill only through the hooks set in
// SetUp.
class ReportsTabsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        const qint64 branch = addBranch(QStringLiteral("Warszawa"));
        plan = addPlan(QStringLiteral("2025/2026 Zarządzanie"), branch);
        ala = addStudent(QStringLiteral("Ala"), QStringLiteral("Nowak"), QStringLiteral("N1"), plan);
        ola = addStudent(QStringLiteral("Ola"), QStringLiteral("Żak"), QStringLiteral("Z2"), plan);
        // Month m pays 100·m zł on the 5th, so January is 100, February 200 and November 1100;
        // nothing is paid in December.
        for (int m = 1; m <= 11; ++m)
            addPayment(ala, Money::fromWhole(100 * m), QDate(2026, m, 5), QStringLiteral("Przelew"), m);
        // Ola's only payment, 500 zł on 20 November; its id is kept so the correction below can
        // hang on it.
        const qint64 corrected = addPayment(ola, zl("500.00"), QDate(2026, 11, 20), QStringLiteral("Przelew"), 20);
        // A correction document of -80 zł dated 25 November, which is the whole sum the November
        // "Korekta" report must show.
        addDocument(corrected, QStringLiteral("K"), 1, QDateTime(QDate(2026, 11, 25), QTime(12, 0)), QStringLiteral("Czesne"), zl("-80.00"));
        // Ala's one charge, due 20 December, which lies after every payment; the ledger test
        // counts it as due by 31 December.
        addCharge(ala, QStringLiteral("Czesne"), zl("100.00"), QDate(2026, 12, 20));
        registerRegister();
        // The tabs read through this second connection, while db() stays free for direct edits
        // such as the delete in the student list test.
        data = std::make_unique<TdaneDB>(openAnother());
        // Records the text and answers Ok at once, so no message box waits for a click.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        RegisterHooks::setShowCard([this](QWidget*, int tab) { cardTabs << tab; });
        ReportsTabBase::setPreviewHook([this](const TextReport& r) { previews << r; });
        ReportsTabBase::setOpenFileHook([this](const QString& f) { opened << f; });
    }
    void TearDown() override
    {
        // Every hook lambda captures this, so each is cleared before the fixture goes away;
        // otherwise a later test would write into freed lists.
        Messages::setHook({});
        RegisterHooks::setShowCard({});
        ReportsTabBase::setPreviewHook({});
        ReportsTabBase::setOpenFileHook({});
        ReportsTabBase::setSaveNameHook({});
        // The extra connection is dropped before the base TearDown, which runs afterwards and may
        // take the database down.
        data.reset();
        ReportsTest::TearDown();
    }
    std::unique_ptr<TdaneDB> data;
    qint64 plan = 0, ala = 0, ola = 0;
    QStringList messages, opened;
    QList<TextReport> previews;
    QList<int> cardTabs;
};
}

TEST_F(ReportsTabsTest, FinancialReportGoesToRichTextAndMonthsToAChart)
{
    FinancialReportsTab tab(*data);
    tab.resize(1100, 420);
    tab.show();
    // The tranche box only makes sense for compensation, so it stays disabled until "Kompensata"
    // is picked as the payment way.
    EXPECT_FALSE(tab.transza->isEnabled());
    tab.sposob->setCurrentText(QStringLiteral("Kompensata"));
    EXPECT_TRUE(tab.transza->isEnabled());
    EXPECT_EQ(tab.transza->itemText(1), QStringLiteral("Tylko MENiS/MEiN"));
    tab.sposob->setCurrentIndex(0);

    tab.od->setDate(QDate(2026, 11, 1));
    tab.do_->setDate(QDate(2026, 11, 30));
    tab.rodzaj->setCurrentIndex(1); // "Korekta"
    // "Pokaż" writes rich text and passes its path to the open-file hook; raport1.rtf is the first
    // free name in the folder it uses.
    tab.pokaz->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/raport1.rtf"))) << opened[0].toStdString();
    QFile rtf(opened[0]);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray text = rtf.readAll();
    EXPECT_TRUE(text.contains("Suma: -80,00 z\\u322 \\'b3")) << text.right(600).constData();

    tab.rodzaj->setCurrentIndex(0);
    tab.od->setDate(QDate(2026, 1, 1));
    // With months ticked and the kind back on payments, "Drukuj" sends a per-month text to the
    // preview hook and fills the chart.
    tab.miesiac->setChecked(true);
    tab.drukuj->click();
    ASSERT_EQ(previews.size(), 1);
    const QString months = previews[0].plainText();
    EXPECT_TRUE(months.contains(QStringLiteral("Styczeń - 100,00 zł\nLuty - 200,00 zł"))) << months.toStdString();
    // November sums Ala's 1100 and Ola's 500 to 1600; the -80 correction is not counted in this
    // report kind.
    EXPECT_TRUE(months.contains(QStringLiteral("Listopad - 1600,00 zł"))) << months.toStdString();
    // One category for each month from January to November; December is left out because the range
    // ends on 30 November.
    EXPECT_EQ(tab.wykres->chart().categories.size(), 11);
    screenshot(&tab, QStringLiteral("reports-financial"));

    // A start after the 30 November end is refused, and that refusal is the first message the test
    // records.
    tab.od->setDate(QDate(2026, 12, 1)); // after the end
    tab.drukuj->click();
    EXPECT_EQ(messages.value(0), Reports::reversedPeriodMessage);
}

TEST_F(ReportsTabsTest, StudentListOpensAStudentOrSaysItIsGone)
{
    StudentListsTab tab(*data);
    tab.show();
    tab.pokaz->click();
    // Only the row for Żak comes back; Ala, who has a charge, is left out of this list.
    ASSERT_EQ(tab.grid->rowCount(), 1); // Ola has no charge
    EXPECT_EQ(tab.grid->item(0, 1)->text(), QStringLiteral("Żak"));
    EXPECT_TRUE(tab.drukuj->isEnabled());

    // With the missing-number option both students are listed, ordered by surname.
    tab.brakNumeru->setChecked(true);
    tab.pokaz->click();
    ASSERT_EQ(tab.grid->rowCount(), 2); // by surname: Nowak, Żak
    // A double click on a row asks the card hook to open the student on tab 0.
    Q_EMIT tab.grid->cellDoubleClicked(0, 0);
    EXPECT_EQ(cardTabs, (QList<int>{0}));
    // Deleted by another user between the list and the double click.
    db().exec(QStringLiteral("delete from studenci where ID=:i"), {{QStringLiteral("i"), ola}});
    // Row 1 is Żak, now gone, so no card opens and the "not found" message is shown instead.
    Q_EMIT tab.grid->cellDoubleClicked(1, 0);
    EXPECT_EQ(cardTabs, (QList<int>{0}));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Nie znaleziono wybranego studenta. Mógł zostać usunięty.")}));
}

TEST_F(ReportsTabsTest, SummarySavesALowerCaseWorkbookAndBranchesChart)
{
    SummaryTab summary(*data);
    summary.resize(1100, 400);
    summary.show();
    summary.showSummary();
    ASSERT_EQ(summary.grid->rowCount(), 2);
    // The summary footer starts with a zero balance for this data.
    EXPECT_TRUE(summary.stopka->text().startsWith(QStringLiteral("Podstumowanie: Saldo: 0,00 zł")));
    QTemporaryDir dir;
    // The save dialog hook answers a mixed-case name, and the saved workbook is then looked for
    // under its lower-case form.
    ReportsTabBase::setSaveNameHook([&](QWidget*) { return dir.filePath(QStringLiteral("Report.XLSX")); });
    summary.zapisz->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("report.xlsx"))));
    screenshot(&summary, QStringLiteral("reports-summary"));

    BranchesTab branches(*data);
    branches.resize(900, 360);
    branches.show();
    // The branch range starts on the first day of the month before the fixture's today.
    EXPECT_EQ(branches.d1->date(), QDate(2026, 11, 1)); // the previous month
    branches.showBranches();
    ASSERT_EQ(branches.grid->rowCount(), 1);
    // The chart has one category for each branch in the grid, here only "Warszawa".
    EXPECT_EQ(branches.wykres->chart().categories, QStringList{QStringLiteral("Warszawa")});
    screenshot(&branches, QStringLiteral("reports-branches"));
}

TEST_F(ReportsTabsTest, DueByNamesTheYearGroupAndYearlyBalancePrints)
{
    LedgerReportsTab tab(*data);
    tab.resize(1000, 500);
    tab.show();
    // The whole-year option stays hidden until a year group is picked, and it then names that
    // group.
    EXPECT_FALSE(tab.calyRocznik->isVisible());
    tab.rocznik->setCurrentIndex(1);
    EXPECT_TRUE(tab.calyRocznik->isVisible());
    EXPECT_EQ(tab.calyRocznik->text(), QStringLiteral("Cały rocznik 2025/2026"));
    tab.dzien->setDate(QDate(2026, 12, 31));
    tab.pokaz->click();
    // By 31 December Ala's 100 zł December charge is due, formatted with locale id 1045 as the tab
    // itself does.
    EXPECT_EQ(tab.wynik->text(), CurrFormatFromLCID(1045, zl("100.00")));
    tab.drukujWymagalnosc->click();
    ASSERT_EQ(previews.size(), 1);
    screenshot(&tab, QStringLiteral("reports-ledger"));

    // A closed March 2026 month with its three sums, so the yearly balance for 2026 has something
    // to list.
    db().exec(QStringLiteral("insert into miesiace (miesiac, rok, zamkniety, sumag, sumap, sumak) values (3, 2026, 1, :g, :p, :k)"),
              {{QStringLiteral("g"), zl("1.00")}, {QStringLiteral("p"), zl("2.00")}, {QStringLiteral("k"), Money()}});
    OfficeMonthsPage months(db());
    months.show();
    // Queued before the click, so it runs inside the modal input dialog's own loop and answers the
    // year it asks for.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("2026"));
        dialog->accept();
    });
    months.printButton()->click();
    ASSERT_EQ(previews.size(), 2);
    // The title is compared exactly, trailing spaces included.
    EXPECT_EQ(previews[1].title, QStringLiteral("Bilans za rok 2026    "));
    EXPECT_TRUE(previews[1].plainText().contains(QStringLiteral("Suma:")));
}
