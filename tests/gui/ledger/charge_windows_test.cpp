/*
 * Drives the charge windows (new charge, split, amount, pay day) and the charge list panels under
 * logins with different rights. The fixture adds student 1 with `rozliczone` null and student 2
 * with it set to 1. It also adds two tranches, one active and one not. The message hook records
 * "caption: text" and answers Yes, so every confirmation goes ahead. `login` creates a user with
 * the given rights and logs in over a second connection that the panels use. `charge` and `count`
 * write and read the obciazenia table directly. Amounts are stored scaled by 10000, so 1000 is
 * 10000000 and "1 234,56" is 12345600.
 */
#include "core/data/data_module.h"
#include "core/ledger/charges.h"
#include "core/security/security_fixture.h"
#include "gui/ledger/charge_amount_dialog.h"
#include "gui/ledger/charge_list_panel.h"
#include "gui/ledger/new_charge_dialog.h"
#include "gui/ledger/pay_day_dialog.h"
#include "gui/ledger/split_charge_dialog.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
class ChargeWindowsTest : public SecurityTest {
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        // Caption and text are both kept so a test can tell which window asked.
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Yes;
        });
        db().exec(QStringLiteral("insert into studenci (ID, Nazwisko, rozliczone) values (1, 'Nowak', null), (2, 'Zając', 1)"));
        db().exec(QStringLiteral("insert into transze (nazwa, aktywna) values ('Stypendium rektora', 1), ('Stara', 0)"));
    }
    void TearDown() override
    {
        // The second connection opened by `login` is closed before the hook and the base fixture
        // go.
        data.reset();
        Messages::setHook({});
        SecurityTest::TearDown();
    }
    void login(const QStringList& rights)
    {
        addUser(QStringLiteral("ola"), QStringLiteral("tajne123"), rights);
        data = std::make_unique<TdaneDB>(openAnother());
        ScriptedLogin face;
        face.attempts = {{QStringLiteral("ola"), QStringLiteral("tajne123")}};
        // The scripted attempt supplies the user and password; the test requires the login call to
        // return 1.
        ASSERT_EQ(data->security().Zaloguj(QStringLiteral("Solvarenta"), face), 1);
        data->setWho(QStringLiteral("Pani ola"));
    }
    qint64 charge(const char* title, int amount, const QDate& due, qint64 student = 1)
    {
        qint64 id = 0;
        // EXPECT rather than ASSERT, so a failed add is reported and the helper returns 0 as the
        // id.
        EXPECT_TRUE(TObciazenia(db(), QStringLiteral("t")).Dodaj({student, QString::fromUtf8(title), Money::fromWhole(amount), due}, &id).isEmpty());
        return id;
    }
    int count(const QString& where = QStringLiteral("1=1"))
    {
        // `where` is pasted into the SQL as is; the default `1=1` counts every charge.
        return db().scalar(QStringLiteral("select count(*) from obciazenia where ") + where).toInt();
    }

    std::unique_ptr<TdaneDB> data;
    QStringList messages;
};
}

TEST_F(ChargeWindowsTest, NewChargeDialogPresetsTemplatesAndRefusals)
{
    login({QStringLiteral("Logowanie"), QStringLiteral("Modyfikacja")});
    charge("Legitymacja", 17, QDate(2026, 10, 1));
    // One template stored as 3000000, which shows as 300,00, in currency 1031.
    db().exec(QStringLiteral("insert into ObciazeniaWzorcowe (tytul, kwota, lcid) values ('Wpisowe', 3000000, '1031')"));
    TObciazenia charges(db(), QStringLiteral("Pani ola"));
    Tnoweob dialog(db(), charges, 1, QStringLiteral("Pani ola"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nowe obciążenie"));
    // A fresh dialog presets title, amount, due date, currency 1045 and the "Brak" template; a
    // title already used by this student is offered first in the list.
    EXPECT_EQ(dialog.tytulBox()->currentText(), QStringLiteral("Czesne za "));
    EXPECT_EQ(dialog.tytulBox()->findText(QStringLiteral("Legitymacja")), 0);
    EXPECT_EQ(dialog.kwotaEdit()->text(), QStringLiteral("250,00"));
    EXPECT_EQ(dialog.dataEdit()->date(), QDate(2026, 12, 15));
    EXPECT_EQ(dialog.walutaBox()->currentData().toInt(), 1045);
    EXPECT_EQ(dialog.wzorzecBox()->currentText(), QStringLiteral("Brak"));
    EXPECT_FALSE(dialog.usunWzorzecButton()->isEnabled());
    // Pending events run first, so any selection set after showing the dialog would already be
    // there when the check runs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.tytulBox()->lineEdit()->hasSelectedText());
    screenshot(&dialog, QStringLiteral("nowe_obciazenie"));

    // A template fills the fields and cannot be saved over itself.
    dialog.doWzorcaBox()->setChecked(true);
    dialog.wzorzecBox()->setCurrentIndex(1);
    Q_EMIT dialog.wzorzecBox()->activated(1);
    EXPECT_EQ(dialog.tytulBox()->currentText(), QStringLiteral("Wpisowe"));
    EXPECT_EQ(dialog.kwotaEdit()->text(), QStringLiteral("300,00"));
    EXPECT_EQ(dialog.walutaBox()->currentData().toInt(), 1031);
    // Loading a template unchecks and disables "save as template", so a template cannot be stored
    // again as a copy of itself.
    EXPECT_FALSE(dialog.doWzorcaBox()->isEnabled());
    EXPECT_FALSE(dialog.doWzorcaBox()->isChecked());
    EXPECT_TRUE(dialog.usunWzorzecButton()->isEnabled());

    // Refused amounts keep the dialog open and write nothing.
    for (const char* text : {"", "-5", "12,34567", "abc"}) {
        dialog.kwotaEdit()->setText(QString::fromUtf8(text));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << text;
    }
    // So does a due date typed only in part; one typed without separators is taken whole.
    dialog.kwotaEdit()->setText(QStringLiteral("1 234,56"));
    dialog.dataEdit()->setText(QStringLiteral("15.01"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Five messages: four refused amounts plus the partial date; only the charge made by `charge`
    // is in the table.
    EXPECT_EQ(messages.size(), 5);
    EXPECT_EQ(count(), 1);

    // Eight digits with no separators are read as 15.01.2027.
    dialog.dataEdit()->setText(QStringLiteral("15012027"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 1 234,56 is stored as 12345600, and currency 1031 comes from the template.
    EXPECT_EQ(count(QStringLiteral("ZaCo='Wpisowe' and Kwota=12345600 and lcid=1031 and Dodano=0")), 1);
    EXPECT_EQ(db().dialect().dateFromDb(db().scalar(QStringLiteral("select DataWymagalnosci from obciazenia where ZaCo='Wpisowe'"))),
              QDate(2027, 1, 15));
    // Still one template, because loading it had turned "save as template" off.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ObciazeniaWzorcowe")).toInt(), 1);

    // "Usuń" next to the template deletes it at once.
    Tnoweob again(db(), charges, 1, QStringLiteral("Pani ola"));
    again.wzorzecBox()->setCurrentIndex(1);
    Q_EMIT again.wzorzecBox()->activated(1);
    again.usunWzorzecButton()->click();
    EXPECT_EQ(again.wzorzecBox()->count(), 1);
    EXPECT_EQ(again.wzorzecBox()->currentText(), QStringLiteral("Brak"));
    EXPECT_TRUE(again.doWzorcaBox()->isEnabled());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ObciazeniaWzorcowe")).toInt(), 0);
}

TEST_F(ChargeWindowsTest, SplitAmountAndPayDayDialogs)
{
    login({QStringLiteral("Logowanie"), QStringLiteral("Modyfikacja")});
    const qint64 id = charge("Czesne za listopad", 1000, QDate(2026, 11, 30));
    TObciazenia charges(db(), QStringLiteral("Pani ola"));
    // Split of one charge of 1000: the first part starts at the whole amount and the second at
    // zero, so OK is off.
    Trozbij split(charges, *charges.find(id));
    EXPECT_EQ(split.windowTitle(), QStringLiteral("Rozbij obiążenie"));
    EXPECT_EQ(split.pierwszaEdit()->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(split.drugaEdit()->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(split.okButton()->isEnabled());
    // The first part must be a number above zero and below the total: 0, 1200, -1 and "x" keep OK
    // off, while 400 turns it on.
    const std::pair<const char*, bool> firsts[] = {{"0", false}, {"1200", false}, {"-1", false}, {"x", false}, {"400", true}};
    for (const auto& [text, enabled] : firsts) {
        split.pierwszaEdit()->setText(QString::fromUtf8(text));
        EXPECT_EQ(split.okButton()->isEnabled(), enabled) << text;
    }
    // The second part follows as the total minus the first, 1000 - 400 = 600.
    EXPECT_EQ(split.drugaEdit()->text(), QStringLiteral("600,00"));
    split.accept();
    // Accepting writes two charges of 400 and 600 (4000000 and 6000000) and returns both ids.
    ASSERT_EQ(split.newIds().size(), 2);
    EXPECT_EQ(count(QStringLiteral("ZaCo='Czesne za listopad' and Kwota in (4000000, 6000000)")), 2);

    Tnkwota amount(charges, *charges.find(split.newIds()[0]));
    EXPECT_EQ(amount.kwotaEdit()->text(), QStringLiteral("400,00"));
    // A zero amount is refused, and the dialog ends up Rejected.
    amount.kwotaEdit()->setText(QStringLiteral("0"));
    amount.accept();
    EXPECT_EQ(amount.result(), QDialog::Rejected);
    // "450,5" is accepted and stored as 4505000.
    amount.kwotaEdit()->setText(QStringLiteral("450,5"));
    amount.accept();
    EXPECT_EQ(amount.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("Kwota=4505000")), 1);

    // Pay day for student 1 starts at 1 and allows up to 31.
    Tnowydzien payDay(charges, 1);
    EXPECT_EQ(payDay.dzienBox()->value(), 1);
    EXPECT_EQ(payDay.dzienBox()->maximum(), 31);
    payDay.dzienBox()->setValue(31);
    payDay.accept();
    // Day 31 moves nothing, because both parts are due 30 November, the last day of that month.
    EXPECT_EQ(payDay.moved(), 0); // already on the 30th, the last day of November
    payDay.dzienBox()->setValue(5);
    payDay.accept();
    // Day 5 moves both parts.
    EXPECT_EQ(payDay.moved(), 2);
}

TEST_F(ChargeWindowsTest, ListsFollowTheRightsRuleAndEditTheLedger)
{
    login({QStringLiteral("Logowanie"), QStringLiteral("Modyfikacja")});
    // Student 1 gets a charge due 1 Dec 2026 and one due 15 Jan 2027; student 2 gets one due 1
    // Dec.
    const qint64 due = charge("Czesne za grudzień", 1000, QDate(2026, 12, 1));
    const qint64 later = charge("Czesne za styczeń", 1000, QDate(2027, 1, 15));
    charge("Legitymacja", 17, QDate(2026, 12, 1), 2);

    ChargeListPanel zaleglosci(*data, ChargeListKind::Due);
    ChargeListPanel obciazenia(*data, ChargeListKind::Unpaid);
    zaleglosci.resize(520, 420);
    obciazenia.resize(520, 420);
    zaleglosci.show();
    obciazenia.show();
    zaleglosci.setStudent(1);
    obciazenia.setStudent(1);
    // The due panel lists only the December charge, while the unpaid panel lists both in due-date
    // order.
    EXPECT_EQ(zaleglosci.ids(), QList<qint64>({due}));
    EXPECT_EQ(obciazenia.ids(), QList<qint64>({due, later}));
    EXPECT_EQ(zaleglosci.transzaLabel()->text(), QStringLiteral("[Wpłata własna]"));
    // The inactive tranche "Stara" is left out of the choice.
    EXPECT_EQ(obciazenia.transzaBox()->count(), 2); // "Wpłata własna" and the active tranche
    EXPECT_TRUE(obciazenia.dodajButton()->isEnabled());
    EXPECT_TRUE(obciazenia.kwotaEdit()->isEnabled());
    screenshot(&obciazenia, QStringLiteral("obciazenia"));

    // In-place edit: a changed amount is posted, a refused one is not.
    obciazenia.list()->setCurrentRow(1);
    // A negative amount is refused: both of student 1's charges stay at 1000 (10000000).
    obciazenia.kwotaEdit()->setText(QStringLiteral("-3"));
    Q_EMIT obciazenia.kwotaEdit()->editingFinished();
    EXPECT_EQ(count(QStringLiteral("Kwota=10000000")), 2);
    obciazenia.kwotaEdit()->setText(QStringLiteral("900"));
    Q_EMIT obciazenia.kwotaEdit()->editingFinished();
    EXPECT_EQ(count(QStringLiteral("IDObciazenia=%1 and Kwota=9000000").arg(later)), 1);
    // After the post the same row stays current, so further edits apply to the same charge.
    EXPECT_EQ(obciazenia.list()->currentRow(), 1);

    // Index 1 is the active tranche, which the test expects to have id 1 as the first row
    // inserted.
    obciazenia.transzaBox()->setCurrentIndex(1);
    obciazenia.ustawTranszeButton()->click();
    EXPECT_EQ(count(QStringLiteral("idtranszy=1")), 1);

    // Copy and paste make a second charge like the selected one.
    obciazenia.kopiujButton()->click();
    EXPECT_TRUE(obciazenia.wklejButton()->isEnabled());
    obciazenia.wklejButton()->click();
    EXPECT_EQ(count(QStringLiteral("IDStudenta=1 and Kwota=9000000 and idtranszy=1")), 2);

    // "Usuń" asks first; Shift+"Usuń" empties the list in one go.
    messages.clear();
    obciazenia.list()->setCurrentRow(0);
    obciazenia.deleteSelected(false);
    EXPECT_EQ(messages, QStringList({QStringLiteral("Usunięcie obciążenia: Czy na pewno chcesz usunąć to obciążenie z konta?")}));
    EXPECT_EQ(count(QStringLiteral("IDObciazenia=%1").arg(due)), 0);
    // With `true` every charge of student 1 goes, while student 2's charge is untouched.
    obciazenia.deleteSelected(true);
    EXPECT_EQ(count(QStringLiteral("IDStudenta=1")), 0);
    EXPECT_EQ(count(QStringLiteral("IDStudenta=2")), 1);
    EXPECT_TRUE(obciazenia.ids().isEmpty());

    // A settled account is closed even to "Modyfikacja".
    obciazenia.setStudent(2);
    EXPECT_EQ(obciazenia.ids().size(), 1);
    EXPECT_FALSE(obciazenia.dodajButton()->isEnabled());
    EXPECT_FALSE(obciazenia.usunButton()->isEnabled());
    EXPECT_FALSE(obciazenia.kwotaEdit()->isEnabled());
    EXPECT_FALSE(obciazenia.wklejButton()->isEnabled());
}

TEST_F(ChargeWindowsTest, ReadOnlyUserEditsNoLedger)
{
    // Only "Logowanie": the user may log in but holds no modifying right.
    login({QStringLiteral("Logowanie")});
    charge("Czesne za grudzień", 1000, QDate(2026, 12, 1));
    ChargeListPanel obciazenia(*data, ChargeListKind::Unpaid);
    obciazenia.setStudent(1); // `rozliczone` empty
    EXPECT_EQ(obciazenia.ids().size(), 1);
    for (QWidget* w : {static_cast<QWidget*>(obciazenia.dodajButton()), static_cast<QWidget*>(obciazenia.usunButton()),
                       static_cast<QWidget*>(obciazenia.kwotaEdit()), static_cast<QWidget*>(obciazenia.tytulEdit()),
                       static_cast<QWidget*>(obciazenia.ustawTranszeButton())})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Even the delete-all call removes nothing and asks nothing, so the one charge and the empty
    // message list remain.
    obciazenia.deleteSelected(true);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(messages.isEmpty());
}
