// The payment, number and month windows over a real database.
#include "core/data/currency.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charges.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/ledger/ledger_fixture.h"
#include "gui/invoicing/correction_number_dialog.h"
#include "gui/invoicing/number_tools_panel.h"
#include "gui/invoicing/payment_date_dialog.h"
#include "gui/ledger/months_pages.h"
#include "gui/ledger/new_payment_dialog.h"
#include "gui/ledger/payments_tab.h"
#include "gui/progress_watch.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {
// Drives the ledger's payment, number and month windows over a real database from LedgerTest, one
// student per test. SetUp installs a message hook that records each message text and always
// answers Yes. Confirmations such as deleting a payment or closing a month therefore go through
// without a modal box, and tests check the recorded text afterwards. Each test first seeds
// charges, documents or payments through fixture helpers or the ledger services. It then opens a
// window and checks its widgets, and also the rows left in the database.
class PaymentWindowsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // Every text goes into `messages` in the order shown, and Yes goes back to the caller, so
        // tests read messages.value(0) or messages.last() to see what was asked.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        // All tests in this fixture work on this one student; its number "4471" shows up later
        // inside the document number "1/4471/P/2026".
        student = addStudent(QStringLiteral("4471"));
    }
    void TearDown() override
    {
        // The hook captures `this`, so it must be cleared before the fixture goes away, or a later
        // message would write into a destroyed list.
        Messages::setHook({});
        LedgerTest::TearDown();
    }
    void typeNumber(QLineEdit* edit, const QString& text)
    {
        // Clearing first makes keyClicks replace the text rather than append to it; typing "9"
        // after "8" would otherwise give "89".
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QStringList messages;
    // Holds the id that addStudent returns; it stays 0 only until SetUp runs.
    qint64 student = 0;
};
}

TEST_F(PaymentWindowsTest, DateAndNumberDialog)
{
    // Seven invoices numbered 1 to 7, all dated 2026-12-01, so the next free number is 8 and the
    // newest payment date is 2026-12-01.
    for (int n = 1; n <= 7; ++n)
        addDocument(n, QVariant(), QDate(2026, 12, 1));
    Tfrmdata2 dialog(db(), student, DocumentKind::Invoice, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data "));
    // The proposed number is the highest so far plus one: 7 + 1 = 8.
    EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("8"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.warningLabel()->isHidden());

    // Each case gives the typed text, the warning expected on screen (empty when the label is
    // hidden) and whether OK may be pressed.
    const struct {
        const char* typed;
        QString warning;
        bool ok;
    } cases[] = {
        // Text that is not a number is checked as 1, which exists here.
        {"9", numberTooBigMessage, false}, {"3", numberExistsMessage, false}, {"abc", numberExistsMessage, false},
        {"-1", numberExistsMessage, false}, {"8", QString(), true},
    };
    // The warning is compared as empty whenever the label is hidden, so stale text left in a
    // hidden label still counts as no warning.
    for (const auto& c : cases) {
        typeNumber(dialog.numberEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.warningLabel()->isVisible() ? dialog.warningLabel()->text() : QString(), c.warning) << c.typed;
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.ok) << c.typed;
    }
    screenshot(&dialog, QStringLiteral("frmdata2"));

    // A note is its own series; a date before the year's newest payment warns but allows.
    dialog.setKind(DocumentKind::Note);
    // Notes are numbered apart from invoices, and none exist yet, so the proposal starts at 1.
    EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("1"));
    dialog.setKind(DocumentKind::Invoice);
    // 2026-11-20 falls before the 2026-12-01 documents, which brings up the warning, yet OK stays
    // enabled.
    dialog.dateEdit()->setDate(QDate(2026, 11, 20));
    EXPECT_TRUE(dialog.warningLabel()->text().startsWith(QStringLiteral("Data jest wcześniejsza od najstarszej wpłaty w systemie (2026-12-01)")));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // After the date change, the next-number button puts the proposal back to 8, and number()
    // returns the same value as an integer.
    QTest::mouseClick(dialog.nextNumberButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("8"));
    EXPECT_EQ(dialog.number(), 8);

    // No corrections exist yet, so 1 is proposed; typing 2 would skip 1 and is refused as too big.
    Tfrmnumer2 correction(db(), student, DocumentKind::Correction, false);
    EXPECT_EQ(correction.numberEdit()->text(), QStringLiteral("1"));
    typeNumber(correction.numberEdit(), QStringLiteral("2"));
    EXPECT_EQ(correction.warningLabel()->text(), numberTooBigMessage);
    EXPECT_FALSE(correction.okButton()->isEnabled());
}

TEST_F(PaymentWindowsTest, NewPaymentDialog)
{
    // The two charges are 100,00 and 250,50 (25050 grosze), so selecting both gives the 350,50
    // total checked below.
    addCharge(student, QStringLiteral("Czesne - rata 1"), Money::fromWhole(100), QDate(2026, 10, 15));
    addCharge(student, QStringLiteral("Czesne - rata 2"), Money::fromGrosze(25050), QDate(2026, 11, 15));
    TObciazenia charges(db(), QStringLiteral("kasjer"));
    Tnowapl dialog(db(), charges, QStringLiteral("kasjer"), student);
    dialog.show();
    ASSERT_EQ(dialog.chargeList()->count(), 2);
    // OK stays disabled and the total reads 0,00 until at least one charge is selected.
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.totalLabel()->text().startsWith(QStringLiteral("0,00")));
    dialog.chargeList()->item(0)->setSelected(true);
    dialog.chargeList()->item(1)->setSelected(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.totalLabel()->text().startsWith(QStringLiteral("350,50")));
    // Index 1 of the kind box gives DocumentKind::Note in the collected payment.
    dialog.kindBox()->setCurrentIndex(1);
    const NewPayment p = dialog.payment();
    EXPECT_EQ(p.charges.size(), 2);
    EXPECT_EQ(p.kind, DocumentKind::Note);
    EXPECT_TRUE(dialog.settledLabel()->isHidden());
    screenshot(&dialog, QStringLiteral("nowapl"));

    // Marks every student settled, so a dialog opened after this shows the settled label and hides
    // OK once a charge is selected.
    db().exec(QStringLiteral("update studenci set rozliczone=1"));
    // A long title keeps its amount in view ("1850," was all that showed).
    addCharge(student, QStringLiteral("Czesne za 10/2026 - rata 10 (studia podyplomowe, zjazdy weekendowe)"), Money::fromWhole(1850),
              QDate(2026, 12, 15));
    Tnowapl settled(db(), charges, QStringLiteral("kasjer"), student);
    settled.show();
    // Lets the layout settle so the list's viewport has its real width before it is measured.
    QCoreApplication::processEvents();
    // The viewport must be at least as wide as the widest item's hint, so the long title's amount
    // is not cut off.
    EXPECT_GE(settled.chargeList()->viewport()->width(), settled.chargeList()->sizeHintForColumn(0));
    screenshot(&settled, QStringLiteral("nowapl_long_title"));
    settled.chargeList()->item(0)->setSelected(true);
    EXPECT_TRUE(settled.settledLabel()->isVisible());
    EXPECT_FALSE(settled.okButton()->isVisible());
}

TEST_F(PaymentWindowsTest, PaymentListAndDeletion)
{
    const qint64 c1 = addCharge(student, QStringLiteral("Czesne za 10/2026"), Money::fromWhole(100), QDate(2026, 10, 15));
    const qint64 c2 = addCharge(student, QStringLiteral("Stypendium"), Money::fromWhole(50), QDate(2026, 10, 15));
    TWplaty service(db(), QStringLiteral("kasjer"));
    NewPayment p;
    p.studentId = student;
    p.charges = {c1};
    p.date = QDate(2026, 12, 10);
    p.zterminem = true;
    p.termin = 14;
    service.add(p);
    // `p` is reused: the student and date carry over, `termin` stays 14, but `zterminem` is now
    // false.
    p.charges = {c2};
    p.sposob = QStringLiteral("Kompensata");
    p.zterminem = false;
    service.add(p);

    PaymentsTab tab(db(), QStringLiteral("kasjer"));
    tab.resize(600, 400);
    tab.show();
    tab.setStudent(student);
    ASSERT_EQ(tab.list()->count(), 2);
    // Row 0 is expected to carry this exact background colour.
    EXPECT_EQ(tab.list()->item(0)->background().color(), QColor(0xEE, 0xF4, 0xD2));
    tab.list()->setCurrentRow(0);
    // The details text shows the payment's document number and, since that payment was added with
    // `zterminem` set, its 14-day term.
    EXPECT_TRUE(tab.details()->text().contains(QStringLiteral("1/4471/P/2026")));
    EXPECT_TRUE(tab.details()->text().contains(QStringLiteral("Termin płatności: 14 dni.")));
    screenshot(&tab, QStringLiteral("wplaty"));

    tab.list()->setCurrentRow(1); // the compensation: not deleted here
    // The signal is emitted by hand, so the tab updates its actions as if the menu were about to
    // open, without a real popup.
    Q_EMIT tab.menu()->aboutToShow();
    EXPECT_FALSE(tab.deleteAction()->isEnabled());
    tab.list()->setCurrentRow(0);
    Q_EMIT tab.menu()->aboutToShow();
    ASSERT_TRUE(tab.deleteAction()->isEnabled());
    // The hook answers Yes to the confirmation, so one payment remains and exactly one charge goes
    // back to unpaid.
    tab.deleteSelected();
    EXPECT_EQ(messages.value(0), QStringLiteral("Czy na pewno chcesz usunąć wybraną wpłatę?"));
    EXPECT_EQ(tab.list()->count(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=0")), 1);
}

TEST_F(PaymentWindowsTest, MonthsAndNumberTools)
{
    // One payment of 100 dated 2026-12-10 gives the office page a single row, for December.
    const qint64 c1 = addCharge(student, QStringLiteral("Czesne"), Money::fromWhole(100), QDate(2026, 10, 15));
    NewPayment p;
    p.studentId = student;
    p.charges = {c1};
    p.date = QDate(2026, 12, 10);
    TWplaty(db(), QStringLiteral("kasjer")).add(p);

    OfficeMonthsPage page(db());
    page.resize(700, 400);
    page.show();
    ASSERT_EQ(page.grid()->rowCount(), 1);
    EXPECT_EQ(page.grid()->item(0, 0)->text(), QStringLiteral("Grudzień"));
    // Column 4 shows the amount in the 1045 currency format and is right-aligned.
    EXPECT_EQ(page.grid()->item(0, 4)->text(), CurrFormatFromLCID(1045, Money::fromWhole(100)));
    EXPECT_TRUE(page.grid()->item(0, 4)->textAlignment() & Qt::AlignRight);
    page.grid()->selectRow(0);
    EXPECT_TRUE(page.closeButton()->isEnabled());
    // Operator mode is off until the open button is shown, as the check after showing it confirms.
    EXPECT_FALSE(OfficeMonthsPage::operatorMode());
    // The hook answers Yes to the close question, so December 2026 ends up closed and the close
    // button disabled.
    page.closeSelected();
    EXPECT_EQ(messages.value(0), closeMonthQuestion);
    EXPECT_TRUE(officeMonthClosed(db(), 2026, 12));
    EXPECT_TRUE(page.closedLabel()->isVisible());
    EXPECT_FALSE(page.grid()->item(0, 2)->icon().isNull()) << "a closed month carries the padlock";
    EXPECT_FALSE(page.closeButton()->isEnabled());
    page.openButton()->show();
    EXPECT_TRUE(OfficeMonthsPage::operatorMode());
    screenshot(&page, QStringLiteral("bilans"));
    // Reopening through the button clears the closed state in the database.
    QTest::mouseClick(page.openButton(), Qt::LeftButton);
    EXPECT_FALSE(officeMonthClosed(db(), 2026, 12));

    StudentMonthsTab months(db(), QStringLiteral("kasjer"));
    months.show();
    months.setStudent(student);
    ASSERT_EQ(months.grid()->rowCount(), 1);
    months.grid()->selectRow(0);
    QTest::mouseClick(months.closeButton(), Qt::LeftButton);
    // After the close, column 2 of the student's month row reads "TAK" and the open button becomes
    // usable.
    EXPECT_EQ(months.grid()->item(0, 2)->text(), QStringLiteral("TAK"));
    EXPECT_TRUE(months.openButton()->isEnabled());

    NumberToolsPanel tools(db());
    // Only invoice number 1 exists, so the highest is 1 and the check reports the numbers as
    // consistent.
    tools.check();
    EXPECT_EQ(tools.highestLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(messages.last(), QStringLiteral("Numery dokumentów są spójne."));

    // Number 0 is never handed out, and the check names one that got in.
    tools.firstNumber()->setText(QStringLiteral("0"));
    // A first number of 0 is refused with a message, and the stored numbers stay as they were,
    // with the minimum still 1.
    tools.renumber();
    EXPECT_EQ(messages.last(), numberNotPositiveMessage);
    EXPECT_EQ(db().scalar(QStringLiteral("select min(Numer) from faktury")).toInt(), 1);
    // Forces every invoice number to 0, so the next check reports an inconsistency and lists 0 as
    // not allowed.
    db().exec(QStringLiteral("update faktury set Numer=0"));
    tools.show();
    tools.check();
    EXPECT_EQ(messages.last(), QStringLiteral("Brak spójnosci danych."));
    ASSERT_EQ(tools.repeatedList()->count(), 1);
    EXPECT_EQ(tools.repeatedList()->item(0)->text(), QStringLiteral("0 (niedozwolony)"));
    screenshot(&tools, QStringLiteral("narzedzia-numeracji"));

    // Renumbering runs in a progress window and mends the series.
    tools.firstNumber()->setText(QStringLiteral("1"));
    // The start day is set to January 1 of the year in the year box, so the renumbered range opens
    // at the year's first day.
    tools.startDay()->setSelectedDate(QDate(tools.yearBox()->value(), 1, 1));
    // The watch records each progress window shown while it lives as "title|text"; exactly one is
    // expected.
    ProgressWatch watch;
    tools.renumber();
    EXPECT_EQ(messages.last(), QStringLiteral("Numerowanie zakończone."));
    EXPECT_EQ(watch.shown, QStringList{QStringLiteral("Numery dokumentów|System numeruje dokumenty...")});
    EXPECT_EQ(db().scalar(QStringLiteral("select min(Numer) from faktury")).toInt(), 1);
}
