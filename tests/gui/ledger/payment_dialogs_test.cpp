// Changing a payment, its charges and its charge choice, and moving a payment
// from an older record, through the windows.
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_fixture.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "gui/invoicing/charge_invoice_title_dialog.h"
#include "gui/ledger/change_payment_dialog.h"
#include "gui/ledger/new_payment_dialog.h"
#include "gui/ledger/payment_charges_dialog.h"
#include "gui/ledger/split_charge_dialog.h"
#include "gui/register/reposting_dialog.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Ledger fixture with one student, numbered 4471, holding two charges: 100 due 15 Oct and 250 due
// 15 Nov 2026. Every message text is recorded and answered Yes, so confirmations go ahead.
class PaymentDialogsTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        student = addStudent(QStringLiteral("4471"));
        first = addCharge(student, QStringLiteral("Czesne - rata 1"), Money::fromWhole(100), QDate(2026, 10, 15));
        second = addCharge(student, QStringLiteral("Czesne - rata 2"), Money::fromWhole(250), QDate(2026, 11, 15));
    }
    void TearDown() override
    {
        Messages::setHook({});
        LedgerTest::TearDown();
    }
    // Books a payment dated 10 Dec 2026 that covers the given charges, for `who` or for the
    // fixture student when `who` is 0, and returns its IDW.
    qint64 pay(QList<qint64> charges, qint64 who = 0)
    {
        NewPayment p;
        p.studentId = who ? who : student;
        p.charges = charges;
        p.date = QDate(2026, 12, 10);
        return TWplaty(db(), QStringLiteral("kasjer")).add(p).idw;
    }
    // Runs `answer` on the modal dialog the next call opens.
    template <typename Dialog>
    void answerNextDialog(std::function<void(Dialog*)> answer)
    {
        // A zero-time timer fires only once the event loop runs, which happens inside the modal
        // dialog's own loop, so the dialog is then the active modal widget; ASSERT here leaves
        // only the lambda.
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
    }
    QStringList messages;
    qint64 student = 0, first = 0, second = 0;
};
}

TEST_F(PaymentDialogsTest, ChangePaymentDialogChecksAChangedNumberAndStoresTheChange)
{
    const qint64 idw = pay({first, second});
    // With this document present, typing 2 as the number must be refused as taken.
    addDocument(2, QVariant(), QDate(2026, 12, 1));
    const auto payment = loadPaymentForChange(db(), idw, student);
    ASSERT_TRUE(payment.has_value());
    Tfrmzmienplatnosc dialog(db(), QStringLiteral("kasjer"), *payment, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modyfikacja płatnosci"));
    EXPECT_EQ(dialog.documentGroup()->title(), QStringLiteral("FAKTURA"));
    EXPECT_FALSE(dialog.correctionGroup()->isVisible());
    // The dialog shows the payment's document, number 1, with both charges it covers.
    EXPECT_EQ(dialog.numerEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.chargeGrid()->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    const struct {
        const char* typed;
        QString warning;
    } cases[] = {{"2", numberExistsMessage}, {"4", numberTooBigMessage}, {"3", QString()}, {"1", QString()}};
    for (const auto& c : cases) {
        dialog.numerEdit()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.numerWarning()->isVisible() ? dialog.numerWarning()->text() : QString(), c.warning) << c.typed;
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.warning.isEmpty()) << c.typed;
    }
    // An amount that does not parse keeps OK disabled too.
    dialog.kwotaEdit()->setText(QStringLiteral("12,3456789"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.kwotaEdit()->setText(QStringLiteral("350,00"));
    dialog.numerEdit()->setText(QStringLiteral("3"));
    dialog.tytulEdit()->setText(QStringLiteral("Czesne za semestr zimowy"));
    // Eight digits with no separators are read as 9 Dec 2026.
    dialog.dataEdit()->setText(QStringLiteral("09122026"));
    screenshot(&dialog, QStringLiteral("frmzmienplatnosc"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Accepting renumbers the document to 3 and stores the new title on the payment.
    EXPECT_EQ(count(QStringLiteral("select count(*) from faktury where Numer=3")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select ZaCo from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}}).toString(),
              QStringLiteral("Czesne za semestr zimowy"));
}

TEST_F(PaymentDialogsTest, ZmienBesideTheChargesSetsTheSelectedChargesInvoiceTitle)
{
    const qint64 idw = pay({first, second});
    // Gives the first charge an invoice title so it is among the choices the title dialog offers.
    db().exec(QStringLiteral("update obciazenia set TytulFaktura='Tuition fee' where IDObciazenia= :o"), {{QStringLiteral("o"), first}});
    const auto payment = loadPaymentForChange(db(), idw, student);
    ASSERT_TRUE(payment.has_value());
    Tfrmzmienplatnosc dialog(db(), QStringLiteral("kasjer"), *payment, false);
    dialog.show();
    EXPECT_FALSE(dialog.zmienTytulButton()->isEnabled()); // nothing selected yet
    QTreeWidgetItem* line = dialog.chargeGrid()->topLevelItem(1);
    ASSERT_EQ(line->data(0, Qt::UserRole).toLongLong(), second);
    dialog.chargeGrid()->setCurrentItem(line);
    ASSERT_TRUE(dialog.zmienTytulButton()->isEnabled());

    QStringList offered;
    // Replaces the modal run: records every offered title, picks "Tuition fee" and accepts;
    // `offered` is captured by reference to be read after the click.
    dialog.runDialog = [&](QDialog& d) {
        auto* title = qobject_cast<ChargeInvoiceTitleDialog*>(&d);
        EXPECT_NE(title, nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tytuł na fakturze"));
        for (int i = 0; i < title->nowaWartosc()->count(); ++i)
            offered << title->nowaWartosc()->itemText(i);
        title->nowaWartosc()->setCurrentText(QStringLiteral("Tuition fee"));
        screenshot(&d, QStringLiteral("frmzmienplatnosc-tytul-na-fakturze"));
        d.accept();
        return d.result();
    };
    dialog.zmienTytulButton()->click();
    EXPECT_TRUE(offered.contains(QStringLiteral("Tuition fee")));
    // Column 1 of the line and the charge's TytulFaktura both take the chosen title.
    EXPECT_EQ(line->text(1), QStringLiteral("Tuition fee"));
    EXPECT_EQ(db().scalar(QStringLiteral("select TytulFaktura from obciazenia where IDObciazenia= :o"), {{QStringLiteral("o"), second}}).toString(),
              QStringLiteral("Tuition fee"));
    screenshot(&dialog, QStringLiteral("frmzmienplatnosc-zmien"));

    // "Anuluj" leaves the line and the charge as they were.
    dialog.runDialog = [](QDialog& d) {
        qobject_cast<ChargeInvoiceTitleDialog*>(&d)->nowaWartosc()->setCurrentText(QStringLiteral("Inny"));
        d.reject();
        return d.result();
    };
    dialog.chargeGrid()->setCurrentItem(dialog.chargeGrid()->topLevelItem(0));
    dialog.zmienTytulButton()->click();
    EXPECT_EQ(dialog.chargeGrid()->topLevelItem(0)->text(1), QStringLiteral("Tuition fee"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia where TytulFaktura='Inny'")).toInt(), 0);
}

TEST_F(PaymentDialogsTest, ChargesOfAPaymentMustAddUpBeforeOk)
{
    const qint64 idw = pay({first, second});
    // A 250 charge outside the payment, used below as the replacement.
    const qint64 fee = addCharge(student, QStringLiteral("Opłata"), Money::fromWhole(250), QDate(2026, 12, 1));
    Tfrmobciazenia dialog(db(), QStringLiteral("kasjer"), idw, student);
    dialog.show();
    // The payment of 350 lists its two charges; they add up, so OK is on and no mismatch shows.
    ASSERT_EQ(dialog.grid()->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.mismatchLabel()->isVisible());

    dialog.grid()->setCurrentItem(dialog.grid()->topLevelItem(1));
    EXPECT_EQ(dialog.dueEdit()->date(), QDate(2026, 11, 15));
    // Releasing the 250 charge leaves 100 against 350: the mismatch label appears and OK goes off.
    QTest::mouseClick(dialog.releaseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.grid()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.mismatchLabel()->isVisible());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    screenshot(&dialog, QStringLiteral("frmobciazenia"));

    // The remaining charge replaced by another that makes the sum right again.
    dialog.setChooser([fee](QWidget*) { return QList<qint64>{fee}; });
    dialog.grid()->setCurrentItem(dialog.grid()->topLevelItem(0));
    QTest::mouseClick(dialog.assignButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.grid()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.grid()->topLevelItem(0)->text(0), QStringLiteral("Opłata"));
    // The mismatch text still reports the payment amount as 350,00.
    EXPECT_TRUE(dialog.mismatchLabel()->text().contains(QStringLiteral("wp.:350,00")));

    dialog.dueEdit()->setText(QStringLiteral("31.01.2027"));
    // The due date is saved to the charge now tied to the payment.
    QTest::mouseClick(dialog.saveDueButton(), Qt::LeftButton);
    EXPECT_EQ(paymentCharges(db(), idw).value(0).due, QDate(2027, 1, 31));

    // A payment without charges is not shown at all.
    const qint64 empty = addDocument(9, QVariant(), QDate(2026, 12, 1));
    EXPECT_FALSE(showPaymentCharges(nullptr, db(), QStringLiteral("kasjer"), empty, 0));
    EXPECT_EQ(messages.last(), QStringLiteral("Brak obciążeń we wpłacie!"));
}

TEST_F(PaymentDialogsTest, NewPaymentDialogSplitsAndRemovesCharges)
{
    TObciazenia charges(db(), QStringLiteral("kasjer"));
    Tnowapl dialog(db(), charges, QStringLiteral("kasjer"), student);
    dialog.show();
    ASSERT_EQ(dialog.chargeList()->count(), 2);
    // Item 0 (100) is chosen, while row 1 (250) becomes current without changing the selection, so
    // the split acts on the 250 charge.
    dialog.chargeList()->item(0)->setSelected(true);
    dialog.chargeList()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    EXPECT_TRUE(dialog.splitButton()->isEnabled());

    // 250 split into 40 and 210: the first part is chosen with the charge already chosen.
    answerNextDialog<Trozbij>([](Trozbij* split) {
        split->pierwszaEdit()->setText(QStringLiteral("40,00"));
        split->accept();
    });
    // The answer queued above fills the split as 40 and 210: the list grows to three, and the
    // payment holds the chosen 100 plus the 40 part, 140 in all.
    dialog.splitCharge();
    ASSERT_EQ(dialog.chargeList()->count(), 3);
    EXPECT_EQ(dialog.payment().charges.size(), 2);
    EXPECT_TRUE(dialog.totalLabel()->text().startsWith(QStringLiteral("140,00")));
    screenshot(&dialog, QStringLiteral("nowapl_rozbij"));

    dialog.chargeList()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Removing current row 0 deletes the 100 charge after the Yes answer, leaving the 40 part in
    // the total and two charges in the table.
    dialog.removeCharge();
    EXPECT_EQ(messages.last(), QStringLiteral("Czy na pewno chcesz usunąć to obciążenie z konta?"));
    EXPECT_EQ(dialog.chargeList()->count(), 2);
    EXPECT_TRUE(dialog.totalLabel()->text().startsWith(QStringLiteral("40,00")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia")), 2);
}

TEST_F(PaymentDialogsTest, RepostingDialogMovesTheArchivePayment)
{
    // With no other account for the same student number, it refuses with a message.
    EXPECT_FALSE(repostPaymentsInteractively(nullptr, db(), QStringLiteral("kasjer"), student));
    EXPECT_EQ(messages.last(), QStringLiteral("Student nie posiada kont w archiwum!"));

    // A second student with the same number 4471 acts as the archive account, holding a 150,50
    // charge paid in full.
    const qint64 archive = addStudent(QStringLiteral("4471"));
    const qint64 old = addCharge(archive, QStringLiteral("Czesne 2020"), Money::fromGrosze(15050), QDate(2020, 10, 1));
    pay({old}, archive);

    // Without the two ids set, `load` refuses with a message.
    TfrmDuplicateRecruitmentStudent empty(db(), QStringLiteral("kasjer"));
    EXPECT_FALSE(empty.load());
    EXPECT_EQ(messages.last(), QStringLiteral("Brak wymaganych parametrów!"));

    TfrmDuplicateRecruitmentStudent dialog(db(), QStringLiteral("kasjer"));
    dialog.IDStudent = student;
    dialog.OtherStudentID = QString::number(archive);
    // An archive payment shows in its own currency.
    db().exec(QStringLiteral("update wplaty set lcid=1031 where IDStudenta=%1").arg(archive));
    ASSERT_TRUE(dialog.load());
    ASSERT_EQ(dialog.archiveGrid()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.archiveGrid()->topLevelItem(0)->text(4).contains(QStringLiteral("€"))) << dialog.archiveGrid()->topLevelItem(0)->text(4).toStdString();
    db().exec(QStringLiteral("update wplaty set lcid=1045 where IDStudenta=%1").arg(archive));
    ASSERT_TRUE(dialog.load());
    dialog.show();
    ASSERT_EQ(dialog.archiveGrid()->topLevelItemCount(), 1);
    // The student's own two charges are listed next to the single archive payment.
    EXPECT_EQ(dialog.chargeGrid()->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.repostButton()->isEnabled());
    screenshot(&dialog, QStringLiteral("powielona_rekrutacja"));

    // After the Yes answer the one archive payment moves: the archive list empties, the button
    // goes off and the student gains a payment.
    QTest::mouseClick(dialog.repostButton(), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Czy na pewno chcesz  przeksięgować wpłate z archiwum na konto studenta ?"));
    EXPECT_EQ(dialog.reposted(), 1);
    EXPECT_EQ(dialog.archiveGrid()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.repostButton()->isEnabled());
    EXPECT_EQ(dialog.paymentGrid()->topLevelItemCount(), 1);
    // 150.50 settles the first charge whole and 50.50 of the second, whose rest is a new charge.
    EXPECT_EQ(dialog.chargeGrid()->topLevelItemCount(), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obciazenia where Zaplacone=1 and IDStudenta=") + QString::number(student)), 2);
}
