/*
 * Tests the tuition page, the promotion-code editor and the per-student tuition dialog against a
 * fixture database. The fixture sends every message box to a hook that records "caption: text" and
 * always answers Yes, so the tests read back what the user would have seen. Each widget gets its
 * own TdaneDB from openAnother(), while the test checks results through db(). Callbacks such as
 * askSaveFile, prompt, openFile and runDialog are replaced with lambdas, so no real file picker,
 * input box or modal dialog ever blocks a test.
 */
#include "core/data/data_module.h"
#include "core/tuition/promotion_codes.h"
#include "core/util/program_folder.h"
#include "gui/invoicing/invoice_titles_panel.h"
#include "gui/screenshot.h"
#include "gui/tuition/promotion_codes_dialog.h"
#include "gui/tuition/scheme_grid.h"
#include "gui/tuition/student_tuition_dialog.h"
#include "gui/tuition/tuition_page.h"
#include "gui/widgets/message_box.h"
#include "core/tuition/tuition_page_data.h"
#include "core/tuition/tuition_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {
class TuitionPageTest : public TuitionTest {
protected:
    void SetUp() override
    {
        TuitionTest::SetUp();
        // Caption and text are joined so the expected strings below can tell an error ("Błąd")
        // from a summary ("Koniec").
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Yes;
        });
        data = std::make_unique<TdaneDB>(openAnother());
    }
    void TearDown() override
    {
        // The database is released before the hook is cleared, and the hook is cleared before the
        // base fixture tears down, so no later test calls into this fixture's lambdas, which
        // capture this.
        data.reset();
        Messages::setHook({});
        TuitionTest::TearDown();
    }
    std::unique_ptr<TdaneDB> data;
    QStringList messages;
};
}

TEST_F(TuitionPageTest, ChoosingASpecialisationShowsItsSchemesAndNaliczReportsCounts)
{
    addRata(false, 1, "Semestr", "3000", QDate(2025, 10, 1));
    addRata(true, 1, "Rata 1", "9", QDate(2025, 10, 1));
    addRata(true, 0, "Rata 1", "1000", QDate(2025, 10, 1));
    // Adamczyk and Borowa are set up so that only Adamczyk falls under a scheme; the count check
    // after naliczClicked depends on that split.
    const qint64 a = addStudent(QStringLiteral("Adamczyk"), QDate(2025, 9, 1), 1);
    const qint64 b = addStudent(QStringLiteral("Borowa"), QDate(2025, 9, 1), 2); // no yearly scheme
    TuitionPage page(*data);
    page.resize(1100, 800);
    page.show();
    page.choose(plan, mode, field, specialisationId);
    ASSERT_EQ(page.chosenSpecialisation(), specialisationId);
    EXPECT_EQ(page.nonStandardGrids[1]->rows().size(), 1);
    EXPECT_EQ(page.standardGrids[1]->whichScheme->text(),
              QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu niestandardowego, widocznego na karcie \"Niestandardowe\"."));
    EXPECT_EQ(page.nonStandardGrids[2]->whichScheme->text(), QStringLiteral("Nie ma schematów czesnego dla tej specjalności."));
    // Both students appear in the preview, even though only one will be charged.
    EXPECT_EQ(page.podglad->rowCount(), 2);
    // Nothing copied yet: "Wklej" stays off.
    EXPECT_FALSE(page.nonStandardGrids[0]->wklej->isEnabled());
    EXPECT_TRUE(page.tytulyFaktur->isEnabled());
    screenshot(&page, QStringLiteral("tuition_page"));

    // Adamczyk gets the one "Semestr" charge of 3000.00 and Borowa is skipped, which gives the
    // summary "Naliczono: 1, pominięto: 1, błędy: 0".
    page.naliczClicked();
    EXPECT_EQ(charges(a), QStringList({QStringLiteral("Semestr|2025-10-01|3000.00|1045")}));
    EXPECT_TRUE(charges(b).isEmpty());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Koniec: Obciążenia naliczone\n\nNaliczono: 1, pominięto: 1, błędy: 0"))) << messages.last().toStdString();
    // After the run, both the button and the plan chooser must be usable again.
    EXPECT_TRUE(page.nalicz->isEnabled());
    EXPECT_TRUE(page.plan->isEnabled());

    // "Zapisz" on the preview writes a workbook under the lower-cased name.
    const QString chosen = home() + QStringLiteral("Podglad");
    // The chosen path is "Podglad" without an extension, and the file is expected as
    // "podglad.xlsx".
    page.askSaveFile = [&] { return chosen; };
    page.zapisz->click();
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("podglad.xlsx")));
}

TEST_F(TuitionPageTest, CodeEditorRefusesEmptyAndDuplicateCodesAndWritesUsageSafely)
{
    const qint64 s = addStudent(QStringLiteral("Adamczyk"), QDate(2025, 9, 1), 0, QStringLiteral("../X"));
    Q_UNUSED(s);
    TfrmKody dialog(db(), QStringLiteral("kasjer"));
    // The answers are used in order. " lato!" is added as LATO, "LATO" is then refused as a
    // duplicate, " %.," is left with nothing and refused as empty, and "../x" is added last.
    QStringList answers = {QStringLiteral(" lato!"), QStringLiteral("LATO"), QStringLiteral(" %.,"), QStringLiteral("../x")};
    dialog.prompt = [&](const QString&, const QString&, QString& text) {
        // Each prompt takes the next answer, and returning true stands for the user pressing OK.
        text = answers.takeFirst();
        return true;
    };
    QString opened;
    // The usage file is captured here rather than opened, so its path can be checked.
    dialog.openFile = [&](const QString& path) { opened = path; };
    dialog.dodajClicked();
    dialog.dodajClicked();
    dialog.dodajClicked();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Błąd: Kod LATO już istnieje."), QStringLiteral("Błąd: Kod promocyjny nie może być pusty.")}));
    ASSERT_EQ(dialog.kody->rowCount(), 1);
    EXPECT_FALSE(dialog.zapisz->isEnabled()); // not numbered

    dialog.dodajClicked(); // "../x" cleans to "/X"
    ASSERT_EQ(dialog.kody->rowCount(), 2);
    dialog.kody->setCurrentCell(1, 0);
    EXPECT_EQ(dialog.kody->item(1, 0)->text(), QStringLiteral("/X"));
    dialog.pokazUzycieClicked();
    // The usage file must sit directly in TempFolder(). The "/" in "/X" turns into "_", so the
    // code cannot reach outside that folder.
    EXPECT_EQ(QFileInfo(opened).absolutePath() + QLatin1Char('/'), QFileInfo(TempFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(opened).fileName(), QStringLiteral("_X.csv"));
}

TEST_F(TuitionPageTest, StudentTuitionIsEditedPerSemesterAndRefusesBadAmounts)
{
    const qint64 s = addStudent(QStringLiteral("Adamczyk"), QDate(2025, 9, 1));
    TfrmStuCze dialog(db(), s);
    QStringList amounts = {QStringLiteral("-5"), QStringLiteral("650,50")};
    dialog.runDialog = [&](QDialog& d) {
        // The static_cast holds only because every dialog this test's runDialog receives is the
        // amount editor.
        auto& edit = static_cast<TfrmWCzesnego&>(d);
        edit.semestr->setCurrentText(QStringLiteral("II"));
        edit.czesneM->setText(amounts.takeFirst());
        QString refused;
        // Fetching the value fills refused with the reason when the amount is bad. The lambda then
        // records the reason and rejects the dialog, so no row is added.
        edit.value(&refused);
        if (!refused.isEmpty()) {
            messages << refused;
            return int(QDialog::Rejected);
        }
        return int(QDialog::Accepted);
    };
    dialog.dodajClicked();
    EXPECT_EQ(dialog.grid->rowCount(), 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("Nieprawidłowa kwota czesnego: -5")}));
    dialog.dodajClicked();
    ASSERT_EQ(dialog.grid->rowCount(), 1);
    EXPECT_EQ(dialog.grid->item(0, 0)->text(), QStringLiteral("II"));
    // The amount "650,50", typed with a comma, is stored as the same Money as "650.50".
    EXPECT_EQ(TuitionPageData::studentTuition(db(), s).first().czesneM, *Money::parse(QStringLiteral("650.50")));
    dialog.grid->setCurrentCell(0, 0);
    // With the only row selected, removal leaves the grid empty.
    dialog.usunClicked();
    EXPECT_EQ(dialog.grid->rowCount(), 0);
}
