/*
 * Exercises the register's student card page against a demo database with configured account
 * prefixes and an operator code. SetUp fills demo students, recalculates balances, registers the
 * register and ledger subsystems and builds a full-rights data module over a connection from
 * openAnother(). Each test opens the main window with open(), moves the current student with go(),
 * drives widgets, and checks both what the card shows and what reaches the studenci table. Message
 * boxes and dialogs never block: the hook records texts and answers questions with answer, and
 * runDialog hands every dialog to dialogAnswer. TearDown drops page, window and data in that order
 * before the base class.
 */
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/demo/demo_data.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/current_student.h"
#include "core/register/history.h"
#include "core/register/mass_change.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "gui/card_window.h"
#include "gui/ledger/interest_options_dialog.h"
#include "gui/ledger/recalculate_balances_button.h"
#include "gui/main/main_window.h"
#include "gui/main/operator_code_dialog.h"
#include "gui/register/card_extensions.h"
#include "gui/register/card_own_tabs.h"
#include "gui/register/card_tab_strip.h"
#include "gui/register/mass_change_tab.h"
#include "gui/register/payout_account_dialog.h"
#include "gui/register/register_pages.h"
#include "gui/register/student_card_page.h"
#include "gui/register/student_navigator.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QFrame>

namespace {
// The card over the demo register, with the university's accounts
// configured, in the main window of a user with every right.
class StudentCardPageTest : public DatabaseTest {
protected:
    // The order matters: settings and demo data come first, then the recalculation, subsystem
    // registration, and only then the data module, whose operator name is later compared with
    // ktozmienil and ktoWpisal.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // AccountsOfTheCard expects an account of kind 2 to contain the second prefix.
        Settings::setText(QStringLiteral("konta/prefiks1"), QStringLiteral("1090 1014 0002"));
        Settings::setText(QStringLiteral("konta/prefiks2"), QStringLiteral("1090 1014 0003"));
        // Only kind A gets an account and a branch here; no kind B keys are written.
        Settings::setText(QStringLiteral("konta/kontoA"), QStringLiteral("CZ65 0800 0000 1920 0014 5399"));
        Settings::setText(QStringLiteral("konta/filiaA"), QStringLiteral("Gdańsk"));
        // The operator code that unlocks the settled mark in SettledAccountAndTheOperatorCode.
        Settings::setText(QStringLiteral("kody/karta"), QStringLiteral("4321"));
        DemoOptions options;
        // With 120 students, tests can rely on a neighbour such as id + 1 existing.
        options.students = 120;
        fillDemoData(db(), options);
        // Brings Saldo and interest up to date, so conditions like Saldo<0 in someStudent see
        // current figures.
        BalanceRecalculation(db(), QStringLiteral("test"), holidayCalendar()).recalculateActive();
        registerRegister();
        registerLedger();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        // A non-owning pointer obtained from data, so it must not be used after TearDown resets
        // data.
        student = CurrentStudent::of(*data);
        // Questions return answer and every other kind returns Ok, so no box ever waits for input,
        // and each text is kept for the checks.
        Messages::setHook([this](Messages::Kind kind, const QString&, const QString& text) {
            messages << text;
            return kind == Messages::Kind::Question ? answer : QMessageBox::Ok;
        });
        // Set for every test, so a test that turns it off does not affect the next one.
        setAutomaticRecalculation(true);
    }
    void TearDown() override
    {
        // Each object is released before the ones it was built over: the page uses the window and
        // data, and the window uses data.
        page.reset();
        window.reset();
        data.reset();
        // Clearing the hook keeps the lambda that captures this from outliving the fixture.
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    // One of the demo's users instead of the full-rights identity.
    void logInAs(const char* login)
    {
        TNewSecurity& s = data->security();
        // Full rights are dropped first so that ReadPermissions derives the rights from the
        // looked-up user id.
        s.full = false;
        // An unknown login yields a null scalar, which becomes id 0.
        s.idusera = db().scalar(QStringLiteral("select idusera from users where username=:u"), {{QStringLiteral("u"), QString::fromLatin1(login)}})
                        .toLongLong();
        s.NazwaUsera = db().scalar(QStringLiteral("select fullname from users where idusera=:i"), {{QStringLiteral("i"), s.idusera}}).toString();
        s.ReadPermissions();
    }
    // The main window with the card as its page 0.
    void open(bool readOnly = false)
    {
        // The login happens before the window and page exist, so both are built under the
        // restricted rights.
        if (readOnly)
            logInAs("podglad");
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        page.reset(new StudentCardPage(context));
        // Dialogs are never run modally; without a dialogAnswer every dialog counts as rejected.
        page->runDialog = [this](QDialog& d) { return dialogAnswer ? dialogAnswer(d) : int(QDialog::Rejected); };
        // URLs are recorded instead of being opened.
        page->openUrl = [this](const QUrl& url) { opened << url; };
        showOnCardPage(*window, *page);
    }
    qint64 someStudent(const QString& condition)
    {
        // The condition is pasted into the SQL text; min(ID) picks the lowest matching student,
        // and no match gives 0.
        return db().scalar(QStringLiteral("select min(ID) from studenci where ") + condition).toLongLong();
    }
    QVariant column(qint64 id, const QString& name)
    {
        // The column name is inserted as text, so a name like "E-mail" must be passed already
        // quoted; only the id is bound.
        return db().scalar(QStringLiteral("select %1 from studenci where ID=:id").arg(name), {{QStringLiteral("id"), id}});
    }
    // When locate fails, the assertion ends only this helper and the calling test goes on.
    void go(qint64 id) { ASSERT_TRUE(student->locate(id)); }

    std::unique_ptr<TdaneDB> data;
    CurrentStudent* student = nullptr;
    std::unique_ptr<Tmain> window;
    std::unique_ptr<StudentCardPage> page;
    QStringList messages;
    QList<QUrl> opened;
    // Questions are answered Yes unless a test changes this.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::function<int(QDialog&)> dialogAnswer;
};

TEST_F(StudentCardPageTest, ShowsTheStudentWithTheThirteenTabs)
{
    // A debtor with interest, so the balance is shown red and the averages panel appears.
    const qint64 id = someStudent(QStringLiteral("status=0 and Saldo<0 and odsetki>0"));
    // Sets a middle name, a promotion code, premium set but not yet accepted, and consent, for the
    // fields checked below.
    db().exec(QStringLiteral("update studenci set DrugieImie='Maria', kodprom='LATO24', premiumset=1, "
                             "premiumakcept=0, consent='1' where ID=:id"),
              {{QStringLiteral("id"), id}});
    Historia(db(), QStringLiteral("Anna Kwiatkowska"), id, QStringLiteral("Zmiana schematu czesnego"), QStringLiteral("na prośbę studenta"));
    DodajHis(db(), QStringLiteral("Anna Kwiatkowska"), QStringLiteral("Wysłano wezwanie do zapłaty"), id);
    db().exec(QStringLiteral("insert into wnioski (idstudenta, DataZlozenia, Decyzja, Rozpatrzony, UwagiDecyzja, Wniosek) values "
                             "(:id, '2026-10-02 00:00:00', 'Rozłożenie na raty', 1, 'Zgoda na 3 raty', 'Proszę o rozłożenie czesnego na raty.')"),
              {{QStringLiteral("id"), id}});
    open();
    go(id);
    // Showing the card recalculates: the figures are today's.
    page->hide();
    page->show();
    QCoreApplication::processEvents();

    // The card always has thirteen tabs, and each caption must match tabCaptions in order.
    EXPECT_EQ(page->Rzpagecontrol1->count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(page->Rzpagecontrol1->tabText(i), StudentCardPage::tabCaptions()[i]);
    EXPECT_EQ(page->tabCaptions()[12], QStringLiteral("Dodatkowe usługi"));
    EXPECT_TRUE(page->nazwa->text().contains(QStringLiteral(" Maria ")));
    EXPECT_EQ(page->numerAlbumu->text(), column(id, QStringLiteral("NumerAlbumu")).toString());
    EXPECT_TRUE(page->kontoWplaty->text().startsWith(QStringLiteral("PL")));
    EXPECT_EQ(page->kontoWyplaty->text(), QStringLiteral("<Brak>"));
    EXPECT_EQ(page->rodzajKonta->currentIndex(), 1);
    EXPECT_EQ(page->promocja->text(), QStringLiteral("Kod promocyjny: LATO24"));
    EXPECT_TRUE(page->premium->isVisible());
    EXPECT_TRUE(page->ustawione->isVisible());
    EXPECT_EQ(page->zgoda->text(), QStringLiteral("Tak"));
    EXPECT_TRUE(page->averagePanel->isVisible());
    EXPECT_EQ(page->status->text(), QString());
    // A negative balance is painted red.
    EXPECT_EQ(page->saldo->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(page->faktura->text(), QStringLiteral("NIE wysyłać faktury"));
    EXPECT_FALSE(page->rozliczoneMark->isVisible());
    EXPECT_FALSE(page->odblokuj->isVisible());

    page->Rzpagecontrol1->setCurrentIndex(6);
    // Tab 6 is the change history; its grid shows one row for this student.
    ASSERT_EQ(page->historiaZmian->grid->model()->rowCount(), 1);
    EXPECT_EQ(page->historiaZmian->grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kto"));
    screenshot(window.get(), QStringLiteral("str_stan_dluznik_historia"));
    page->Rzpagecontrol1->setCurrentIndex(7);
    // The wnioski row inserted above is listed under tab 7, and its text fills the wniosek field.
    EXPECT_EQ(page->inne->pisma->model()->rowCount(), 1);
    EXPECT_EQ(page->inne->wniosek->toPlainText(), QStringLiteral("Proszę o rozłożenie czesnego na raty."));
    screenshot(window.get(), QStringLiteral("str_stan_dluznik_inne"));
    page->Rzpagecontrol1->setCurrentIndex(0);
    screenshot(window.get(), QStringLiteral("str_stan_dluznik"));
    // Every caption fits its button, also in the bold of the chosen tab.
    CardTabStrip* strip = page->findChild<CardTabStrip*>();
    for (int i = 0; i < 13; ++i) {
        QToolButton* b = strip->button(i);
        QFont bold = b->font();
        bold.setBold(true);
        // Each button must fit its caption in bold plus a 14-pixel margin, because the chosen
        // tab's caption is drawn bold.
        EXPECT_GE(b->width(), QFontMetrics(bold).horizontalAdvance(b->text()) + 14) << b->text().toStdString();
    }

    // Accepting premium stores premiumakcept=1 and hides the premium mark.
    page->ustawione->click();
    EXPECT_FALSE(page->premium->isVisible());
    EXPECT_EQ(column(id, QStringLiteral("premiumakcept")).toInt(), 1);
}

TEST_F(StudentCardPageTest, SettledAccountAndTheOperatorCode)
{
    const qint64 id = someStudent(QStringLiteral("status=0"));
    open();
    go(id);
    EXPECT_TRUE(page->LMDButton1->isEnabled());
    // Settling writes rozliczone=1, shows the mark and disables LMDButton1 and the settle button
    // itself.
    page->kontoRozliczone->click();
    EXPECT_EQ(column(id, QStringLiteral("rozliczone")).toInt(), 1);
    EXPECT_TRUE(page->rozliczoneMark->isVisible());
    EXPECT_FALSE(page->LMDButton1->isEnabled());
    EXPECT_FALSE(page->kontoRozliczone->isEnabled());
    screenshot(window.get(), QStringLiteral("str_stan_rozliczone"));

    // A wrong code opens nothing; the card's code shows "Odblokuj".
    QString typed = QStringLiteral("1234");
    // The lambda captures typed by reference, so each double-click uses whatever code typed holds
    // at that moment; it accepts only when the dialog's OK button is enabled for that code.
    dialogAnswer = [&typed](QDialog& d) {
        auto* code = qobject_cast<Tfrmkod*>(&d);
        code->kod->setText(typed);
        return code->ok->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // Double-clicking the settled mark asks for the operator code.
    QTest::mouseDClick(page->rozliczoneMark, Qt::LeftButton);
    EXPECT_FALSE(page->odblokuj->isVisible());
    typed = QStringLiteral("4321");
    QTest::mouseDClick(page->rozliczoneMark, Qt::LeftButton);
    EXPECT_TRUE(page->odblokuj->isVisible());
    // Unlocking clears rozliczone and hides the mark again.
    page->odblokuj->click();
    EXPECT_EQ(column(id, QStringLiteral("rozliczone")).toInt(), 0);
    EXPECT_FALSE(page->rozliczoneMark->isVisible());
    // It stays for the next student until toggled again.
    student->next();
    EXPECT_TRUE(page->odblokuj->isVisible());
}

TEST_F(StudentCardPageTest, FinancialArchiveAndStatusLines)
{
    const qint64 id = someStudent(QStringLiteral("status=0"));
    const qint64 graduate = someStudent(QStringLiteral("status=2"));
    // Gives the neighbour status 9, a code outside the known statuses.
    db().exec(QStringLiteral("update studenci set status=9 where ID=:id"), {{QStringLiteral("id"), id + 1}});
    open();
    go(graduate);
    // A status=2 student gets this status line, and the averages panel is hidden.
    EXPECT_EQ(page->status->text(), QStringLiteral("Urlop dziekański"));
    EXPECT_FALSE(page->averagePanel->isVisible());
    go(id + 1); // an unknown status shows nothing rather than the previous student's
    EXPECT_EQ(page->status->text(), QString());
    go(id);
    // The first click moves the student into the financial archive and shows the archive line in
    // 12-point type; the second click below clears it.
    page->zaleglosci->click();
    EXPECT_EQ(page->status->text(), QStringLiteral("Archiwum finansowe do 14 styczeń 2027"));
    EXPECT_EQ(page->status->font().pointSize(), 12);
    screenshot(window.get(), QStringLiteral("str_stan_archiwum"));
    page->Rzpagecontrol1->setCurrentIndex(6);
    // The move is recorded as the student's most recent event.
    EXPECT_EQ(studentEvents(db(), id).value(0).zdarzenie, QStringLiteral("Student przeniesiony do archiwum finansowego"));
    page->zaleglosci->click();
    EXPECT_EQ(page->status->text(), QString());
}

TEST_F(StudentCardPageTest, AccountsOfTheCard)
{
    const qint64 noAlbum = someStudent(QStringLiteral("status=0"));
    const qint64 id = noAlbum + 1;
    // Without an album number the card has no deposit account, and generating a new one is
    // disabled.
    db().exec(QStringLiteral("update studenci set NumerAlbumu='' where ID=:id"), {{QStringLiteral("id"), noAlbum}});
    // Kind 7 matches no combo entry, so the combo shows no selection.
    db().exec(QStringLiteral("update studenci set rodzajKonta=7 where ID=:id"), {{QStringLiteral("id"), id}});
    open();
    go(noAlbum);
    EXPECT_EQ(page->kontoWplaty->text(), QStringLiteral("<Brak>"));
    EXPECT_FALSE(page->generujNowe->isEnabled());
    screenshot(window.get(), QStringLiteral("str_stan_bez_konta"));

    // An unknown kind: the refresh ends, the account stays empty.
    go(id);
    EXPECT_EQ(page->kontoWplaty->text(), QStringLiteral("<Brak>"));
    EXPECT_EQ(page->rodzajKonta->currentIndex(), -1);
    page->rodzajKonta->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a
    // user's choice.
    Q_EMIT page->rodzajKonta->activated(2);
    EXPECT_TRUE(page->kontoWplaty->text().startsWith(QStringLiteral("PL")));
    EXPECT_TRUE(page->kontoWplaty->text().contains(QStringLiteral("1090 1014 0003")));
    const QString kind2 = page->kontoWplaty->text();
    // Kind B is not configured: the old number stays, with a message.
    Q_EMIT page->rodzajKonta->activated(4);
    EXPECT_EQ(page->kontoWplaty->text(), kind2);
    EXPECT_EQ(page->rodzajKonta->currentIndex(), 2);
    EXPECT_EQ(messages.size(), 1);
    // Generating again produces a different number.
    page->generujNowe->click();
    EXPECT_NE(page->kontoWplaty->text(), kind2);

    // The dialog validates as the text changes: one wrong digit is rejected, spaces are allowed,
    // and an empty field shows no verdict; the accepted number without spaces is shown on the card
    // grouped as 2 digits and then groups of 4.
    dialogAnswer = [](QDialog& d) {
        auto* account = qobject_cast<TfrmNumerKonta*>(&d);
        EXPECT_EQ(account->windowTitle(), QStringLiteral("Numer konta bankowego"));
        account->konto->setText(QStringLiteral("61109010140000071219812875"));
        EXPECT_EQ(account->sprawdzenie->text(), QStringLiteral("Numer konta NIE JEST poprawny"));
        account->konto->setText(QStringLiteral("6110 9010 1400 0007 1219 8128 74"));
        EXPECT_EQ(account->sprawdzenie->text(), QStringLiteral("Numer konta poprawny"));
        account->konto->clear();
        EXPECT_EQ(account->sprawdzenie->text(), QString());
        account->konto->setText(QStringLiteral("61109010140000071219812874"));
        return int(QDialog::Accepted);
    };
    page->zmienKonto->click();
    EXPECT_EQ(page->kontoWyplaty->text(), QStringLiteral("61 1090 1014 0000 0712 1981 2874"));
}

TEST_F(StudentCardPageTest, MemosAreStoredForTheirOwnStudent)
{
    const qint64 id = someStudent(QStringLiteral("status=0"));
    open();
    go(id);
    page->Rzpagecontrol1->setCurrentIndex(7);
    page->inne->uwagi->setFocus();
    // The memo is typed into tab 7 for the current student.
    typePolish(page->inne->uwagi, QStringLiteral("Płaci w ratach"));
    student->next(); // the edit belongs to the student it was typed for
    EXPECT_EQ(column(id, QStringLiteral("UwagiSolvarenta")).toString(), QStringLiteral("Płaci w ratach"));
    EXPECT_EQ(page->inne->uwagi->toPlainText(), QString());

    // The services tick, with a person already there: asked, and written to the history.
    db().exec(QStringLiteral("update studenci set ktoDodatkoweUwagi='Ewa Nowak', isDodatkoweUwagi=1 where ID=:id"), {{QStringLiteral("id"), id}});
    go(id);
    page->Rzpagecontrol1->setCurrentIndex(12);
    EXPECT_EQ(page->uslugi->ktoWpisal->text(), QStringLiteral("Ewa Nowak"));
    // Answering No clears the tick but keeps the recorded person.
    answer = QMessageBox::No;
    // Clicking at x=6 hits the check box indicator rather than its caption.
    QTest::mouseClick(page->uslugi->wykazane, Qt::LeftButton, {}, QPoint(6, page->uslugi->wykazane->height() / 2));
    EXPECT_EQ(column(id, QStringLiteral("isDodatkoweUwagi")).toInt(), 0);
    EXPECT_EQ(column(id, QStringLiteral("ktoDodatkoweUwagi")).toString(), QStringLiteral("Ewa Nowak"));
    answer = QMessageBox::Yes;
    // Answering Yes writes the logged-in user as the person.
    QTest::mouseClick(page->uslugi->wykazane, Qt::LeftButton, {}, QPoint(6, page->uslugi->wykazane->height() / 2));
    EXPECT_EQ(page->uslugi->ktoWpisal->text(), data->who()); // the logged-in user
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Student ma  przypisaną osobę")));
    screenshot(window.get(), QStringLiteral("str_stan_dodatkowe_uslugi"));

    // A query part appended to the e-mail address.
    db().exec(QStringLiteral("update studenci set \"E-mail\"='jan@example.pl?subject=x&attach=y' where ID=:id"), {{QStringLiteral("id"), id}});
    // Rereads the student so that the direct database change is shown.
    page->rereadStudent();
    QTest::mouseClick(page->email, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The opened mail link carries no query, so the appended parameters are not passed on.
    EXPECT_TRUE(opened[0].query().isEmpty());
}

TEST_F(StudentCardPageTest, StudentDeletedMeanwhileMovesTheCardToANeighbour)
{
    const qint64 id = someStudent(QStringLiteral("status=0"));
    open();
    go(id);
    // The delete runs on a separate connection, so the card's data module is not told about it.
    openAnother()->exec(QStringLiteral("delete from studenci where ID=:id"), {{QStringLiteral("id"), id}});
    // The click makes the card reread the student, which finds the record gone, moves to a
    // neighbour and reports it.
    page->zaleglosci->click();
    EXPECT_NE(student->id(), id);
    EXPECT_EQ(page->numerAlbumu->text(), column(student->id(), QStringLiteral("NumerAlbumu")).toString());
    EXPECT_TRUE(messages.contains(QStringLiteral("Student został usunięty przez innego użytkownika. Karta pokazuje sąsiedni rekord.")));
}

TEST_F(StudentCardPageTest, ReadOnlyUserChangesNothing)
{
    open(true);
    go(someStudent(QStringLiteral("status=0")));
    // For the read-only user every control that changes data is disabled, and the memo is
    // read-only.
    for (QWidget* w : std::initializer_list<QWidget*>{page->kontoRozliczone, page->zaleglosci, page->generujNowe, page->zmienKonto,
                                                     page->rodzajKonta, page->faktura, page->LMDButton1, page->LMDButton18,
                                                     page->uslugi->wykazane})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->inne->uwagi->isReadOnly());
    // Recalculation stays available.
    EXPECT_TRUE(page->przelicz->isEnabled());
}

TEST_F(StudentCardPageTest, TabsOfOtherSubsystemsComeThroughTheRegistry)
{
    int built = 0;
    // Registers a builder for tab 2 and a refresh callback that counts its calls.
    CardExtensions::registerTab(
        2, [](StudentCardPage&) { return new QLabel(QStringLiteral("lista obciążeń")); }, [&built](StudentCardPage&) { ++built; });
    open();
    go(someStudent(QStringLiteral("status=0")));
    EXPECT_EQ(qobject_cast<QLabel*>(page->Rzpagecontrol1->widget(2))->text(), QStringLiteral("lista obciążeń"));
    const int before = built;
    page->Rzpagecontrol1->setCurrentIndex(2);
    // Selecting the tab runs its refresh once.
    EXPECT_EQ(built, before + 1);
    student->next(); // the refresh builds the open tab's list once
    EXPECT_EQ(built, before + 2);
    // Empty functions unregister the tab so later tests see no leftover tab.
    CardExtensions::registerTab(2, {}, {});
}

TEST_F(StudentCardPageTest, MassChangeTab)
{
    open();
    MassChangeTab tab(*data);
    tab.resize(800, 500);
    tab.show();
    QCoreApplication::processEvents();
    // Five statuses are listed, the new status preselects index 3, and execute stays disabled
    // until something is ticked.
    ASSERT_EQ(tab.statusy->count(), 5);
    EXPECT_EQ(tab.nowyStatus->currentIndex(), 3);
    EXPECT_FALSE(tab.wykonaj->isEnabled());
    const int all = tab.list().rowCount();
    ASSERT_GT(all, 10);
    tab.list().setData(tab.list().index(0), Qt::Checked, Qt::CheckStateRole);
    tab.list().setData(tab.list().index(1), Qt::Checked, Qt::CheckStateRole);
    const qint64 first = tab.list().items()[0].id;
    // A filter that matches nothing hides every row; clearing it brings the rows back with their
    // ticks kept.
    typePolish(tab.wyszukaj, QStringLiteral("zzzz"));
    EXPECT_EQ(tab.list().rowCount(), 0);
    tab.wyszukaj->clear();
    EXPECT_EQ(tab.list().data(tab.list().index(0), Qt::CheckStateRole).toInt(), Qt::Checked);
    tab.lista->setCurrentIndex(tab.list().index(0));
    EXPECT_TRUE(tab.kierunek->text().contains(QStringLiteral(", ")));
    // Both clearing and the status change are chosen for the ticked students.
    tab.wyczysc->setChecked(true);
    tab.zmienStatus->setChecked(true);
    screenshot(&tab, QStringLiteral("masowe_zmiany"));
    tab.wykonaj->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Gotowe"));
    // The processed students leave the list; the first gets status code 3 from readStatuses and a
    // zero balance.
    EXPECT_EQ(tab.list().rowCount(), all - 2);
    EXPECT_EQ(column(first, QStringLiteral("status")).toInt(), readStatuses(db())[3].code);
    EXPECT_EQ(column(first, QStringLiteral("Saldo")).toInt(), 0);
}

TEST_F(StudentCardPageTest, AdvancedInterestSettingsAndRecalculation)
{
    const qint64 id = someStudent(QStringLiteral("status=0 and Saldo<0"));
    open();
    go(id);
    // With Saldo zeroed, a negative balance afterwards shows that the recalculation ran.
    db().exec(QStringLiteral("update studenci set Saldo=0 where ID=:id"), {{QStringLiteral("id"), id}});
    setAutomaticRecalculation(false);
    dialogAnswer = [](QDialog& d) {
        auto* options = qobject_cast<Tfrmodsetki*>(&d);
        EXPECT_EQ(options->windowTitle(), QStringLiteral("Zaawansowane"));
        options->rodzaj->setCurrentIndex(1);
        // The trailing letter makes the amount invalid, so accept is refused and the result stays
        // 0.
        options->czesne->setText(QStringLiteral("1 234,5x"));
        options->accept(); // refused: not an amount
        EXPECT_EQ(options->result(), 0);
        options->czesne->clear();
        // A comma decimal is accepted.
        typePolish(options->czesne, QStringLiteral("1234,50"));
        options->powod->setText(QStringLiteral("Rabat dla absolwenta"));
        options->accept();
        return options->result();
    };
    page->zaawansowaneClicked();
    // Interest kind 1 is stored with the logged-in user as the one who changed it.
    EXPECT_EQ(column(id, QStringLiteral("jakieodsetki")).toInt(), 1);
    EXPECT_EQ(column(id, QStringLiteral("ktozmienil")).toString(), data->who());
    EXPECT_EQ(page->rodzajOdsetek->text(), QStringLiteral("Odsetki ustawowe"));
    // "Przelicz saldo i odsetki" ran although automatic recalculation is off, and left it off.
    EXPECT_LT(column(id, QStringLiteral("Saldo")).toLongLong(), 0);
    EXPECT_FALSE(automaticRecalculation());
    EXPECT_FALSE(page->automatycznie->isChecked());
}

TEST_F(StudentCardPageTest, RecalculateBalancesOnTheReportsPage)
{
    open();
    RecalculateBalancesButton button(*data, window.get());
    // Clearing DataSalda for every student makes any recalculated student visible by a non-null
    // date.
    db().exec(QStringLiteral("update studenci set DataSalda=null"));
    setAutomaticRecalculation(false);
    button.click(); // nothing without automatic recalculation
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where DataSalda is not null")).toInt(), 0);
    setAutomaticRecalculation(true);
    button.click();
    EXPECT_EQ(button.text(), QStringLiteral("Przelicz salda"));
    // One recalculation covers exactly the students with status 0.
    EXPECT_EQ(button.lastCount(), db().scalar(QStringLiteral("select count(*) from studenci where status=0")).toInt());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci where DataSalda is not null")).toInt(), button.lastCount());
    EXPECT_EQ(window->property("tag").toInt(), 0);
}

TEST_F(StudentCardPageTest, ScholarshipOnlyViewOfTheCard)
{
    logInAs("stypendia");
    int built = 0;
    // Counts refreshes of tab 3 without building the tab.
    CardExtensions::registerTab(3, {}, [&built](StudentCardPage&) { ++built; });
    // Here the window creates the card itself as page 0, instead of open() placing it.
    registerStudentCardPage();
    window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
    window->afterCreate();
    auto* card = qobject_cast<StudentCardPage*>(window->strony->widget(0));
    ASSERT_NE(card, nullptr);
    window->show();
    go(someStudent(QStringLiteral("status=0")));
    window->selectPage(0);
    card->refreshState();
    // This user's card opens on tab 11, and only tabs 3 and 11 are shown.
    EXPECT_EQ(card->Rzpagecontrol1->currentIndex(), 11);
    CardTabStrip* strip = card->findChild<CardTabStrip*>();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(strip->button(i)->isVisible(), i == 3 || i == 11) << i;
    // Balance, accounts, photo, navigator and account actions are hidden; only the name stays.
    for (QWidget* w : std::initializer_list<QWidget*>{card->saldo, card->kontoWplaty, card->generujNowe, card->zaleglosci,
                                                     card->kontoRozliczone, card->photo, card->navigator, card->LMDButton1})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(card->nazwa->isVisible());
    card->Rzpagecontrol1->setCurrentIndex(3);
    EXPECT_EQ(built, 0); // this view builds no account lists
    screenshot(window.get(), QStringLiteral("str_stan_tylko_stypendia"));
    CardExtensions::registerTab(3, {}, {});
}

TEST_F(StudentCardPageTest, GoToStudentFromAnotherList)
{
    open();
    const qint64 id = someStudent(QStringLiteral("status=2"));
    window->selectPage(1);
    // From page 1 the hook switches the window to the card, opens tab 3 and locates the student.
    EXPECT_TRUE(RegisterHooks::goToStudent(window->strony->widget(1), *data, id, 3));
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_EQ(page->Rzpagecontrol1->currentIndex(), 3);
    EXPECT_EQ(student->id(), id);
    // An unknown id returns false and leaves the current student unchanged.
    EXPECT_FALSE(RegisterHooks::goToStudent(window->strony->widget(1), *data, 999999));
    EXPECT_EQ(student->id(), id);
    // Finds the neighbour by its album number.
    EXPECT_TRUE(RegisterHooks::goToAlbum(window.get(), *data, column(id + 1, QStringLiteral("NumerAlbumu")).toString()));
    EXPECT_EQ(student->id(), id + 1);
}
}
