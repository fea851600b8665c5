/*
 * Walks the main window the way a new clerk would, over demo data with 2000 students, logged in as
 * the first demo account. SetUp registers the subsystems and their pages, opens a second data
 * module, logs in through its security object, and builds, shows and activates the window at a
 * screen width of 1280. The message hook records each "caption: text" and returns the current
 * `answer`, which a test may switch while a dialog is open. The page<> helper selects a page and
 * hands back its widget. drawnSize and contrast measure tile icons and how readable the captions
 * are. Each test checks widgets and data, and saves screenshots named for the tour.
 */
#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/register_subsystem.h"
#include "core/security/security_fixture.h"
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/rate_period_dialog.h"
#include "gui/ledger/year_planner.h"
#include "gui/main/desktop_page.h"
#include "gui/main/main_window.h"
#include "gui/main/navigation_bar.h"
#include "gui/main/window_rules.h"
#include "gui/register/payer_list_panel.h"
#include "gui/register/payers_page.h"
#include "gui/register/register_pages.h"
#include "gui/register/search_page.h"
#include "gui/screenshot.h"
#include "gui/invoicing/invoice_titles_panel.h"
#include "gui/register/student_card_page.h"
#include "gui/tuition/scheme_grid.h"
#include "gui/tuition/tuition_page.h"
#include "gui/tuition/tuition_registration.h"
#include "core/invoicing/invoice_titles.h"
#include "core/register/current_student.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include "gui/widgets/date_edit.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <cmath>

// The client as a clerk first meets it: the demo register, the main window
// at its fixed size, the pages a new user walks through.
class DemoTourTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            // Returning `answer` rather than a fixed button lets the rate test say No to a
            // question first and Yes the second time.
            return answer;
        });
        DemoOptions options;
        options.students = 2000;
        const DemoSummary summary = fillDemoData(db(), options);
        // The first account line holds login and password separated by " / "; value() gives an
        // empty string if a part is missing.
        const QStringList kwestor = summary.accounts.value(0).split(QStringLiteral(" / "));
        // Subsystems and their pages are registered before Tmain is created at the end of SetUp.
        registerRegister();
        registerRegisterPages();
        registerLedger();
        registerLedgerPages();
        registerTuitionPages();
        data = std::make_unique<TdaneDB>(openAnother());
        ScriptedLogin face;
        face.attempts = {{kwestor.value(0), kwestor.value(1)}};
        // A result of 1 means the login succeeded; on failure, the messages recorded by the
        // scripted login are printed.
        ASSERT_EQ(data->security().Zaloguj(TNewSecurity::programKey, face), 1) << face.messages.join(QLatin1Char('|')).toStdString();
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        window->show();
        window->activateWindow();
        // Waiting for activation makes later key and mouse events reach this window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes before the data module it holds a reference to.
        window.reset();
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    template <typename Page>
    Page* page(int index)
    {
        // Selecting a page may build it; processing events lets queued work finish, and
        // qobject_cast gives nullptr if the page at `index` is of another type.
        window->selectPage(index);
        QCoreApplication::processEvents();
        return qobject_cast<Page*>(window->strony->widget(index));
    }

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
};

namespace {
// The width and height of what is drawn in a picture (its opaque pixels).
QSize drawnSize(const QPixmap& pixmap)
{
    // Every pixel with alpha above 0 is joined into one bounding rectangle. A fully transparent
    // picture gives size 0×0, and drawing from x=6 to x=41 gives width 36.
    const QImage image = pixmap.toImage();
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
    return drawn.size();
}

// How far apart two colours are for a reader (WCAG contrast ratio).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Each sRGB channel in 0..1 is turned into linear light before the weighted sum.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for white on black: (1.0 + 0.05) / (0.0 +
    // 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}

TEST_F(DemoTourTest, Desktop)
{
    DesktopPage* desktop = window->desktop;
    screenshot(window.get(), QStringLiteral("tour-01-desktop"));
    ASSERT_FALSE(desktop->tiles.isEmpty());
    // Every tile picture must be 48×48, with its drawn part reaching at least 36 pixels on its
    // longer side.
    for (QFrame* tile : desktop->tiles) {
        const QPixmap picture = tile->findChild<QLabel*>(QStringLiteral("picture"))->pixmap();
        EXPECT_EQ(picture.size(), QSize(48, 48)) << DesktopPage::number(tile);
        const QSize drawn = drawnSize(picture);
        EXPECT_GE(std::max(drawn.width(), drawn.height()), 36) << DesktopPage::number(tile);
    }
    // The embedded database is named by its file.
    EXPECT_TRUE(desktop->wersja->text().endsWith(QStringLiteral("\nBaza: solvarenta.db"))) << desktop->wersja->text().toStdString();

    // A lit tile keeps its caption readable.
    QFrame* extra = desktop->tile(100);
    ASSERT_NE(extra, nullptr);
    QEvent enter(QEvent::Enter);
    // Sending Enter straight to the tile lights it without moving the real mouse; 4.5 below is the
    // minimum contrast accepted.
    QCoreApplication::sendEvent(extra, &enter);
    const auto* caption = extra->findChild<QLabel*>(QStringLiteral("caption"));
    EXPECT_GE(contrast(caption->palette().color(QPalette::WindowText), extra->palette().color(QPalette::Window)), 4.5);
    screenshot(window.get(), QStringLiteral("tour-02-desktop-tile-lit"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(extra, &leave);
    // Once the mouse leaves, the caption is back to white.
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(DemoTourTest, SearchAndPayers)
{
    auto* search = page<StudentSearchPage>(1);
    ASSERT_NE(search, nullptr);
    typePolish(search->edit2, QStringLiteral("Ko"));
    screenshot(window.get(), QStringLiteral("tour-03-search"));
    // After scrolling the results fully right, the next search must bring the scroll back to 0.
    search->DBGrid10->horizontalScrollBar()->setValue(search->DBGrid10->horizontalScrollBar()->maximum());
    screenshot(window.get(), QStringLiteral("tour-04-search-scrolled-to-addresses"));
    search->edit2->clear();
    typePolish(search->edit2, QStringLiteral("Ma"));
    EXPECT_EQ(search->DBGrid10->horizontalScrollBar()->value(), 0);
    screenshot(window.get(), QStringLiteral("tour-05-search-next-search"));
    search->edit2->clear();
    typePolish(search->edit2, QStringLiteral("Qx"));
    screenshot(window.get(), QStringLiteral("tour-06-search-nothing-found"));

    ASSERT_NE(page<PayersPage>(7), nullptr);
    screenshot(window.get(), QStringLiteral("tour-07-payers"));
}

TEST_F(DemoTourTest, AdditionalDataFitsAndTakesTheNextRate)
{
    auto* extra = page<AdditionalDataPage>(5);
    ASSERT_NE(extra, nullptr);
    screenshot(window.get(), QStringLiteral("tour-08-additional-data"));

    // The whole year shows, month names and all, without scrolling.
    YearPlanner* planner = extra->planner();
    // Every day of 2026 must lie inside the planner's visible region, so no scrolling is needed to
    // reach any day.
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        ASSERT_TRUE(planner->visibleRegion().contains(planner->dayRect(d))) << d.toString(Qt::ISODate).toStdString();

    // The rate list opens on its first row, ready for "Zmień" and "Usuń"; rows are text-high.
    QTableView* rates = extra->ratesView();
    // 24 rates to start with; the last one, row 23, ends on 31.12.2026.
    ASSERT_EQ(rates->model()->rowCount(), 24);
    EXPECT_EQ(rates->currentIndex().row(), 0);
    EXPECT_TRUE(extra->changeButton()->isEnabled());
    EXPECT_TRUE(extra->deleteButton()->isEnabled());
    EXPECT_LE(rates->rowHeight(0), rates->fontMetrics().height() + 8);
    EXPECT_EQ(rates->visualRect(rates->model()->index(0, 0)).top(), 0);
    // At least 12 rows fit into the viewport at once.
    EXPECT_GE(rates->viewport()->height() / rates->rowHeight(0), 12);
    EXPECT_EQ(rates->model()->index(23, 1).data().toString(), QStringLiteral("31.12.2026"));

    // The next change, typed as a clerk types it, ends the open period on agreement.
    extra->runDialog = [this](Tfrmproc& d) {
        // exec() blocks, so the typing is posted with a zero timer and runs once the dialog's own
        // event loop has started.
        QTimer::singleShot(0, &d, [this, &d] {
            // A dialog counts as active through its parent; wait until it really is.
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }, 2000));
            // The click at x=10 puts the caret at the start of the date field before the date is
            // typed.
            QTest::mouseClick(d.odEdit(), Qt::LeftButton, {}, QPoint(10, d.odEdit()->height() / 2));
            QTest::keyClicks(d.odEdit(), QStringLiteral("01.12.2026"));
            QTest::keyClick(d.odEdit(), Qt::Key_Tab);
            // The end date is typed without dots and is expected back as 31.12.2027.
            QTest::keyClicks(d.doEdit(), QStringLiteral("31122027"));
            QTest::keyClick(d.doEdit(), Qt::Key_Tab);
            QTest::keyClicks(d.procentEdit(), QStringLiteral("9,00"));
            screenshot(&d, QStringLiteral("tour-09-rate-dialog-typed"));
            answer = QMessageBox::No; // first thoughts: keep the open period
            // With No, Return leaves the dialog open; with Yes it is accepted, so the same
            // question is recorded twice.
            QTest::keyClick(d.procentEdit(), Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            answer = QMessageBox::Yes;
            QTest::keyClick(d.procentEdit(), Qt::Key_Return);
        });
        return d.exec();
    };
    extra->addButton()->click();
    // The open period is ended on 30.11.2026, the day before the new rate starts on 01.12.2026.
    const QString question = QStringLiteral("Potwierdzenie: Zakończyć okres od 05.03.2026 (9,25%) dniem 30.11.2026?");
    EXPECT_EQ(messages, (QStringList{question, question}));
    ASSERT_EQ(rates->model()->rowCount(), 25);
    EXPECT_EQ(rates->model()->index(23, 1).data().toString(), QStringLiteral("30.11.2026"));
    EXPECT_EQ(rates->model()->index(24, 0).data().toString(), QStringLiteral("01.12.2026"));
    EXPECT_EQ(rates->model()->index(24, 1).data().toString(), QStringLiteral("31.12.2027"));
    // The added rate becomes row 24 and the current row.
    EXPECT_EQ(rates->currentIndex().row(), 24);
    screenshot(window.get(), QStringLiteral("tour-10-additional-data-next-rate"));
}

TEST_F(DemoTourTest, TuitionFromTheBarAndFromTheCardsLink)
{
    // The bar's "Czesne" opens the schemes, worded as this edition words them,
    // with the plans read anew (one added since the start is there).
    db().exec(QStringLiteral("insert into plany (NazwaPlanu, ukryj) values ('2027/2028W-Studia podyplomowe', 0)"));
    int czesne = -1;
    // The last bar button on bar page 0 whose text is "Czesne" is the one used.
    for (int i = 0; i < window->menu->buttonCount(0); ++i)
        if (window->menu->button(0, i)->text() == QStringLiteral("Czesne"))
            czesne = i;
    ASSERT_GE(czesne, 0);
    window->barButtonClicked(0, czesne);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->currentPage(), 4);
    auto* tuition = qobject_cast<TuitionPage*>(window->strony->currentWidget());
    ASSERT_NE(tuition, nullptr);
    EXPECT_EQ(tuition->objectName(), QStringLiteral("str_czesne"));
    EXPECT_GE(tuition->plan->findText(QStringLiteral("2027/2028W-Studia podyplomowe")), 0);
    EXPECT_GE(tuition->odsetkiPlan->findText(QStringLiteral("2027/2028W-Studia podyplomowe")), 0);
    const QStringList kinds = {QStringLiteral("Czesne kwartalne"), QStringLiteral("Czesne semestralne"), QStringLiteral("Czesne jednorazowe")};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tuition->niestandardowe->tabText(k), kinds[k]);
        EXPECT_EQ(tuition->standardowe->tabText(k), kinds[k]);
    }
    EXPECT_EQ(tuition->standardowe->tabText(3), QStringLiteral("Raty 6"));
    EXPECT_EQ(tuition->niestandardowe->tabText(3), QStringLiteral("Wysokość czesnego"));
    // Tab 3 of the non-standard schemes exists but is hidden.
    EXPECT_FALSE(tuition->niestandardowe->isTabVisible(3));
    screenshot(window.get(), QStringLiteral("tour-11-tuition-from-the-bar"));

    // The card's link opens the page at the student's specialisation, whose
    // demo schemes are ready for the generation.
    const qint64 id = db().scalar(QStringLiteral("select min(s.ID) from studenci s join specjalnosci p on p.IDSpecjalnosci=s.Specjalnosc "
                                                 "where s.status=0 and p.LCID=1045"))
                          .toLongLong();
    // Making this student current gives the card page its schemes link.
    ASSERT_TRUE(CurrentStudent::of(*data)->locate(id));
    window->selectPage(0);
    auto* card = qobject_cast<StudentCardPage*>(window->strony->widget(0));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->schematy->isVisible());
    screenshot(window.get(), QStringLiteral("tour-12-card-with-the-schemes-link"));
    card->schematy->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->currentPage(), 4);
    const qint64 specialisation = db().scalar(QStringLiteral("select Specjalnosc from studenci where ID= :id"), {{QStringLiteral("id"), id}}).toLongLong();
    // The link opens the tuition page already set to this student's specialisation.
    EXPECT_EQ(tuition->chosenSpecialisation(), specialisation);
    tuition->seryjne->setCurrentWidget(tuition->standardowe);
    // The demo's standard schemes for this pair have 5 rows in grid 0 and 2 in grid 2.
    EXPECT_EQ(tuition->standardGrids[0]->rows().size(), 5);
    EXPECT_EQ(tuition->standardGrids[2]->rows().size(), 2);
    EXPECT_EQ(tuition->standardGrids[0]->whichScheme->text(),
              QStringLiteral("Studentom będą naliczane raty czesnego wg. schematu standardowego, widocznego w tym oknie."));
    screenshot(window.get(), QStringLiteral("tour-13-tuition-at-the-students-specialisation"));

    // "Tytuły faktur" lists the schemes' titles of the pair, ready for "Zmień".
    tuition->seryjne->setCurrentWidget(tuition->tytulyFaktur);
    EXPECT_EQ(tuition->tytulyFaktur->model()->rowCount(), 8);
    screenshot(window.get(), QStringLiteral("tour-14-tuition-invoice-titles"));

    // "Ustaw" of "Odsetki": a period for every student of the plan.
    const qint64 plan = db().scalar(QStringLiteral("select Plan from studenci where ID= :id"), {{QStringLiteral("id"), id}}).toLongLong();
    // Every student of the plan should get one no-interest period starting 2026-12-01, so this
    // count is compared with the rows added to nieodsetki.
    const int ofPlan = db().scalar(QStringLiteral("select count(*) from studenci where Plan= :p"), {{QStringLiteral("p"), plan}}).toInt();
    tuition->odsetkiPlan->setCurrentIndex(tuition->odsetkiPlan->findData(plan));
    tuition->odsetkiOd->setDate(QDate(2026, 12, 1));
    tuition->odsetkiDo->setDate(QDate(2026, 12, 31));
    ASSERT_TRUE(tuition->odsetkiUstaw->isEnabled());
    tuition->odsetkiUstaw->click();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nieodsetki where od= :d"), {{QStringLiteral("d"), QDate(2026, 12, 1)}}).toInt(), ofPlan);
    // value() on the last index reads the newest message; the same count fills both %1 places.
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("Odsetki: Okres bez odsetek dodano studentom: %1, przeliczono: %1.").arg(ofPlan));
    screenshot(window.get(), QStringLiteral("tour-15-tuition-no-interest-for-a-plan"));
}
