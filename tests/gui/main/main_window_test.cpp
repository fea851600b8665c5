/*
 * Checks the main window that the MainWindowTest fixture builds. start() takes a list of rights by
 * name, or an empty list with the built-in identity flag and optional Tmain::Options, and each
 * test then reads back the navigation bar, the stacked pages, the desktop tiles, the pickers or
 * the log. Tests drive the window through selectPage, key clicks on the menu and barButtonClicked,
 * and check currentPage afterwards. Database rows that the window reads while it is built are
 * inserted before start(). One test tears the window and data down and calls start() a second
 * time.
 */
#include "main_window_fixture.h"

#include "core/util/log_file.h"
#include "core/util/program_folder.h"

#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {
// Gives today's log file as text, or an empty string when the file can't be opened.
QString todaysLog()
{
    QFile f(logFilePath(programFolder(), Clock::today()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // The bytes are taken as UTF-16 code units, so the count of characters is the byte count
    // halved. For example, 9 bytes give 4 characters and the odd byte is dropped.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}
}

TEST_F(MainWindowTest, BarKeepsEightButtonsWithStatementsAtThree)
{
    start(everyRight());
    // Row 0 of the bar holds the eight captions in this order, with the statements button "Wyciągi
    // [F3]" at index 3.
    EXPECT_EQ(captions(0), (QStringList{QStringLiteral("Studenci [F1]"), QStringLiteral("Wyszukaj [F2]"), QStringLiteral("Faktury [F9]"),
                                        QStringLiteral("Wyciągi [F3]"), QStringLiteral("Płatnicy [F4]"), QStringLiteral("Poczekalnia [F6]"),
                                        QStringLiteral("Raporty [F8]"), QStringLiteral("Czesne")}));
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("Dodatkowe dane"), QStringLiteral("Serwis")}));
    QList<int> tags;
    for (int i = 0; i < 8; ++i)
        tags << NavigationBar::tag(window->menu->button(0, i));
    // The tag is the page a button opens: tag 1 matches barButtonClicked(0, 1) landing on page 1
    // in a later test. Tag 0 occurs twice, at index 0 and index 3.
    EXPECT_EQ(tags, (QList<int>{0, 1, 11, 0, 7, 9, 6, 4}));
    EXPECT_FALSE(window->menu->button(1, 1)->isEnabled()); // "Serwis", whatever the rights
    EXPECT_EQ(window->menu->itemText(0), QStringLiteral("Czesne"));
    EXPECT_EQ(window->menu->itemText(1), QStringLiteral("Narzędzia"));
}

TEST_F(MainWindowTest, PagesInOrderWithHeadingsForThoseNotYetBuilt)
{
    start(everyRight());
    // The names list is indexed by page number, so index 8 is "str_sty", the page whose heading is
    // checked below.
    ASSERT_EQ(window->strony->count(), 15);
    const char* names[] = {"str_stan",  "str_find",  "str_wysokosc", "str_wystawione", "str_czesne",
                           "str_dod",   "str_raporty", "str_platnicy", "str_sty",      "TabSheet5",
                           "TabSheet8", "TabSheet9", "TabSheet11",  "TabSheet15",   "TabSheet34"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(window->strony->widget(i)->objectName(), QString::fromUtf8(names[i])) << i;
    // findChild returns null when the page carries no "heading" label, and the check is then
    // skipped.
    auto* heading = window->strony->widget(8)->findChild<QLabel*>(QStringLiteral("heading"));
    if (heading) // a subsystem may already own the page
        EXPECT_EQ(heading->text(), QStringLiteral("Stypendia"));
    EXPECT_EQ(window->currentPage(), Tmain::desktopPage);
    EXPECT_EQ(window->size(), QSize(1049, 735));
    EXPECT_EQ(window->odbl, (QStringList{QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")}));
    EXPECT_EQ(window->copys1, -1);
}

TEST_F(MainWindowTest, RightsGateButtonsAndFunctionKeys)
{
    // Under these rights only the second row-0 button, "Wyszukaj [F2]", is expected to be enabled.
    start({QStringLiteral("Logowanie"), QStringLiteral("Wyszukaj"), QStringLiteral("Stypendia"), QStringLiteral("Bilans")});
    QList<bool> enabled;
    for (int i = 0; i < 8; ++i)
        enabled << window->menu->button(0, i)->isEnabled();
    EXPECT_EQ(enabled, (QList<bool>{false, true, false, false, false, false, false, false}));
    EXPECT_FALSE(window->menu->button(1, 0)->isEnabled());

    const struct {
        int key;
        int page; // expected page after the key, starting from the desktop
    } keys[] = {{Qt::Key_F1, 13}, {Qt::Key_F2, 1}, {Qt::Key_F5, 8}, {Qt::Key_F7, 10},
                {Qt::Key_F8, 13}, {Qt::Key_F9, 13}, {Qt::Key_F6, 13}, {Qt::Key_F4, 13}};
    for (const auto& k : keys) {
        // Going back to the desktop before each key keeps one key's outcome from deciding where
        // the next key starts.
        window->selectPage(Tmain::desktopPage);
        QTest::keyClick(window->menu, Qt::Key(k.key));
        // The failure message prints the key's number: Key_F5 - Key_F1 + 1 gives 5.
        EXPECT_EQ(window->currentPage(), k.page) << "key F" << (k.key - Qt::Key_F1 + 1);
    }
    // A disabled bar button does nothing, an enabled one opens its tag.
    window->selectPage(Tmain::desktopPage);
    // Button 0 is disabled under these rights, so the window stays on the desktop.
    window->barButtonClicked(0, 0);
    EXPECT_EQ(window->currentPage(), Tmain::desktopPage);
    window->barButtonClicked(0, 1);
    EXPECT_EQ(window->currentPage(), 1);
}

TEST_F(MainWindowTest, BuiltInIdentityOpensEverythingButNotTheScholarshipView)
{
    // An empty rights list with the second argument set starts the window as the built-in
    // identity, which enables every row-0 button. F8 then reaches page 6, the tag of the button at
    // index 6.
    start({}, true);
    window->selectPage(Tmain::desktopPage);
    QTest::keyClick(window->menu, Qt::Key_F8);
    EXPECT_EQ(window->currentPage(), 6);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(window->menu->button(0, i)->isEnabled()) << i;
    auto* card = window->findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1"));
    EXPECT_EQ(card->currentIndex(), 0);
    EXPECT_TRUE(card->isTabVisible(0));
    // The window must be shown first, because isVisible stays false for a child of a window that
    // was never shown.
    window->show();
    window->selectPage(14);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("balance"))->isVisible());
}

TEST_F(MainWindowTest, ScholarshipOnlyViewShowsTwoCardTabs)
{
    // With "Tylko stypendia" among the rights, the card shows only tabs 3 and 11, opens on 11, and
    // hides the "balance" label on page 14.
    start({QStringLiteral("Logowanie"), QStringLiteral("Studenci"), QStringLiteral("Stypendia"), QStringLiteral("Tylko stypendia")});
    auto* card = window->findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1"));
    QList<int> visible;
    for (int i = 0; i < card->count(); ++i)
        if (card->isTabVisible(i))
            visible << i;
    EXPECT_EQ(visible, (QList<int>{3, 11}));
    EXPECT_EQ(card->currentIndex(), 11);
    window->show();
    window->selectPage(14);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("balance"))->isVisible());
    window->selectPage(Tmain::desktopPage);
    screenshot(window.get(), QStringLiteral("main-desktop-scholarships-only"));
}

TEST_F(MainWindowTest, CardEditingNeedsModification)
{
    QStringList readOnly = everyRight();
    // Only "Modyfikacja" is taken away, so the disabled card button follows from that one right.
    readOnly.removeAll(QStringLiteral("Modyfikacja"));
    start(readOnly);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("LMDButton3"))->isEnabled());
    window->show();
    screenshot(window.get(), QStringLiteral("main-desktop-read-only"));
    // The window goes before the data module it was built on. The rows written to users by the
    // first start() are deleted before the second start().
    window.reset();
    data.reset();
    db().exec(QStringLiteral("delete from users"));
    start(everyRight());
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("LMDButton3"))->isEnabled());
}

TEST_F(MainWindowTest, PickersFromTheDatabaseAndYears)
{
    // Statuses are inserted with id 1 first. The picker lists them by id after "Każdy", so
    // "student" (0) comes before "skreślony" (1).
    db().exec(QStringLiteral("insert into statusy (idstatusu, opis) values (1, 'skreślony'), (0, 'student')"));
    // The cities are inserted with "Łódź" first, and the picker sorts them in Polish order.
    db().exec(QStringLiteral("insert into miasta (miasto) values ('Łódź'), ('Kraków')"));
    start(everyRight());
    auto* rokb = window->findChild<QComboBox*>(QStringLiteral("rokb"));
    QStringList items;
    for (int i = 0; i < rokb->count(); ++i)
        items << rokb->itemText(i);
    // The fixture's day falls in 2026, so both year pickers start there.
    EXPECT_EQ(items, yearPickerItems(2026));
    EXPECT_EQ(rokb->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("kasarok"))->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->count(), 2);
    auto* status = window->findChild<QComboBox*>(QStringLiteral("ComboBox9"));
    EXPECT_EQ(status->itemText(0), QStringLiteral("Każdy"));
    EXPECT_EQ(status->itemText(1), QStringLiteral("student"));
    EXPECT_EQ(status->itemText(2), QStringLiteral("skreślony"));
    auto* filia = window->findChild<QComboBox*>(QStringLiteral("Filia"));
    EXPECT_EQ(filia->itemText(0), QStringLiteral("Wszystkie"));
    EXPECT_EQ(filia->itemText(1), QStringLiteral("Kraków")); // Polish order: Ł after K
    EXPECT_EQ(filia->itemText(2), QStringLiteral("Łódź"));
}

TEST_F(MainWindowTest, TilesFollowTheBarAndScreenWidth)
{
    start({QStringLiteral("Logowanie"), QStringLiteral("Wyszukaj"), QStringLiteral("Czesne")});
    DesktopPage* d = window->desktop;
    d->resize(870, 720);
    // The first argument chooses the tile size: 1200 and more give 82 px, and 1199 gives 72 px.
    // The second argument is the width that rows wrap at. Row-1 buttons get keys from 100 up, and
    // sit on a lower row at y 280.
    d->build(1200, 1049);
    // Ten tiles, one for each bar button: eight from row 0 and two from row 1.
    ASSERT_EQ(d->tiles.size(), 10);
    EXPECT_EQ(d->tile(0)->size(), QSize(82, 82));
    // The second tile starts one tile plus an 8 px gap after the first: 5 + 82 + 8 = 95.
    EXPECT_EQ(d->tile(1)->pos(), QPoint(5 + 82 + 8, 170));
    EXPECT_EQ(d->tile(100)->pos(), QPoint(5, 280));
    EXPECT_EQ(d->tile(0)->palette().color(QPalette::Window), QColor::fromRgb(tileColours()[0]));
    EXPECT_EQ(d->tile(101)->palette().color(QPalette::Window), QColor::fromRgb(tileColours()[1])); // colours restart per page
    d->build(1199, 1049);
    EXPECT_EQ(d->tile(0)->size(), QSize(72, 72));
    // A narrow window wraps the row: left beyond width - 200 starts a new row 75 lower.
    d->build(1199, 400);
    EXPECT_EQ(d->tile(2)->pos(), QPoint(5 + 2 * 76, 170)); // left 157: still in the row
    EXPECT_EQ(d->tile(3)->pos(), QPoint(5, 245));          // left 233 > 200: wraps
    EXPECT_EQ(d->tile(4)->pos(), QPoint(5 + 76, 245));

    // A disabled button's tile: silver caption, no reaction.
    d->build(1280, 1049);
    QList<QLabel*> parts = d->tile(0)->findChildren<QLabel*>();
    EXPECT_EQ(parts.last()->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    QTest::mouseClick(d->tile(0), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), Tmain::desktopPage);
    // An enabled one lights up under the mouse and acts as its button.
    QFrame* search = d->tile(1);
    const QColor before = search->palette().color(QPalette::Window);
    // Enter and Leave are sent directly, without a real mouse, to drive the hover colour.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(search, &enter);
    EXPECT_EQ(search->palette().color(QPalette::Window), QColor(180, 225, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(search, &leave);
    EXPECT_EQ(search->palette().color(QPalette::Window), before);
    // Clicking the caption label inside the tile acts like clicking the tile itself.
    QTest::mouseClick(d->tile(1)->findChildren<QLabel*>().last(), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), 1);
    QTest::mouseClick(d->tile(7), Qt::LeftButton); // "Czesne", tag 4
    EXPECT_EQ(window->currentPage(), 4);
}

TEST_F(MainWindowTest, UserExpiryLastLoginAndVersionLines)
{
    start(everyRight());
    window->show();
    DesktopPage* d = window->desktop;
    EXPECT_EQ(d->kto->text(), QStringLiteral("Pani ola, 14 grudnia 2026"));
    EXPECT_EQ(d->wygasa->text(), QStringLiteral("Hasło wygaśnie za 10 dni."));
    EXPECT_EQ(d->ostatnie->text(), QStringLiteral("O. logowanie: 1 grudnia 2026 r. 08:15"));
    // The version text names the database file under the test's home folder.
    EXPECT_TRUE(d->wersja->text().contains(QStringLiteral("\nSerwer: ") + home() + QStringLiteral("solvarenta.db\nBaza: ")));
    EXPECT_GE(d->kto->width(), 230);
    // geometry().right() is inclusive, hence the + 1. The name line ends 90 px before the
    // desktop's right edge.
    EXPECT_EQ(d->kto->geometry().right() + 1, d->width() - 90);
    EXPECT_FALSE(d->buduje->isVisible());
    EXPECT_EQ(d->nazwa->text(), QStringLiteral("Kassuvel"));
    screenshot(window.get(), QStringLiteral("main-desktop-full-rights"));
}

TEST_F(MainWindowTest, LogCarriesUnknownUserUntilTheMainWindowKnowsWho)
{
    // With no user set, entries are written with the unknown marker. Clearing the user again at
    // the end keeps later tests from inheriting the window's user.
    setLogUser(QString());
    WriteLog(QStringLiteral("przed oknem"));
    start(everyRight());
    WriteLog(QStringLiteral("po oknie"));
    const QString log = todaysLog();
    EXPECT_TRUE(log.contains(QStringLiteral("(nie znany) (przed oknem)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Pani ola (po oknie)"))) << log.toStdString();
    setLogUser(QString());
}

TEST_F(MainWindowTest, BatchWalkRunsAfterTheFirstShowAndReports)
{
    // Two of the three inserted students have status 0, which matches the first value the batch
    // walk reports.
    for (int status : {0, 1, 0})
        db().exec(QStringLiteral("insert into studenci (Nazwisko, status) values ('X', :s)"), {{QStringLiteral("s"), status}});
    Tmain::Options options;
    options.batch = true;
    options.batchDelayMs = 20;
    start({}, true, options);
    // The spy must exist before show(), because the walk only starts after the first show and
    // could finish before a later spy is attached.
    QSignalSpy finished(window.get(), &Tmain::batchFinished);
    window->show();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.first().at(0).toInt(), 2);
    EXPECT_EQ(finished.first().at(1).toInt(), 0);
    EXPECT_EQ(window->currentPage(), 0);
    // Once the walk has reported, its timer must be stopped.
    EXPECT_FALSE(window->Timer2->isActive());
}

TEST_F(MainWindowTest, BalanceColourFollowsTheSign)
{
    // The first student's balance is -0.01, the second's is zero and the third's is null.
    db().exec(QStringLiteral("insert into studenci (Nazwisko, Saldo) values ('A', :a), ('B', :b), ('C', null)"),
              {{QStringLiteral("a"), Money::parse(QStringLiteral("-0.01")).value()}, {QStringLiteral("b"), Money()}});
    start(everyRight());
    // The dataset is ordered by ID, so row 0 is the student with the negative balance.
    SharedDataset& students = data->addDataset(QStringLiteral("ds_studenci"), QStringLiteral("select * from studenci order by ID"));
    students.open();
    // A label named "saldo" on page 0 is created by the test so that colourBalance has a target to
    // colour.
    auto* saldo = new QLabel(window->strony->widget(0));
    saldo->setObjectName(QStringLiteral("saldo"));
    window->colourBalance();
    // A negative balance turns the label red, and zero turns it green (0, 139, 0).
    EXPECT_EQ(saldo->palette().color(QPalette::WindowText), QColor(Qt::red));
    students.setCurrentRow(1);
    window->colourBalance();
    EXPECT_EQ(saldo->palette().color(QPalette::WindowText), QColor(0, 139, 0));
    students.setCurrentRow(2); // empty: unchanged
    window->colourBalance();
    EXPECT_EQ(saldo->palette().color(QPalette::WindowText), QColor(0, 139, 0));
}
