/*
 * Exercises the correction and pro-forma dialogs on their own, collecting every message text into
 * a list. The modal steps each dialog opens are answered through its runDialog hook instead of a
 * real exec. The tests check how each dialog enables its fields and OK button, what it hands back,
 * and that the collecting dialogs write nothing to the database. The last test follows a
 * correction from the payments tab through the change-payment dialog into the stored totals.
 */
#include "core/data/data_module.h"
#include "core/invoicing/corrections.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "gui/invoicing/correction_panel.h"
#include "gui/ledger/change_payment_dialog.h"
#include "gui/ledger/payments_tab.h"
#include "gui/widgets/date_edit.h"
#include "gui/invoicing/correction_line_dialog.h"
#include "gui/invoicing/correction_reason_dialog.h"
#include "gui/invoicing/proforma_binding_dialog.h"
#include "gui/invoicing/proforma_dialog.h"
#include "gui/invoicing/proforma_line_dialog.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
// Turns a literal into Money by dereferencing the parse result; every call here passes text that
// parses.
Money m(const char* text)
{
    return *Money::parse(QString::fromUtf8(text));
}

class CorrectionProFormaDialogsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Only the text is kept, and every message is answered Ok.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    QStringList messages;
};
}

TEST_F(CorrectionProFormaDialogsTest, LineIsWithdrawnOrRepricedNeverBoth)
{
    // One line priced 1000 at quantity 1, with lcid 1031.
    CorrectionLineDialog d({7, QStringLiteral("Czesne"), QStringLiteral("Czesne (rata 1)"), m("1000"), 1, m("1000"), 1031});
    d.show();
    screenshot(&d, QStringLiteral("korekta_pozycji"));
    EXPECT_TRUE(d.iloscPo()->isEnabled());
    EXPECT_TRUE(d.kwotaPo()->isEnabled());
    // Quantity 0 withdraws the line, which locks the amount field.
    d.iloscPo()->setValue(0);
    EXPECT_FALSE(d.kwotaPo()->isEnabled()) << "a withdrawn line keeps its amount";
    d.iloscPo()->setValue(1);
    // A new amount in turn locks the quantity.
    d.kwotaPo()->setText(QStringLiteral("1 200,00"));
    EXPECT_FALSE(d.iloscPo()->isEnabled()) << "a repriced line stays delivered";
    // Letters, empty text, a negative value and a comma amount with three decimal places must each
    // leave OK disabled.
    for (const char* bad : {"abc", "", "-1", "12,345"}) {
        d.kwotaPo()->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(d.okButton()->isEnabled()) << bad;
    }
    d.kwotaPo()->setText(QStringLiteral("800"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The quantity stays 1 and only the amount changes, to 800.
    EXPECT_EQ(d.line().iloscKor, 1);
    EXPECT_EQ(d.line().kwotaKor, m("800"));
}

TEST_F(CorrectionProFormaDialogsTest, ReasonDialogCollectsTheLinesWithoutStoringThem)
{
    CorrectionReasonDialog d({{1, QStringLiteral("Czesne 1"), QStringLiteral("Czesne 1"), m("1000"), 1, m("1000"), 1045},
                              {2, QStringLiteral("Czesne 2"), QStringLiteral("Czesne 2"), m("1000"), 1, m("1000"), 1045}});
    // Every line dialog the reason dialog opens is answered by withdrawing the line. The cast
    // assumes that only a CorrectionLineDialog comes through here.
    d.runDialog = [](QDialog& dialog) {
        auto& line = static_cast<CorrectionLineDialog&>(dialog);
        line.iloscPo()->setValue(0);
        line.accept();
        return line.result();
    };
    d.show();
    d.podstawa()->setText(QStringLiteral("Rezygnacja"));
    // Row 1 is current, so only the second line is edited.
    d.grid()->setCurrentCell(1, 0);
    d.zmien()->click();
    screenshot(&d, QStringLiteral("podstawa"));
    // The second line is withdrawn and its grid cell in column 4 shows 0, while the first keeps
    // quantity 1.
    EXPECT_EQ(d.lines()[1].iloscKor, 0);
    EXPECT_EQ(d.lines()[0].iloscKor, 1);
    EXPECT_EQ(d.grid()->item(1, 4)->text(), QStringLiteral("0"));
    EXPECT_EQ(d.reason(), QStringLiteral("Rezygnacja"));
    // The collected lines stay in the dialog; no charge row is written.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia")).toLongLong(), 0);
}

TEST_F(CorrectionProFormaDialogsTest, ProFormaDialogKeepsItsTotalAndNeedsALine)
{
    // The dialog reads through its own data module on a second connection.
    TdaneDB data(openAnother());
    ProFormaFields f;
    f.data = QDate(2026, 12, 14);
    f.first = {QStringLiteral("Nabywca"), {QStringLiteral("Łucja Żółkiewska"), QStringLiteral("ul. Długa 1"), QStringLiteral("30-001"),
                                            QStringLiteral("Kraków"), QString()}};
    f.second.tytul = QStringLiteral("Płatnik");
    f.rachunek = QStringLiteral("<Brak>");
    TfrmProForma d(data, f, QString());
    // Only the line dialog is answered; any other dialog returns Rejected. Each accepted line is 3
    // × 17,50 = 52,50, checked in the line dialog's own value field before accepting.
    d.runDialog = [](QDialog& dialog) {
        auto* line = qobject_cast<Tfrmpozfak*>(&dialog);
        if (!line)
            return int(QDialog::Rejected);
        line->opis()->setCurrentText(QStringLiteral("Legitymacja"));
        line->ilosc()->setValue(3);
        line->kwota()->setText(QStringLiteral("17,50"));
        EXPECT_EQ(line->wartosc()->text(), QStringLiteral("52,50\u00a0zł"));
        line->accept();
        return line->result();
    };
    d.show();
    // OK stays off until the pro-forma has at least one line.
    EXPECT_FALSE(d.ok->isEnabled()) << "no line yet";
    d.dodaj->click();
    d.dodaj->click();
    EXPECT_TRUE(d.ok->isEnabled());
    // Two identical lines: 2 × 52,50 = 105,00.
    EXPECT_EQ(d.wartosc->text(), QStringLiteral("105,00\u00a0zł"));
    // Currency index 1 switches the total to euro and, as fields() shows below, the lcid to 1031.
    d.waluta->setCurrentIndex(1);
    EXPECT_EQ(d.wartosc->text(), QStringLiteral("105,00\u00a0€"));
    screenshot(&d, QStringLiteral("faktura_proforma"));
    // Removing a line leaves one line of 52,50 in the returned fields.
    d.usun->click();
    const ProFormaFields out = d.fields();
    EXPECT_EQ(out.lcid, 1031);
    ASSERT_EQ(out.lines.size(), 1);
    EXPECT_EQ(out.lines[0].wartosc, m("52.5"));
    EXPECT_EQ(out.first.block.nazwa, QStringLiteral("Łucja Żółkiewska"));
    // fields() only reads the form; no line row is written.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from FakturaProPoz")).toLongLong(), 0) << "nothing stored before OK";
}

TEST_F(CorrectionProFormaDialogsTest, BindingDialogAllowsOnlyAMatchingInvoice)
{
    ProFormaRow p;
    // The pro-forma has two lines totalling 1500.
    p.fields.lines = {{1, QStringLiteral("Czesne"), 1, m("1000"), m("1000")}, {2, QStringLiteral("Wpisowe"), 1, m("500"), m("500")}};
    // Both invoices total 1500, but the first has one line and the second has two.
    BindableInvoice one{10, QStringLiteral("1 /4471/P/2026 1 500,00 zł"), m("1500"), {{1, QStringLiteral("Rata"), {}, m("1500"), 1045, {}}}};
    BindableInvoice two{11, QStringLiteral("2 /4471/P/2026 1 500,00 zł"), m("1500"),
                        {{2, QStringLiteral("Rata 1"), {}, m("700"), 1045, {}}, {3, QStringLiteral("Rata 2"), {}, m("800"), 1045, {}}}};
    TfrmProFak d(p, {one, two});
    d.show();
    // The one-line invoice is refused with ProForma::linesDiffer and OK stays off.
    d.listaFaktur->setCurrentRow(0);
    EXPECT_EQ(messages.value(0), ProForma::linesDiffer);
    EXPECT_FALSE(d.ok->isEnabled());
    d.listaFaktur->setCurrentRow(1);
    EXPECT_TRUE(d.ok->isEnabled());
    d.naFakturze->setCurrentCell(0, 0);
    // Binds invoice row 0 to the pro-forma's second line, "Wpisowe". Afterwards both invoice rows
    // carry that description.
    d.wiazanie->setCurrentIndex(1);
    d.przypisz->click();
    screenshot(&d, QStringLiteral("przypisanie"));
    // The chosen payment is the second invoice's id, 11.
    EXPECT_EQ(d.chosenPayment(), 11);
    EXPECT_EQ(d.descriptions(), (QStringList{QStringLiteral("Wpisowe"), QStringLiteral("Wpisowe")}));
}

TEST_F(CorrectionProFormaDialogsTest, PaymentChangeCorrectsALineAndTheStoredTotalFollows)
{
    // One student with one unpaid 1000 charge, settled by a payment on 1 December 2026. That
    // payment then gets a correction with reason "Zwrot" and no changed line.
    db().exec(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, status, lcid, rozliczone) values ('Łucja', 'Żak', '4471', 0, 1045, 0)"));
    const qint64 student = db().scalar(QStringLiteral("select ID from studenci")).toLongLong();
    Query c(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) "
                                                             "values (:s, :k, 'Czesne', :d, 0, 0, 1045)"),
                                              QStringLiteral("IDObciazenia")));
    c.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), m("1000")}, {QStringLiteral("d"), QDate(2026, 10, 1)}}).exec();
    const qint64 charge = c.insertedKey();
    NewPayment pay;
    pay.studentId = student;
    pay.charges = {charge};
    pay.date = QDate(2026, 12, 1);
    const qint64 idw = TWplaty(db(), QStringLiteral("x")).add(pay).idw;
    NewCorrection correction;
    correction.idw = idw;
    correction.reason = QStringLiteral("Zwrot");
    Corrections(db(), QStringLiteral("x")).add(correction);

    // The view's "Korekta/Uznanie": a date in the previous year moves the
    // correction into that year's series at once.
    PaymentsTab tab(db(), QStringLiteral("x"));
    tab.setStudent(student);
    tab.resize(900, 420);
    tab.show();
    // Selecting the payment shows its correction panel with the stored reason and a 0,00 amount,
    // as no line has been changed yet.
    tab.list()->setCurrentRow(0);
    ASSERT_TRUE(tab.correctionPanel()->isVisible());
    EXPECT_EQ(tab.correctionPanel()->podstawa->text(), QStringLiteral("Zwrot"));
    EXPECT_EQ(tab.correctionPanel()->kwota->text(), QStringLiteral("0,00\u00a0zł"));
    // The new date is written to the correction's row at once, with no separate save step; the
    // details text then mentions 2025.
    tab.correctionPanel()->dataWystawienia->setDate(QDate(2025, 12, 30));
    screenshot(&tab, QStringLiteral("wplaty_korekta"));
    EXPECT_EQ(db().scalar(QStringLiteral("select data from faktury where status='K'")).toString().left(10), QStringLiteral("2025-12-30"));
    EXPECT_TRUE(tab.details()->text().contains(QStringLiteral("2025"))) << tab.details()->text().toStdString();

    Tfrmzmienplatnosc d(db(), QStringLiteral("x"), *loadPaymentForChange(db(), idw, student), false);
    // The line dialog is answered with a new amount of 700 for the charge.
    d.runDialog = [](QDialog& dialog) {
        auto& line = static_cast<CorrectionLineDialog&>(dialog);
        line.kwotaPo()->setText(QStringLiteral("700"));
        line.accept();
        return line.result();
    };
    d.show();
    // The test stops unless the dialog offers the correction button for this payment.
    ASSERT_TRUE(d.zmienKorekteButton());
    d.chargeGrid()->setCurrentItem(d.chargeGrid()->topLevelItem(0));
    screenshot(&d, QStringLiteral("modyfikacja_platnosci_korekta"));
    d.zmienKorekteButton()->click();
    // The correction stores the difference, 700 − 1000 = −300, while the charge keeps the
    // corrected amount of 700.
    EXPECT_EQ(scalarMoney(QStringLiteral("select KwotaKor from faktury where status='K'")), m("-300"));
    EXPECT_EQ(scalarMoney(QStringLiteral("select KwotaKor from obciazenia")), m("700"));
}
