/*
 * Drives the student register's windows as a user would: the search page, the pick-a-student
 * dialog, the payers page with its party form, the payer chooser for a payment, and the record
 * navigator, each over the register fixture's students. RegisterWindowsTest collects message texts
 * instead of showing boxes, and turns opening a card into a recorded tab index in cardTabs, so
 * tests can check which card tab opened and how often. Modal dialogs are answered by queuing a
 * zero-delay timer that runs inside the dialog's event loop. PayerChooserTest adds two parties and
 * a payment whose payer no longer exists. The last test searches its own demo database.
 */
#include "core/data/currency.h"
#include "core/data/schema.h"
#include "core/demo/demo_data.h"
#include "core/register/payers.h"
#include "core/register/register_fixture.h"
#include "gui/register/find_student_dialog.h"
#include "gui/register/payer_chooser.h"
#include "gui/register/payer_form.h"
#include "gui/register/payer_list_panel.h"
#include "gui/register/payers_page.h"
#include "gui/register/register_pages.h"
#include "gui/register/search_page.h"
#include "gui/register/student_navigator.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Clicks first so the cell becomes current, then double-clicks at the same point, the centre of
// the cell. The cell has to be visible for its rectangle to be non-empty.
void doubleClick(QTableView* view, int row, int column)
{
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

class RegisterWindowsTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Every kind of message is answered with Ok, and only its text is kept.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        // The card is not built. Each request to show it appends the tab index, so {0, 0} means
        // two openings on tab 0.
        RegisterHooks::setShowCard([this](QWidget*, int tab) { cardTabs << tab; });
        // The rights hook starts empty. One test installs its own.
        RegisterHooks::setHasRight({});
    }
    void TearDown() override
    {
        Messages::setHook({});
        RegisterHooks::setShowCard({});
        RegisterHooks::setHasRight({});
        RegisterTest::TearDown();
    }
    // Answers the next modal dialog once it is up.
    template <typename Dialog>
    void answerNext(std::function<void(Dialog*)> answer)
    {
        // A zero timer fires once control reaches an event loop, which is the one the next modal
        // dialog runs. So answerNext must come before the click that opens the dialog. An ASSERT
        // failure here leaves only the lambda.
        QTimer::singleShot(0, [answer] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(d);
        });
    }
    QStringList messages;
    QList<int> cardTabs;
};

TEST_F(RegisterWindowsTest, SearchPageSearchesAsTheUserTypes)
{
    StudentSearchPage page(*data);
    page.resize(1000, 420);
    page.show();
    typePolish(page.edit2, QStringLiteral("Ż"));
    EXPECT_FALSE(data->dataset(QStringLiteral("szukaj_s"))->isOpen()); // one letter runs nothing
    typePolish(page.edit2, QStringLiteral("a"));
    // Two letters start the search: "Ża" finds two students.
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 2);
    EXPECT_TRUE(page.hint->isHidden());
    EXPECT_EQ(page.DBGrid10->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Imię"));
    // The third column holds the balance, formatted for the student's locale. The first student
    // found owes 125.
    EXPECT_EQ(page.DBGrid10->model()->index(0, 2).data().toString(), CurrFormatFromLCID(1045, Money::fromWhole(-125)));
    screenshot(&page, QStringLiteral("str_find"));

    page.edit2->clear();
    typePolish(page.edit2, QStringLiteral("Kowal"));
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 0);
    // The hint shows only while the search finds nothing.
    EXPECT_TRUE(page.hint->isVisible());
    page.CheckBox4->setChecked(false); // status 3 shown, 999 never
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 1);
    EXPECT_TRUE(page.hint->isHidden());
    screenshot(&page, QStringLiteral("str_find_all_statuses"));

    // The apostrophe never reaches the field; the part before it finds the student.
    page.edit2->clear();
    typePolish(page.edit2, QStringLiteral("Dell'"));
    // The apostrophe is dropped as it is typed, so the search runs on "Dell".
    EXPECT_EQ(page.edit2->text(), QStringLiteral("Dell"));
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 1);
    QTest::keyClick(page.edit2, Qt::Key_Return);
    // Enter in the field opens the card on the student found, here ID 5, on tab 0.
    EXPECT_EQ(current->id(), 5);
    EXPECT_EQ(cardTabs, (QList<int>{0}));
}

TEST_F(RegisterWindowsTest, SearchResultsStartAtTheNamesAndTakeTheArrowKeys)
{
    StudentSearchPage page(*data);
    page.resize(700, 420);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.edit2->setFocus();
    typePolish(page.edit2, QStringLiteral("001"));
    // "001" matches three students, which is enough rows to scroll sideways and to move with the
    // arrow keys.
    ASSERT_EQ(page.DBGrid10->model()->rowCount(), 3);
    QCoreApplication::processEvents();
    const int gridTop = page.DBGrid10->y();
    for (int c = 0; c < page.DBGrid10->model()->columnCount(); ++c)
        if (page.DBGrid10->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Adres")) {
            EXPECT_GE(page.DBGrid10->columnWidth(c), 250);
        }

    // Scrolled sideways to the addresses, the next search starts at the names again.
    QScrollBar* sideways = page.DBGrid10->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    typePolish(page.edit2, QStringLiteral("2"));
    // The next keystroke searches again and puts the scroll bar back at 0.
    EXPECT_EQ(sideways->value(), 0);

    // Type, arrow down into the results, Enter opens the card.
    QTest::keyClick(page.edit2, Qt::Key_Down);
    EXPECT_TRUE(page.DBGrid10->hasFocus());
    EXPECT_EQ(page.DBGrid10->currentIndex().row(), 0);
    QTest::keyClick(page.DBGrid10, Qt::Key_Down);
    const QString album = page.DBGrid10->model()->index(1, 4).data().toString();
    QTest::keyClick(page.DBGrid10, Qt::Key_Return);
    EXPECT_EQ(cardTabs, (QList<int>{0}));
    EXPECT_EQ(data->dataset(QStringLiteral("ds_studenci"))->value(QStringLiteral("NumerAlbumu")).toString(), album);
    // The first Up goes to row 0, the second leaves the grid for the search field.
    QTest::keyClick(page.DBGrid10, Qt::Key_Up);
    QTest::keyClick(page.DBGrid10, Qt::Key_Up);
    EXPECT_TRUE(page.edit2->hasFocus());

    // "Nie znalazłeś..." has its own place: the grid stays where it was.
    typePolish(page.edit2, QStringLiteral("Qx")); // back by arrow, the text selected: typing replaces it
    EXPECT_TRUE(page.hint->isVisible());
    QCoreApplication::processEvents();
    // The hint has its own place, so showing it does not move the grid.
    EXPECT_EQ(page.DBGrid10->y(), gridTop);
    screenshot(&page, QStringLiteral("str_find_nothing_found"));
}

TEST_F(RegisterWindowsTest, SearchPageJumpsAndListsPremiumChanges)
{
    // Student 9 is marked as having a premium change not yet accepted, which makes them the one
    // row the premium filter lists.
    db().exec(QStringLiteral("update studenci set premium=1, premiumset=1, premiumakcept=0 where ID=9"));
    StudentSearchPage page(*data);
    page.show();
    typePolish(page.edit2, QStringLiteral("12345S"));
    // A whole number with the trailing S jumps straight to its student, ID 1, and opens the card
    // without listing.
    EXPECT_EQ(current->id(), 1);
    EXPECT_EQ(cardTabs, (QList<int>{0}));
    current->locate(3);
    page.edit2->setText(QStringLiteral("4242S")); // no such number: the card opens on the same student
    EXPECT_EQ(current->id(), 3);
    EXPECT_EQ(cardTabs, (QList<int>{0, 0}));
    // Checking premium lists the pending premium changes; unchecking leaves the list until the
    // next search.
    page.premium->setChecked(true);
    ASSERT_EQ(page.DBGrid10->model()->rowCount(), 1);
    EXPECT_EQ(page.DBGrid10->model()->index(0, 1).data().toString(), QStringLiteral("Prosty"));
    page.premium->setChecked(false); // changes nothing until the next search
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 1);
}

TEST_F(RegisterWindowsTest, ScholarshipOnlyUserSeesActiveStudentsAndOpensDecisions)
{
    // Only the scholarships right is granted. The status checkbox is hidden, and unchecking it
    // still does not bring in students outside the active ones.
    RegisterHooks::setHasRight([](const QString& right) { return right == scholarshipsOnlyRight; });
    StudentSearchPage page(*data);
    page.resize(1000, 420);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.CheckBox4->isHidden());
    page.CheckBox4->setChecked(false);
    typePolish(page.edit2, QStringLiteral("Kowal"));
    EXPECT_EQ(page.DBGrid10->model()->rowCount(), 0);
    page.edit2->setText(QStringLiteral("Zaj"));
    doubleClick(page.DBGrid10, 0, 1);
    EXPECT_EQ(current->id(), 3);
    // For this user, opening a student goes to card tab 11 instead of tab 0.
    EXPECT_EQ(cardTabs, (QList<int>{11}));
}

TEST_F(RegisterWindowsTest, PickAStudentDialog)
{
    Twyszukaj dialog(*data);
    dialog.prepare();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.criterion->currentText(), QStringLiteral("Nazwisko"));
    // Before any typing, the grid lists all seven active students.
    EXPECT_EQ(dialog.grid->model()->rowCount(), 7); // every active student
    EXPECT_EQ(QApplication::focusWidget(), dialog.edit);
    EXPECT_EQ(dialog.edit->palette().color(QPalette::Base), QColor(225, 255, 196)); // light green while focused
    typePolish(dialog.edit, QStringLiteral("ż"));
    EXPECT_EQ(dialog.grid->model()->rowCount(), 2);
    screenshot(&dialog, QStringLiteral("Twyszukaj"));
    dialog.criterion->setCurrentIndex(1);
    dialog.edit->setText(QStringLiteral("0012"));
    ASSERT_EQ(dialog.grid->model()->rowCount(), 1);
    // The sixth QLineEdit child, in findChildren order, shows the selected student's registered
    // town.
    auto* city = dialog.findChildren<QLineEdit*>().at(5); // registered town
    EXPECT_EQ(city->text(), QStringLiteral("Łódź"));
    doubleClick(dialog.grid, 0, 2);
    // The double-click accepts the dialog with the chosen student, ID 4.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenId(), 4);
    // Reused: the next use starts from an empty field.
    dialog.prepare();
    EXPECT_TRUE(dialog.edit->text().isEmpty());
}

TEST_F(RegisterWindowsTest, PayersPageAddsChangesAndRefusesToDeleteAPartyInUse)
{
    PayersPage page(*data);
    page.resize(900, 400);
    page.show();
    PayerListPanel& panel = *page.panel;
    // With no payers yet, there is no row to change.
    EXPECT_FALSE(panel.zmien->isEnabled());
    answerNext<Tfrmplatnik>([](Tfrmplatnik* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Płatnik"));
        // The name has quotes and a percent sign, and later appears inside the refusal message
        // exactly as entered.
        f->nazwa->setText(QStringLiteral("Zakład \"Łąka\" 100% Sp. z o.o."));
        f->kod->setText(QStringLiteral("30-001"));
        f->miasto->setText(QStringLiteral("Kraków"));
        f->accept();
    });
    panel.dodaj->click();
    ASSERT_EQ(panel.list().rowCount(), 1);
    const qint64 id = panel.currentId();
    EXPECT_TRUE(panel.usun->isEnabled());
    answerNext<Tfrmplatnik>([](Tfrmplatnik* f) {
        EXPECT_EQ(f->kod->text(), QStringLiteral("30-001"));
        f->nip->setText(QStringLiteral("123-45-67-890"));
        f->reject(); // Anuluj keeps the row as it was
    });
    panel.zmien->click();
    // Rejecting the form leaves the stored tax number empty, as it was.
    EXPECT_EQ(PayerRegister(db()).get(id)->nip, QString());
    screenshot(&page, QStringLiteral("str_platnicy"));

    // While student 1 points at the party, deletion is refused with one message that names it, and
    // the party stays.
    db().exec(QStringLiteral("update studenci set idplatnika=:p where ID=1"), {{QStringLiteral("p"), id}});
    panel.usun->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Nie można usunąć płatnika \"Zakład \"Łąka\" 100% Sp. z o.o.\"")));
    EXPECT_TRUE(PayerRegister(db()).get(id).has_value());
    db().exec(QStringLiteral("update studenci set idplatnika=0"));
    panel.usun->click();
    EXPECT_FALSE(PayerRegister(db()).get(id).has_value());
    EXPECT_EQ(panel.list().rowCount(), 0);
    // After the last row is deleted, nothing is selected, so the delete button goes disabled.
    EXPECT_FALSE(panel.usun->isEnabled());
}

TEST_F(RegisterWindowsTest, APartyWithoutANameIsRefused)
{
    PayersPage page(*data);
    page.show();
    answerNext<Tfrmplatnik>([this](Tfrmplatnik* f) {
        // Enter on an empty name shows one message and keeps the form open. A name of spaces alone
        // is refused the same way.
        QTest::keyClick(f->nazwa, Qt::Key_Return); // "Dodaj..." then Enter at once
        EXPECT_EQ(messages, QStringList{QStringLiteral("Podaj nazwę płatnika.")});
        EXPECT_TRUE(f->isVisible());
        typePolish(f->nazwa, QStringLiteral("   "));
        QTest::keyClick(f->nazwa, Qt::Key_Return);
        EXPECT_EQ(messages.size(), 2);
        // Ctrl+A selects the spaces, so the typed name replaces them.
        QTest::keyClick(f->nazwa, Qt::Key_A, Qt::ControlModifier);
        typePolish(f->nazwa, QStringLiteral("Spółdzielnia Łąka"));
        QTest::keyClick(f->nazwa, Qt::Key_Return);
    });
    page.panel->dodaj->click();
    ASSERT_EQ(page.panel->list().rowCount(), 1);
    EXPECT_EQ(page.panel->list().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Spółdzielnia Łąka"));
}

class PayerChooserTest : public RegisterWindowsTest {
protected:
    void SetUp() override
    {
        RegisterWindowsTest::SetUp();
        PayerRegister r(db());
        firma = r.add({QStringLiteral("Alfa S.A."), QStringLiteral("ul. Prosta 1"), QStringLiteral("00-001"), QStringLiteral("Warszawa"),
                       QStringLiteral("111")});
        bank = r.add({QStringLiteral("Bank Łódzki"), QStringLiteral("ul. Piotrkowska 5"), QStringLiteral("90-001"), QStringLiteral("Łódź"),
                      QString()});
        // Both party datasets are opened before the dialogs that read them are built.
        for (const char* name : {"ds_platnicy", "ds_platnicy2"})
            data->dataset(QString::fromLatin1(name))->open();
        // A payment whose payer was deleted behind the program's back, empty labels,
        // and a recipient that exists; its invoice keeps the old party texts.
        db().exec(QStringLiteral("insert into wplaty (IDW, IDStudenta, Kwota, idplatnika, idodbiorcy) values (1, 1, 10000, 999, :o)"),
                  {{QStringLiteral("o"), bank}});
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, Student, Platnik, Odbiorca) values (1, 7, 'Jan Żak', 'Stary', 'Bank')"));
    }
    qint64 firma = 0, bank = 0;
};

TEST_F(PayerChooserTest, OpensOnWhatThePaymentNames)
{
    // Payer 999 is not in the register, so the chooser falls back to the student. The recipient
    // stays the bank party.
    Twplatnika chooser(*data, 1, false);
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Wybierz płatnika"));
    EXPECT_EQ(chooser.pages->currentIndex(), 0);
    EXPECT_TRUE(chooser.payerStudent->isChecked()); // the party 999 is gone
    EXPECT_TRUE(chooser.recipientOther->isChecked());
    EXPECT_EQ(chooser.recipients->currentId(), bank);
    EXPECT_EQ(chooser.payerRole->currentText(), QStringLiteral("Płatnik"));
    EXPECT_EQ(chooser.recipientRole->currentText(), QStringLiteral("Odbiorca"));
    EXPECT_TRUE(chooser.payers->studentLink->isHidden());
    // While the student is the payer, the party grid and its search are disabled, and so are the
    // change and delete buttons.
    EXPECT_FALSE(chooser.payers->grid->isEnabled());
    EXPECT_FALSE(chooser.payers->wyszukaj->isEnabled());
    // Nothing acts on a row the user cannot see chosen.
    EXPECT_FALSE(chooser.payers->zmien->isEnabled());
    EXPECT_FALSE(chooser.payers->usun->isEnabled());

    chooser.payerOther->setChecked(true);
    EXPECT_TRUE(chooser.payers->studentLink->isVisible());
    EXPECT_TRUE(chooser.payers->grid->isEnabled());
    EXPECT_TRUE(chooser.payers->usun->isEnabled());
    // The search ignores case: "bank ł" finds "Bank Łódzki".
    typePolish(chooser.payers->wyszukaj, QStringLiteral("bank ł"));
    EXPECT_EQ(chooser.payers->currentId(), bank);
    screenshot(&chooser, QStringLiteral("Twplatnika"));

    // The student joins the register; the recipients' cursor sees it too.
    chooser.payers->studentLink->linkActivated(QStringLiteral("student"));
    EXPECT_EQ(chooser.payers->list().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Jan Żak"));
    // The student added as a party makes three rows in the recipients' list, and the recipient
    // stays on the bank.
    EXPECT_EQ(chooser.recipients->list().rowCount(), 3);
    EXPECT_EQ(chooser.recipients->currentId(), bank);
}

TEST_F(PayerChooserTest, ConfirmStoresTheChoiceAndForgetsTheDocumentTexts)
{
    {
        // Scoped so this chooser is destroyed before the parties are read back from the database.
        Twplatnika chooser(*data, 1, true);
        chooser.payerOther->setChecked(true);
        chooser.payers->locate(firma);
        chooser.payerRole->setCurrentIndex(2);
        chooser.confirm();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_FALSE(chooser.payerFieldCleared());
    }
    PaymentParties p = loadPaymentParties(db(), 1);
    EXPECT_EQ(p.idplatnika, firma);
    EXPECT_EQ(p.idodbiorcy, bank);
    // Role index 2 is stored as tytulPlatnik 2, and the reopened chooser shows it as "Nabywca".
    // The recipient's role is stored as 1.
    EXPECT_EQ(p.tytulPlatnik, 2);
    EXPECT_EQ(p.tytulOdbiorca, 1);

    Twplatnika chooser(*data, 1, false);
    EXPECT_TRUE(chooser.payerOther->isChecked());
    EXPECT_EQ(chooser.payerRole->currentText(), QStringLiteral("Nabywca"));
    chooser.payerStudent->setChecked(true);
    chooser.recipientStudent->setChecked(true);
    // Choosing the student on both sides stores 0 for both parties and empties the invoice's party
    // texts.
    chooser.confirm();
    EXPECT_TRUE(chooser.payerFieldCleared());
    p = loadPaymentParties(db(), 1);
    EXPECT_EQ(p.idplatnika, 0);
    EXPECT_EQ(p.idodbiorcy, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select Student || Platnik || Odbiorca from faktury where IDWplaty=1")).toString(), QString());
}

TEST_F(RegisterWindowsTest, RecordNavigationButtons)
{
    StudentNavigator nav(*current);
    // At the first student there is nowhere back to go. At the last one, ID 9, there is nowhere
    // forward to go.
    EXPECT_FALSE(nav.prior->isEnabled());
    nav.last->click();
    EXPECT_EQ(current->id(), 9);
    EXPECT_FALSE(nav.next->isEnabled());
    nav.prior->click();
    EXPECT_EQ(current->id(), 8);
    EXPECT_TRUE(nav.next->isEnabled());

    // A failed move is shown and kept in errorLog.
    data->dataset(QStringLiteral("ds_studenci"))->close();
    data->adoc().exec(QStringLiteral("alter table studenci rename to studenci_gone"));
    nav.first->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 1);
}

// The page over the demo register, as a user first sees it.
TEST(RegisterOnDemoData, SearchPageShowsTheRegister)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/demo.db");
    {
        auto db = Database::openSqlite(file);
        migrateSchema(*db);
        DemoOptions options;
        options.students = 300;
        fillDemoData(*db, options);
    }
    registerRegister();
    TdaneDB data(Database::openSqlite(file, false));
    StudentSearchPage page(data);
    page.resize(1200, 480);
    page.show();
    typePolish(page.edit2, QStringLiteral("Ko"));
    // "Ko" matches more than five students in a 300-student register, and every row's second
    // column begins with it.
    ASSERT_GT(page.DBGrid10->model()->rowCount(), 5);
    for (int r = 0; r < page.DBGrid10->model()->rowCount(); ++r)
        EXPECT_TRUE(page.DBGrid10->model()->index(r, 1).data().toString().startsWith(QStringLiteral("Ko")));
    screenshot(&page, QStringLiteral("str_find_demo"));
    page.edit2->clear();
    typePolish(page.edit2, QStringLiteral("101"));
    // A number typed into the field matches on the album number, which the fifth column shows.
    EXPECT_EQ(page.DBGrid10->model()->index(0, 4).data().toString().left(3), QStringLiteral("101"));
}

} // namespace
