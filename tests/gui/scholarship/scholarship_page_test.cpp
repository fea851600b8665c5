/*
 * Tests the scholarship screens on a database with one student, Jan Nowak, who has two 800 zł
 * tuition charges due in October and November 2026. There is one active tranche with a 50000 zł
 * receipt and one inactive tranche. The second connection has its user name set, and the message
 * hook records every text and answers Yes. One test awards a scholarship through the student
 * card's dialog and then inspects, prints and settles it on the tranche operations page. The other
 * test checks when the group award dialog lets an award be charged.
 */
#include "core/data/data_module.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/scholarship/tranches.h"
#include "core/security/new_security.h"
#include "gui/card_window.h"
#include "gui/main/main_window.h"
#include "gui/main/page_registry.h"
#include "gui/register/student_card_page.h"
#include "gui/scholarship/group_award_dialog.h"
#include "gui/scholarship/scholarship_card_tab.h"
#include "gui/scholarship/tranche_operations_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "print/report.h"
#include "support/test_database.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
class ScholarshipPageTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db().exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, status, lcid) values (1, 'Nowak', 'Jan', '4471', 0, 1045)"));
        // Dodaj returns an empty string on success, so a non-empty result stops the setup.
        for (const auto& [title, due] : {std::pair{"Czesne rata 1", QDate(2026, 10, 5)}, std::pair{"Czesne rata 2", QDate(2026, 11, 5)}})
            ASSERT_TRUE(TObciazenia(db(), QStringLiteral("t")).Dodaj({1, QString::fromUtf8(title), Money::fromWhole(800), due}).isEmpty());
        TrancheRegister reg(db());
        // The new tranche's id is written into tranche; its remark "Dotacja jesienna" is later
        // shown on the page.
        ASSERT_EQ(reg.add({QStringLiteral("MEN 2026/27"), true, {}, QStringLiteral("Dotacja jesienna")}, &tranche), QString());
        ASSERT_EQ(reg.add({QStringLiteral("Stara"), false, {}, {}}), QString());
        // This receipt for the tranche is dated after the award period starts.
        ASSERT_EQ(reg.addReceipt(tranche, Money::fromWhole(50000), {2026, 10, 15}), QString());
        registerRegister();
        registerLedger();
        registerScholarshipPages();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            shown << text;
            // Yes confirms any question the code asks, and every text is kept so a test can
            // require that none was shown.
            return QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        Messages::setHook({});
        data.reset();
        DatabaseTest::TearDown();
    }
    qint64 tranche = 0;
    std::unique_ptr<TdaneDB> data;
    QStringList shown;
};
}

// The card's "Stypendia": an award through the dialog links the tuition,
// and the page's tree, sums and settlement show and close it.
TEST_F(ScholarshipPageTest, AwardOnTheCardThenSettleOnThePage)
{
    auto window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
    window->afterCreate();
    PageContext context{*data, *window};
    auto card = std::make_unique<StudentCardPage>(context);
    // Replaces the modal run: the dialog is filled and accepted in code, and its result is
    // returned as if a person had closed it.
    card->runDialog = [](QDialog& d) {
        auto& dialog = dynamic_cast<TstypendiumDialog&>(d);
        // Only active tranches are offered.
        EXPECT_EQ(dialog.params->transza->count(), 1);
        dialog.params->kwota->setText(QStringLiteral("500"));
        dialog.params->od->setDate({2026, 10, 1});
        dialog.params->miesiace->setValue(2);
        dialog.params->kompensata->setChecked(true);
        // 500 zł a month for 2 months gives 1000,00 zł in total.
        EXPECT_EQ(dialog.params->lacznie->text(), QStringLiteral("1000,00 zł"));
        dialog.accept();
        return dialog.result();
    };
    showOnCardPage(*window, *card);
    // The card tab acts on the current student, so student 1 has to be located first.
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(1));
    card->Rzpagecontrol1->setCurrentIndex(3);
    auto* tab = dynamic_cast<ScholarshipCardTab*>(card->Rzpagecontrol1->widget(3));
    ASSERT_NE(tab, nullptr);
    tab->dodaj->click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(tab->lista->model()->rowCount(), 1);
    EXPECT_TRUE(tab->lista->model()->index(0, 0).data().toString().contains(QStringLiteral("od 10 2026 na 2 miesięcy")));
    // Both tuition charges, due in October and November, fall within the two months from October
    // and are linked to the tranche.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia where idtranszy=%1").arg(tranche)).toInt(), 2);
    screenshot(window.get(), QStringLiteral("karta_stypendia"));

    window->selectPage(8);
    auto* page = window->strony->widget(8)->findChild<TrancheOperationsPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window->strony->widget(8)->findChild<QLabel*>(QStringLiteral("heading"))->text(), QStringLiteral("Stypendia MENiS"));
    // Only active tranches are listed until "showAll" is ticked.
    ASSERT_EQ(page->drzewo->topLevelItemCount(), 1);
    page->showAll->setChecked(true);
    EXPECT_EQ(page->drzewo->topLevelItemCount(), 2);
    page->selectTranche(tranche);
    // The tranche holds one child, Jan's award, and the grid has one row showing his album number.
    EXPECT_EQ(page->drzewo->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(page->grid->rowCount(), 1);
    EXPECT_EQ(page->grid->item(0, 3)->text(), QStringLiteral("4471"));
    EXPECT_EQ(page->firstNumber->text(), QStringLiteral("1"));
    // Both non-breaking and plain spaces are removed, so the check does not depend on how the
    // amount groups its digits.
    EXPECT_EQ(page->suma->text().remove(QChar(0xa0)).remove(QLatin1Char(' ')), QStringLiteral("1000,00zł"));
    EXPECT_EQ(page->uwagi->text(), QStringLiteral("Dotacja jesienna"));
    screenshot(window.get(), QStringLiteral("stypendia_operacje"));

    QStringList titles;
    // Captures each printout's title instead of showing a preview.
    page->previewHook = [&titles](const Report& r) { titles << r.title(); };
    for (auto which : {TrancheOperationsPage::Printout::Summary, TrancheOperationsPage::Printout::Holders, TrancheOperationsPage::Printout::Unpaid})
        page->showReport(which);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Raport stypendialny"), QStringLiteral("RAPORT STYPENDIALNY"),
                                   QStringLiteral("RAPORT NIE WYPŁACONYCH STYPENDIÓW")}));

    // The settlement date is 30 November, which covers both due dates.
    page->calendar->setSelectedDate({2026, 11, 30});
    shown.clear();
    page->settleButton->click();
    ASSERT_EQ(shown.size(), 1);
    // Both linked charges are settled; the count opens the confirmation text.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Rozliczono obciążeń: 2"))) << shown[0].toStdString();
    // The settlement used numbers 1 and 2, so the next free number is 3.
    EXPECT_EQ(page->firstNumber->text(), QStringLiteral("3"));
    // Each settled charge gets a payment made by compensation.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from wplaty where Sposob='Kompensata'")).toInt(), 2);
    EXPECT_TRUE(page->settleButton->isEnabled());
    window->hide();
    // Takes the card out of the window's page stack before the test ends; removeWidget hides it
    // without deleting it.
    window->strony->removeWidget(card.get());
}

TEST_F(ScholarshipPageTest, GroupAwardNeedsStudentsMonthsAndAmount)
{
    TgrupoweDialog dialog(*data);
    // Charging stays disabled until there is a student, a month count and an amount above zero.
    EXPECT_FALSE(dialog.nalicz->isEnabled());
    dialog.addStudent(1);
    dialog.params->miesiace->setValue(1);
    EXPECT_FALSE(dialog.nalicz->isEnabled());
    dialog.params->kwota->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.nalicz->isEnabled());
    dialog.params->kwota->setText(QStringLiteral("300"));
    EXPECT_TRUE(dialog.nalicz->isEnabled());
    // Every tranche is offered here, the inactive one too; it is refused when used.
    EXPECT_EQ(dialog.params->transza->count(), 2);
    dialog.params->transza->setCurrentIndex(dialog.params->transza->findText(QStringLiteral("MEN 2026/27")));
    dialog.params->od->setDate({2026, 10, 1});
    dialog.nalicz->click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    // After a successful charge the student list is emptied and one award row exists for the
    // student.
    EXPECT_EQ(dialog.lista->count(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from stypendia where idstudenta=1")).toInt(), 1);
    screenshot(&dialog, QStringLiteral("stypendia_grupowe"));
}
