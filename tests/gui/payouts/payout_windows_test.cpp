/*
 * Tests the payout windows over the test database: the transfer dialog, the batch tab with its
 * file export and import, first-card addition, the cash book tab, and the cash-book PDF report.
 * The fixture gives the data module its own connection. It routes every message through a hook
 * that records "caption: text" and answers questions with `answer`, resets CardAddition, and
 * stores the ordering account before each test. No dialog runs modally. The tabs expose runDialog,
 * askSaveFile, askOpenFile and print as replaceable functions, and the tests set them to fill and
 * close dialogs or capture output.
 */
#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/payouts/cash_book.h"
#include "core/payouts/payout_batch.h"
#include "core/payouts/payout_models.h"
#include "gui/payouts/card_addition.h"
#include "gui/payouts/cash_book_tab.h"
#include "gui/payouts/payout_batch_tab.h"
#include "gui/payouts/transfer_dialog.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "print/cash_book_report.h"
#include "print/report_output.h"
#include "support/file_bytes.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// The ordering account that SetUp stores. The transfer dialog proposes it as the sender's account.
const QString konto = QStringLiteral("60 1020 1026 0000 0422 7020 1111");
// The account inserted for the student that the tests search for and pay.
const QString kontoStudenta = QStringLiteral("61 1090 1014 0000 0712 1981 2874");

class PayoutWindowsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The data module works on a second connection, while db() is used to check what it wrote.
        data = std::make_unique<TdaneDB>(openAnother());
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        // Only questions get `answer`, and every other kind of message gets Ok. Tests set `answer`
        // to No to refuse a question.
        Messages::setHook([this](Messages::Kind kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return kind == Messages::Kind::Question ? answer : QMessageBox::Ok;
        });
        // The once-only question of card addition depends on this reset. Without it, an earlier
        // test could have used up the question already.
        CardAddition::reset();
        PayoutSettings::rememberOrderingAccount(konto);
    }
    void TearDown() override
    {
        // The hook is removed before the data module goes, so no later message reaches this test's
        // lists.
        Messages::setHook({});
        data.reset();
        DatabaseTest::TearDown();
    }
    // Fills the transfer dialog and presses "OK" (or "Anuluj" when `fields` is empty).
    std::function<int(QDialog&)> fillTransfer(QStringList fields)
    {
        // The title is recorded before anything is typed, so shownTitles holds what the dialog
        // proposed. An empty `fields` rejects the dialog.
        return [this, fields](QDialog& dialog) {
            auto& d = dynamic_cast<TfrmDanePrzelew&>(dialog);
            shownTitles << d.tytul->text();
            if (fields.isEmpty()) {
                d.reject();
                return d.result();
            }
            // An empty or missing field keeps what the dialog proposed.
            const QList<QLineEdit*> edits = {d.odbiorca, d.kwota, d.tytul, d.rachunekO};
            // Fields map in order to recipient, amount, title and recipient account.
            // fields.value(i) gives an empty string beyond the list, so {"Jan Żak", "2"} changes
            // only the first two.
            for (int i = 0; i < edits.size(); ++i)
                if (!fields.value(i).isEmpty())
                    edits[i]->setText(fields[i]);
            screenshot(&d, QStringLiteral("przelew"));
            d.ok->click();
            return d.result();
        };
    }
    // The rows are read fresh from the database through a new batch for the same user, not from
    // the tab's model.
    QList<TransferRow> rows() { return PayoutBatch(db(), QStringLiteral("Anna Kwiatkowska")).rows(); }

    std::unique_ptr<TdaneDB> data;
    QStringList messages;
    QStringList shownTitles;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(PayoutWindowsTest, TransferDialogChecksTheAccountAndNeedsEveryField)
{
    db().exec(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, KontoBankowe) values ('Łucja', 'Gęślak', '4711', :k)"),
              {{QStringLiteral("k"), kontoStudenta}});
    TfrmDanePrzelew d(data->adoc(), TransferRow{0, QStringLiteral("2026-12-14")});
    EXPECT_EQ(d.rachunekN->text(), konto); // from bgk.dat
    EXPECT_FALSE(d.ok->isEnabled());
    // A text that isn't an account number fails the check. Searching then fills the recipient from
    // the student inserted above and makes the account valid.
    d.rachunekO->setText(QStringLiteral("p4711"));
    EXPECT_EQ(d.poprawnosc->text(), QStringLiteral("Numer NIE poprawny"));
    d.szukaj->click();
    EXPECT_EQ(d.odbiorca->text(), QStringLiteral("Łucja Gęślak"));
    EXPECT_EQ(d.poprawnosc->text(), QStringLiteral("Numer poprawny"));
    d.tytul->setText(QStringLiteral("Stypendium"));
    // A tenth of a grosz still enables OK, but pressing it brings up a message and leaves the
    // dialog open.
    d.kwota->setText(QStringLiteral("0,001"));
    EXPECT_TRUE(d.ok->isEnabled());
    d.ok->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("ułamkiem grosza"))) << messages.join(QLatin1Char('|')).toStdString();
    d.rachunekN->setText(QStringLiteral("94124000013101000000000001"));
    // Spaces and the currency suffix are accepted: "1 250,50 zł" gives 125050 grosze.
    d.kwota->setText(QStringLiteral("1 250,50 zł"));
    d.ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.row().kwota, Money::fromGrosze(125050));
    // After acceptance, the ordering account typed into the dialog replaces the stored one.
    EXPECT_EQ(PayoutSettings::orderingAccount(), QStringLiteral("94124000013101000000000001"));
}

TEST_F(PayoutWindowsTest, BatchTabAddsChangesExportsAndRefusesABadFileWhole)
{
    PayoutBatchTab tab(*data);
    tab.resize(900, 400);
    tab.show();
    tab.runDialog = fillTransfer({QStringLiteral("Łucja Gęślak"), QStringLiteral("1250,50"), QStringLiteral("Stypendium za grudzień"), kontoStudenta});
    tab.Dodaj();
    tab.runDialog = fillTransfer({QStringLiteral("Jan Żak"), QStringLiteral("0,01"), QStringLiteral("Zapomoga"), QStringLiteral("94124000013101000000000001")});
    tab.Dodaj();
    ASSERT_EQ(tab.model->rowCount(), 2);
    // A new row is dated with the fixture's day.
    EXPECT_EQ(tab.model->index(1, 0).data().toString(), QStringLiteral("2026-12-14"));
    screenshot(&tab, QStringLiteral("przelewy"));

    tab.grid->selectRow(1);
    // Only the recipient and amount are given, so the title and account keep what the dialog
    // proposed for the selected row.
    tab.runDialog = fillTransfer({QStringLiteral("Jan Żak"), QStringLiteral("2")});
    tab.Zmien();
    EXPECT_EQ(rows().value(1).kwota, Money::fromWhole(2));

    Settings::setText(QStringLiteral("przelewy/nadawca"), QStringLiteral("Uczelnia"));
    const QString file = home() + QStringLiteral("paczka");
    // The path is returned without an extension. The tab adds ".dat", as the byte check below
    // shows.
    tab.askSaveFile = [&](const QString&, const QString& filter) {
        EXPECT_EQ(filter, QStringLiteral("Plik z przelewami (*.dat)"));
        return file;
    };
    tab.GenerujPlik();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("Przelewów: 2"))) << messages.join(QLatin1Char('|')).toStdString();
    // The file must match TransferFile::fileBytes byte for byte, for the rows now stored and the
    // sender name from the settings.
    EXPECT_EQ(fileBytes(file + QStringLiteral(".dat")), TransferFile::fileBytes(rows(), QStringLiteral("Uczelnia")));

    writeBytes(home() + QStringLiteral("zla.dat"), fileBytes(file + QStringLiteral(".dat")) + "110,2026\r\n");
    tab.askOpenFile = [&](const QString&) { return home() + QStringLiteral("zla.dat"); };
    tab.Otworz();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Wiersz 3"))) << messages.last().toStdString();
    EXPECT_EQ(tab.model->rowCount(), 2);

    tab.grid->selectRow(0);
    tab.Usun();
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(tab.model->rowCount(), 1);
}

TEST_F(PayoutWindowsTest, FirstCardAdditionAsksOnceAndTitlesCarryOver)
{
    TransferRow old{0, QStringLiteral("2026-12-01"), Money::fromWhole(10), QStringLiteral("Stary"), kontoStudenta, konto, QStringLiteral("Wysłany?")};
    PayoutBatch(db(), QStringLiteral("Anna Kwiatkowska")).add(old);

    // The answer No refuses the first-addition question. add then returns false without showing
    // the transfer dialog.
    answer = QMessageBox::No;
    EXPECT_FALSE(CardAddition::add(nullptr, *data, QStringLiteral("Jan Żak"), kontoStudenta, fillTransfer({})));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Dodanie przelewu do paczki BGK: To pierwsze dodanie")));
    EXPECT_TRUE(shownTitles.isEmpty());

    // `answer` is still No, but no question follows, so the question is asked only once.
    EXPECT_TRUE(CardAddition::add(nullptr, *data, QStringLiteral("Jan Żak"), kontoStudenta,
                                  fillTransfer({QString(), QStringLiteral("100"), QStringLiteral("Stypendium socjalne")})));
    EXPECT_TRUE(CardAddition::add(nullptr, *data, QStringLiteral("Ewa Żak"), kontoStudenta, fillTransfer({QString(), QStringLiteral("50")})));
    EXPECT_EQ(messages.size(), 1);
    // The first dialog proposes no title, and the next one proposes the title entered before it.
    EXPECT_EQ(shownTitles, (QStringList{QString(), QStringLiteral("Stypendium socjalne")}));
    const QList<TransferRow> all = rows();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].odbiorca, QStringLiteral("Ewa Żak"));
    EXPECT_EQ(all[2].tytul, QStringLiteral("Stypendium socjalne"));
    // The sender account of the new row comes from the ordering account stored in SetUp.
    EXPECT_EQ(all[2].rachunekN, konto);
}

TEST_F(PayoutWindowsTest, CashBookTabShowsTheMonthAndPrintsIt)
{
    CashBook book(db());
    for (const auto& [day, grosze, opis] : {std::tuple{QDate(2026, 11, 30), qint64(50000), "z listopada"},
                                            std::tuple{QDate(2026, 12, 2), qint64(-12000), "wypłata stypendium"},
                                            std::tuple{QDate(2026, 12, 2), qint64(3000), "zwrot"}}) {
        CashEntry e{0, QDateTime(day, QTime(12, 0)), QString::fromUtf8(opis), Money::fromGrosze(grosze)};
        ASSERT_EQ(book.add(e), QString());
    }
    CashBookTab tab(*data);
    tab.resize(900, 400);
    tab.show();
    EXPECT_EQ(tab.kasarok->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(tab.miesiac->currentText(), QStringLiteral("Grudzień"));
    // Only the two December entries are shown. The balance is 50000 - 12000 + 3000 = 41000 grosze,
    // so the November entry counts towards it.
    ASSERT_EQ(tab.model->rowCount(), 2);
    EXPECT_EQ(tab.model->index(0, 2).data().toString(), QStringLiteral("zwrot"));
    EXPECT_EQ(tab.model->index(0, 1).data().toString(), QStringLiteral("02 grudnia 2026"));
    EXPECT_TRUE(tab.model->index(1, 3).data().toString().isEmpty());
    EXPECT_EQ(tab.saldo->text(), CurrFormatFromLCID(1045, Money::fromGrosze(41000)));
    screenshot(&tab, QStringLiteral("raport_kasowy"));

    // The fields are filled and Accepted is returned without running the dialog, so the tab goes
    // on as if OK had been pressed.
    tab.runDialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<Tfrmrks&>(dialog);
        d.data->setDate(QDate(2026, 12, 20));
        d.opis->setText(QStringLiteral("wpłata"));
        d.kwota->setText(QStringLiteral("1 000,00"));
        return int(QDialog::Accepted);
    };
    tab.Dodaj();
    EXPECT_EQ(tab.model->rowCount(), 3);
    // Adding 1 000,00 gives 41000 + 100000 = 141000 grosze.
    EXPECT_EQ(tab.saldo->text(), CurrFormatFromLCID(1045, Money::fromGrosze(141000)));

    QString printed;
    // Printing is captured as the report's title instead of going to a printer.
    tab.print = [&](const Report& report) { printed = report.title(); };
    tab.Drukuj();
    EXPECT_EQ(printed, QStringLiteral("Stypendialny raport kasowy"));

    // Index 10 selects the month before December, where only the 30 November entry lies.
    tab.miesiac->setCurrentIndex(10);
    EXPECT_EQ(tab.model->rowCount(), 1);
    // "2006" is not in the picker, so setCurrentText finds no item and the year stays 2026.
    tab.kasarok->setCurrentText(QStringLiteral("2006"));
    EXPECT_EQ(tab.model->month().rok, 2026); // that year is never shown
}

TEST(CashBookReportTest, ALongMonthRunsOverPagesThatCountThemselves)
{
    CashMonth month{2026, 2};
    Money saldo;
    // Eighty lines of 1 each, with the days cycling through 1 to 28 of February, and the balance
    // running up to 80. The lines fill two pages.
    for (int i = 0; i < 80; ++i) {
        saldo += Money::fromWhole(1);
        month.lines << CashLine{i + 1, i, QDateTime(QDate(2026, 2, 1 + i % 28), QTime(10, 0)), QStringLiteral("Wpłata nr %1").arg(i + 1),
                                Money::fromWhole(1), std::nullopt, saldo};
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kasa.pdf"));
    ASSERT_EQ(saveReportPdf(cashBookReport(month, QDate(2026, 12, 14)), pdf), QString());
    QProcess text;
    // pdftotext runs as an outside program, and it must be installed for this test to pass.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("Stypendialny raport kasowy za okres 01.02.2026 - 28.02.2026")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Data: 14.12.2026 Strona: 1 / 2")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Data: 14.12.2026 Strona: 2 / 2")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Wpłata nr 80"))) << shown.toStdString();
}
}
