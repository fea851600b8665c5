// The card as the client builds it (every subsystem's tabs and menu entries,
// a user logged in through the login), worked as a clerk works it.
#include "core/data/data_module.h"
#include "core/ledger/ledger_registration.h"
#include "core/ledger/payments.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "gui/invoicing/invoice_print_menu.h"
#include "gui/ledger/additional_data_page.h"
#include "gui/ledger/change_payment_dialog.h"
#include "gui/ledger/charge_card_tabs.h"
#include "gui/ledger/charge_list_panel.h"
#include "gui/ledger/months_pages.h"
#include "gui/ledger/new_payment_dialog.h"
#include "gui/ledger/payment_pages.h"
#include "gui/ledger/payments_tab.h"
#include "gui/invoicing/payment_date_dialog.h"
#include "gui/main/diagnostics_page.h"
#include "gui/main/main_window_fixture.h"
#include "gui/register/card_extensions.h"
#include "gui/register/register_pages.h"
#include "gui/register/student_card_page.h"
#include "gui/statements/register_pages.h"
#include "gui/statements/statement_registration.h"
#include "gui/widgets/date_edit.h"
#include "core/statements/statement_register_models.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

namespace {
// Answers, in order, the modal dialogs that what the test runs opens; an
// unexpected one is cancelled and fails the test.
class DialogAnswers : public QObject {
public:
    // Every 20 ms the timer looks for the active modal widget. A dialog it has not seen before
    // takes the next queued answer. The same dialog seen again only counts polls. Because the
    // action that opens a dialog blocks in that dialog's own event loop, the answers have to be
    // queued with then() before the action is triggered.
    DialogAnswers()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            // qobject_cast gives null when there is no modal widget or when it is not a QDialog,
            // so such polls do nothing.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // last_ is a QPointer, so it reads null once the answered dialog is destroyed, and a
            // later dialog at the same address is not mistaken for it.
            if (dialog == last_) {
                // Answered, yet still open (a refusal kept it): never hang.
                if (++waited_ > 100) {
                    ADD_FAILURE() << "dialog stayed open: " << dialog->windowTitle().toStdString();
                    dialog->reject();
                }
                return;
            }
            // A new dialog restarts the stay-open count.
            last_ = dialog;
            waited_ = 0;
            if (queue_.isEmpty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog->windowTitle().toStdString();
                dialog->reject();
                return;
            }
            // takeFirst removes the answer before calling it, so answers are used once each, in
            // the order then() queued them.
            queue_.takeFirst()(dialog);
        });
        timer_.start(20);
    }
    // Answers are kept first in, first out, one per expected dialog.
    void then(std::function<void(QDialog*)> answer) { queue_ << std::move(answer); }
    // True once every queued answer has been used; a test checks it to prove that each expected
    // dialog really opened.
    bool done() const { return queue_.isEmpty(); }

private:
    QTimer timer_;
    QPointer<QDialog> last_;
    int waited_ = 0;
    // Answers still waiting; the timer callback takes from the front.
    QList<std::function<void(QDialog*)>> queue_;
};

class CardLedgerTest : public SecurityTest {
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // Every message text is recorded and no box is shown. Questions get Yes and everything
        // else gets Ok, so confirmations go through and tests can check that nothing was said.
        Messages::setHook([this](Messages::Kind kind, const QString&, const QString& text) {
            messages << text;
            return kind == Messages::Kind::Question ? QMessageBox::Yes : QMessageBox::Ok;
        });
        // Two students with album numbers 4471 and 4472. start() opens the card on the first, as
        // the refresh test asserts.
        first = addStudent(QStringLiteral("4471"));
        second = addStudent(QStringLiteral("4472"));
        // All subsystems are registered before any test calls start(), which builds the window.
        registerRegister();
        registerRegisterPages();
        registerLedger();
        registerLedgerPages();
        registerChargeCardTabs();
        registerPaymentPages();
        registerInvoicePrinting();
        registerStatementWindows();
    }
    void TearDown() override
    {
        // The window goes before data, since it was built over *data.
        window.reset();
        data.reset();
        // The charge tabs register once per process; the payments' tabs go,
        // so that later cards of other tests are built as they expect.
        for (int tab : {0, 9})
            CardExtensions::registerTab(tab, {}, {});
        // Pages 9 and 10 are given factories that return null, so later windows get no page there.
        for (int page : {9, 10})
            registerMainPage(page, Tmain::pageObjectName(page), [](PageContext&) -> QWidget* { return nullptr; });
        // Clearing the hook stops later tests from writing into this fixture's messages list after
        // it is gone.
        Messages::setHook({});
        SecurityTest::TearDown();
    }
    // Inserts a student with the given album number and fixed defaults, and returns the generated
    // ID through the dialect's returning-key form.
    qint64 addStudent(const QString& album)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Nazwisko, Imie, NumerAlbumu, status, lcid, rozliczone, "
                                                                 "idplatnika, StudentNeedInv, jakieodsetki) values ('Żak', 'Jan', :a, 0, 1045, 0, 0, 0, 0)"),
                                                  QStringLiteral("ID")));
        q.bind(QStringLiteral("a"), album).exec();
        return q.insertedKey();
    }
    // Inserts an unpaid charge (Zaplacone 0, IDW 0) for a whole amount in złoty and returns its
    // IDObciazenia.
    qint64 addCharge(qint64 student, const QString& title, int zl, const QDate& due)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, "
                                                                 "Zaplacone, IDW, idtranszy, lcid) values (:s, :k, :z, :d, 1, 0, 0, 0, 1045)"),
                                                  QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), Money::fromWhole(zl)}, {QStringLiteral("z"), title}, {QStringLiteral("d"), due}})
            .exec();
        return q.insertedKey();
    }
    // Pays the one charge through TWplaty on the given database and returns the new payment's IDW.
    // Passing another connection lets a test place money as another client would.
    qint64 pay(Database& on, qint64 student, qint64 charge, const QDate& day, const QString& method = QStringLiteral("Przelew"))
    {
        NewPayment p;
        p.studentId = student;
        p.charges = {charge};
        p.date = day;
        p.sposob = method;
        return TWplaty(on, QStringLiteral("Kasa")).add(p).idw;
    }
    // The client of a user with every right, logged in through the login, on the card.
    void start()
    {
        addUser(QStringLiteral("ola"), QStringLiteral("tajne123"), everyRight());
        // The client runs on its own connection, so it sees only what the test has committed
        // through db().
        data = std::make_unique<TdaneDB>(openAnother());
        ScriptedLogin face;
        face.attempts = {{QStringLiteral("ola"), QStringLiteral("tajne123")}};
        // Zaloguj must return 1 with the scripted name and password for the user created just
        // above.
        ASSERT_EQ(data->security().Zaloguj(QStringLiteral("Solvarenta"), face), 1);
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        window->show();
        // Page 0 is selected and events are processed so the card is built before card() reads it.
        window->selectPage(0);
        QCoreApplication::processEvents();
        ASSERT_NE(card(), nullptr);
    }
    // Null when page 0 is not a StudentCardPage; the accessors below all go through it.
    StudentCardPage* card() const { return qobject_cast<StudentCardPage*>(window->strony->widget(0)); }
    PaymentsTab* payments() const { return card()->findChild<PaymentsTab*>(); }
    StudentMonthsTab* months() const { return card()->findChild<StudentMonthsTab*>(); }
    CurrentStudent& student() const { return card()->student(); }
    // The card's "Wpłaty" menu as it opens now.
    QAction* entry(const QString& caption) const
    {
        // aboutToShow is emitted by hand so the menu's handlers set each entry's enabled state for
        // the current selection, just as opening the menu would. Without this the states could be
        // stale.
        QMenu* menu = card()->LMDButton1->menu();
        Q_EMIT menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return nullptr;
    }
    // Matches on the start of the item text. It gives -1 when no item matches, which setCurrentRow
    // takes as no selection.
    int rowOf(const QString& title) const
    {
        for (int i = 0; i < payments()->list()->count(); ++i)
            if (payments()->list()->item(i)->text().startsWith(title))
                return i;
        return -1;
    }
    qint64 count(const QString& sql) { return db().scalar(sql).toLongLong(); }

    qint64 first = 0, second = 0;
    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    QStringList messages;
};
}

TEST_F(CardLedgerTest, WplatyMenuOffersWhatTheSelectedPaymentAllows)
{
    pay(db(), first, addCharge(first, QStringLiteral("Czesne za 10/2026"), 100, QDate(2026, 10, 15)), QDate(2026, 11, 5));
    // The compensation is a second payment for a different charge, made with the "Kompensata"
    // method.
    const qint64 compensation = pay(db(), first, addCharge(first, QStringLiteral("Legitymacja"), 50, QDate(2026, 10, 15)), QDate(2026, 11, 6),
                                    QStringLiteral("Kompensata"));
    start();
    DialogAnswers none;
    ASSERT_EQ(payments()->list()->count(), 2);

    const QStringList acting = {QStringLiteral("Zmień..."), QStringLiteral("Usuń"), QStringLiteral("Zmień płatnika..."),
                                QStringLiteral("Obciążenia we wpłacie..."), QStringLiteral("Wydrukuj fakturę lub notę"),
                                QStringLiteral("Podgląd faktury lub noty...")};
    // Each case sets a selection and lists whether each entry of acting is enabled. With nothing
    // selected, only "Dodaj..." works. On the compensation everything works except "Zmień..." and
    // "Usuń". On the ordinary payment everything works.
    const struct {
        const char* selected; // none: no payment selected
        QList<bool> enabled;  // per entry of `acting`
    } cases[] = {
        {nullptr, {false, false, false, false, false, false}},
        {"Legitymacja", {false, false, true, true, true, true}},
        {"Czesne za 10/2026", {true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // A null selected maps to row -1, which clears the selection.
        payments()->list()->setCurrentRow(c.selected ? rowOf(QString::fromUtf8(c.selected)) : -1);
        EXPECT_TRUE(entry(QStringLiteral("Dodaj..."))->isEnabled());
        for (int i = 0; i < acting.size(); ++i)
            EXPECT_EQ(entry(acting[i])->isEnabled(), c.enabled[i]) << (c.selected ? c.selected : "none") << " " << acting[i].toStdString();
    }

    // Reached anyway (a stale menu, a double-click), the compensation stays.
    payments()->list()->setCurrentRow(rowOf(QStringLiteral("Legitymacja")));
    // Called directly, past the disabled entries. The compensation must stay untouched and nothing
    // may be shown to the user.
    payments()->deleteSelected();
    payments()->changeSelected();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The compensation's payment row and its one invoice row both remain.
    EXPECT_EQ(count(QStringLiteral("select count(*) from wplaty where IDW=%1").arg(compensation)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where IDWplaty=%1").arg(compensation)), 1);
    QCoreApplication::processEvents();
    screenshot(window.get(), QStringLiteral("card-payments-compensation"));
}

TEST_F(CardLedgerTest, PaymentListAndMonthsFollowEveryRefreshOfTheCard)
{
    // A payment stored without the student's month rows (another program,
    // an older version): the card makes them when it shows the student.
    const qint64 old = addCharge(second, QStringLiteral("Czesne za 9/2026"), 100, QDate(2026, 9, 15));
    const qint64 idw = pay(db(), second, old, QDate(2026, 9, 20));
    // Deleting every month row leaves the second student's payment without the rows the card has
    // to rebuild on display.
    db().exec(QStringLiteral("delete from MiesiaceStudenci"));
    const qint64 open = addCharge(first, QStringLiteral("Czesne za 11/2026"), 100, QDate(2026, 11, 15));
    start();
    ASSERT_EQ(student().id(), first);
    // The first student has only an open charge, so the payment list starts empty.
    EXPECT_EQ(payments()->list()->count(), 0);

    ASSERT_TRUE(student().locate(second));
    EXPECT_EQ(months()->grid()->rowCount(), 1) << "the months show at the first display";
    ASSERT_EQ(payments()->list()->count(), 1);
    payments()->list()->setCurrentRow(0);
    const QString details = payments()->details()->text();
    for (const char* line : {"Płatnik: Jan Żak", "Odbiorca: Jan Żak", "[Wpłata własna]"})
        EXPECT_TRUE(details.contains(QString::fromUtf8(line))) << details.toStdString();
    // With jakieodsetki 0 the label reads "Odsetki umowne (karne)"; after the update to 1 it must
    // read "Odsetki ustawowe".
    EXPECT_TRUE(card()->rodzajOdsetek->isVisible());
    EXPECT_EQ(card()->rodzajOdsetek->text(), QStringLiteral("Odsetki umowne (karne)"));
    db().exec(QStringLiteral("insert into transze (nazwa, aktywna) values ('Stypendium rektora', 1)"));
    // The payment is linked to the new tranche, so its details must show the tranche's name in
    // brackets instead of "[Wpłata własna]".
    db().exec(QStringLiteral("update wplaty set idtranszy=(select max(idtranszy) from transze) where IDW=%1").arg(idw));
    db().exec(QStringLiteral("update studenci set jakieodsetki=1 where ID=%1").arg(second));
    student().refresh();
    EXPECT_EQ(payments()->selectedPayment(), idw) << "a refresh keeps the selection";
    EXPECT_TRUE(payments()->details()->text().contains(QStringLiteral("[Stypendium rektora]"))) << payments()->details()->text().toStdString();
    EXPECT_EQ(card()->rodzajOdsetek->text(), QStringLiteral("Odsetki ustawowe"));
    QCoreApplication::processEvents();
    screenshot(window.get(), QStringLiteral("card-payment-details"));

    // Money placed on the student elsewhere (the waiting room's "Przypisz"
    // reads the card's row again): the lists show it without moving away.
    ASSERT_TRUE(student().locate(first));
    auto other = openAnother();
    // The payment is written through a separate connection, so only the refresh below can bring it
    // into the card.
    pay(*other, first, open, QDate(2026, 12, 2));
    student().refresh();
    EXPECT_EQ(payments()->list()->count(), 1);
    // The one payment and one month row are the first student's. The card stayed on that student.
    EXPECT_EQ(months()->grid()->rowCount(), 1);
}

TEST_F(CardLedgerTest, EveryWritingActionOfTheCardRecordsTheUser)
{
    addCharge(first, QStringLiteral("Czesne za 11/2026"), 100, QDate(2026, 11, 15));
    addCharge(first, QStringLiteral("Legitymacja"), 22, QDate(2026, 11, 20));
    start();
    // The logged-in user's name; every history row written below must carry it.
    const QString user = data->security().NazwaUsera;
    ASSERT_FALSE(user.isEmpty());
    DialogAnswers answers;

    // "Dodaj...": the first charge, then the date and number as proposed.
    answers.then([](QDialog* d) {
        auto* dialog = qobject_cast<Tnowapl*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->chargeList()->item(0)->setSelected(true);
        dialog->okButton()->click();
    });
    answers.then([](QDialog* d) {
        ASSERT_NE(qobject_cast<Tfrmdata2*>(d), nullptr);
        qobject_cast<Tfrmdata2*>(d)->okButton()->click();
    });
    // trigger returns only after both dialogs have been answered and closed.
    entry(QStringLiteral("Dodaj..."))->trigger();
    ASSERT_EQ(payments()->list()->count(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select KtoWys from faktury")).toString(), user);

    // "Zmień..." confirmed as it stands.
    answers.then([](QDialog* d) {
        ASSERT_NE(qobject_cast<Tfrmzmienplatnosc*>(d), nullptr);
        qobject_cast<Tfrmzmienplatnosc*>(d)->okButton()->click();
    });
    payments()->list()->setCurrentRow(0);
    entry(QStringLiteral("Zmień..."))->trigger();

    // The student's months: closed and opened again.
    months()->grid()->selectRow(0);
    months()->closeButton()->click();
    months()->grid()->selectRow(0);
    months()->openButton()->click();

    // The charges: the other one deleted from "Obciążenia".
    auto* unpaid = qobject_cast<ChargeListPanel*>(card()->Rzpagecontrol1->widget(2));
    ASSERT_NE(unpaid, nullptr);
    card()->Rzpagecontrol1->setCurrentIndex(2);
    ASSERT_EQ(unpaid->list()->count(), 1);
    unpaid->list()->setCurrentRow(0);
    unpaid->deleteSelected(false);

    // The payment deleted, and the account moved into the financial archive.
    card()->Rzpagecontrol1->setCurrentIndex(0);
    payments()->list()->setCurrentRow(0);
    entry(QStringLiteral("Usuń"))->trigger();
    // Runs after the payment is deleted. The history must then record the move to the financial
    // archive.
    card()->zaleglosciClicked();
    EXPECT_TRUE(answers.done());

    // Reads the history in insertion order and checks, row by row, that each one names the user.
    const QStringList events = [&] {
        QStringList list;
        Query q(db(), QStringLiteral("select zdarzenie, kto from historia order by idhis"));
        q.exec();
        while (q.next()) {
            EXPECT_EQ(q.text(QStringLiteral("kto")), user) << q.text(QStringLiteral("zdarzenie")).toStdString();
            list << q.text(QStringLiteral("zdarzenie"));
        }
        return list;
    }();
    for (const char* event : {"Dodanie wpłaty", "Modyfikacja faktury/noty", "Zamknięcie miesiąca", "Otworzenie miesiąca", "Usunięcie wpłaty",
                              "Student przeniesiony do archiwum finansowego"})
        EXPECT_TRUE(events.contains(QString::fromUtf8(event))) << event << " in " << events.join(QLatin1Char('|')).toStdString();
    // Of the two charges, only the one deleted from the panel is gone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 1);
    // coalesce makes rows with a null kto count as not naming the user.
    EXPECT_EQ(count(QStringLiteral("select count(*) from historiasolvarenta where coalesce(kto,'')<>'%1'").arg(user)), 0);
}

TEST_F(CardLedgerTest, RegisterTabsOfTheBalancePageShowTheYearsRows)
{
    // Two statements in 2026 and one in 2025, so the year filter gives 2 rows, then 1.
    for (const QDate& day : {QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2025, 6, 2)})
        db().exec(QStringLiteral("insert into Wyciagi (data, wyciag, csv, numer, wartosc, uwagi, spr, byl, new) "
                                 "values (:d, '', '', '1', :v, '', 1, 1, 1)"),
                  {{QStringLiteral("d"), day}, {QStringLiteral("v"), Money::fromWhole(100)}});
    start();
    window->selectPage(10);
    QCoreApplication::processEvents();
    // Page 10 is a tab widget. The statements register is its child named "Wyciagi".
    auto* wyciagi = window->strony->widget(10)->findChild<StatementRegisterTab*>(QStringLiteral("Wyciagi"));
    ASSERT_NE(wyciagi, nullptr);
    qobject_cast<QTabWidget*>(window->strony->widget(10))->setCurrentWidget(wyciagi);
    QCoreApplication::processEvents();
    EXPECT_EQ(wyciagi->selectedYear(), 2026);
    EXPECT_EQ(wyciagi->model()->rowCount(), 2);
    EXPECT_TRUE(wyciagi->deleteButton()->isEnabled());
    EXPECT_TRUE(wyciagi->valueButton()->isEnabled());
    // Setting the year box's text reloads the model for that year alone.
    wyciagi->yearBox()->setCurrentText(QStringLiteral("2025"));
    EXPECT_EQ(wyciagi->model()->rowCount(), 1);
    screenshot(window.get(), QStringLiteral("balance-registers"));
}

TEST_F(CardLedgerTest, DueDateEditedInPlaceKeepsItsCharge)
{
    addCharge(first, QStringLiteral("Czesne za 10/2026"), 100, QDate(2026, 10, 15));
    const qint64 later = addCharge(first, QStringLiteral("Czesne za 11/2026"), 100, QDate(2026, 11, 15));
    start();
    auto* unpaid = qobject_cast<ChargeListPanel*>(card()->Rzpagecontrol1->widget(2));
    ASSERT_NE(unpaid, nullptr);
    card()->Rzpagecontrol1->setCurrentIndex(2);
    unpaid->list()->setCurrentRow(unpaid->ids().indexOf(later));
    // Typed without dots, as clerks do; the card's refresh that follows
    // the change rebuilds the list.
    unpaid->dataEdit()->setText(QStringLiteral("20012027"));
    // setText does not emit editingFinished, so the edit is finished by hand, as leaving the field
    // would do.
    Q_EMIT unpaid->dataEdit()->editingFinished();
    EXPECT_EQ(db().dialect().dateFromDb(db().scalar(QStringLiteral("select DataWymagalnosci from obciazenia where IDObciazenia=%1").arg(later))),
              QDate(2027, 1, 20));
    // ids() maps list rows to charge ids. After the rebuild the current row must still be the
    // edited charge.
    EXPECT_EQ(unpaid->ids().value(unpaid->list()->currentRow()), later);
    EXPECT_EQ(unpaid->dataEdit()->date(), QDate(2027, 1, 20));
}

TEST_F(CardLedgerTest, DiagnosticsPageNamesTheConnection)
{
    start();
    window->selectPage(12);
    // Page 12 is the diagnostics page. Its labels must show the client's own server and database
    // names.
    auto* page = qobject_cast<DiagnosticsPage*>(window->strony->widget(12));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->serwer->text(), data->serverName());
    EXPECT_FALSE(page->baza->text().isEmpty());
    EXPECT_EQ(page->baza->text(), shownDatabaseName(*data));
    // There are four environment labels; the second is bold and the third is not.
    ASSERT_EQ(page->environment.size(), 4);
    EXPECT_TRUE(page->environment[1]->font().bold());
    EXPECT_FALSE(page->environment[2]->font().bold());
    screenshot(window.get(), QStringLiteral("diagnostics"));
}
