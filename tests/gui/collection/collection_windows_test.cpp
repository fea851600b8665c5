// Debt collection in the client: the card's tab "Windykacja", the
// statements and letters of the card's menus, the reports page's group.
#include "../../core/collection/letter_fixture.h"
#include "core/collection/demand_letters.h"
#include "core/data/data_module.h"
#include "core/demo/demo_data.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "gui/card_window.h"
#include "gui/collection/collection_registration.h"
#include "gui/collection/debtor_reports_tab.h"
#include "gui/collection/delivery_dialog.h"
#include "gui/collection/demands_tab.h"
#include "gui/main/main_window.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/statements/statement_printing.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/period_dialog.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// Uses demo data with 30 students and registers the register, ledger and collection pages.
// Messages keep only their text and are answered Yes. Printed statements and slips go to numbered
// PDF files in the test folder. One active student is given a gender, an e-mail address and a
// balance of -1250 for the debt tests.
class CollectionWindowsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        DemoOptions options;
        options.students = 30;
        fillDemoData(db(), options);
        registerRegister();
        registerLedger();
        registerCollectionPages();
        data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        // Only the text is recorded because the tests below match message texts, not captions.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Yes;
        });
        // Printed documents go to PDF files of the test's folder.
        StatementPrinting::setPrinterChoice([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(home() + QStringLiteral("wydruk%1.pdf").arg(++printed));
            return true;
        });
        // Slips have their own counter and file names, so slip jobs never change printed.
        CollectionActions::slipPrinter() = [this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(home() + QStringLiteral("blankiet%1.pdf").arg(++slips));
        };
        // The lowest active ID is used. The update below gives that student a debt of 1250 whole
        // units and an address for the mailed statement.
        student = db().scalar(QStringLiteral("select min(ID) from studenci where status=0")).toLongLong();
        db().exec(QStringLiteral("update studenci set Plec='Kobieta', [E-mail]='dluznik@example.pl', Saldo= :s where ID= :id"),
                  {{QStringLiteral("s"), Money::fromWhole(-1250)}, {QStringLiteral("id"), student}});
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        data.reset();
        Messages::setHook({});
        StatementPrinting::setPrinterChoice({});
        DatabaseTest::TearDown();
    }
    void open()
    {
        // The window and card page are built on demand, so a test can seed rows before the card
        // first loads the student.
        window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        page.reset(new StudentCardPage(context));
        // Each dialog the page runs is passed to answer, and counts as rejected when no answer is
        // set.
        page->runDialog = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        showOnCardPage(*window, *page);
        // ASSERT_TRUE inside this helper returns only from open. The calling test goes on even
        // after a failed locate.
        ASSERT_TRUE(CurrentStudent::of(*data)->locate(student));
    }
    // Finds the entry with the given caption in the given card menu and runs it on the page. If no
    // entry matches, it records a non-fatal failure and returns.
    void runMenu(CardExtensions::Menu menu, const QString& caption)
    {
        for (const CardExtensions::MenuEntry& e : CardExtensions::menuActions(menu))
            if (e.caption == caption) {
                e.run(*page);
                return;
            }
        ADD_FAILURE() << "no menu entry " << caption.toStdString();
    }

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    std::unique_ptr<StudentCardPage> page;
    // Handles each dialog the page runs and returns its result the way exec would.
    std::function<int(QDialog&)> answer;
    QStringList messages;
    qint64 student = 0;
    // Number of statement print jobs so far, which is also the number in the latest wydruk file
    // name.
    int printed = 0;
    int slips = 0;
};
}

// Demands are added, changed and deleted on the tab; a zero amount is
// refused in the dialog; the hold's date is editable only while ticked.
TEST_F(CollectionWindowsTest, DemandsTabKeepsTheRegisterAndTheHold)
{
    open();
    // Index 8 holds the demands tab, and the cast below checks that.
    page->Rzpagecontrol1->setCurrentIndex(8);
    auto* tab = qobject_cast<CardDemandsTab*>(page->Rzpagecontrol1->widget(8));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->grid->rowCount(), 0);
    // The hold date stays disabled until the hold box is ticked.
    EXPECT_FALSE(tab->data->isEnabled());

    QString amount = QStringLiteral("0");
    // Fills in the amount and presses the confirm button. If validation kept the dialog open, its
    // result is not Accepted, so it is rejected to close it. The result is then returned as exec
    // would return it.
    answer = [&amount](QDialog& d) {
        auto* w = qobject_cast<Tfrmwez*>(&d);
        EXPECT_NE(w, nullptr);
        w->naKwote->setText(amount);
        confirmButton(d.findChild<QDialogButtonBox*>())->click();
        if (d.result() != QDialog::Accepted)
            d.reject();
        return d.result();
    };
    tab->dodaj->click();
    // A zero amount is refused with a message and no demand is added.
    EXPECT_TRUE(messages.contains(QStringLiteral("Kwota wezwania musi być większa od zera.")));
    EXPECT_EQ(tab->grid->rowCount(), 0);
    // An amount with a decimal comma is accepted and stored as one demand row for the student.
    amount = QStringLiteral("1250,50");
    tab->dodaj->click();
    ASSERT_EQ(tab->grid->rowCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from wezwania where idstudenta= :s"), {{QStringLiteral("s"), student}}).toInt(), 1);
    amount = QStringLiteral("900");
    // Change edits the selected demand in place, and its stored amount becomes 900.
    tab->zmien->click();
    EXPECT_EQ(scalarMoney(QStringLiteral("select NaKwote from wezwania where idstudenta= :s"), {{QStringLiteral("s"), student}}), Money::fromWhole(900));

    tab->niedrukuj->click();
    EXPECT_TRUE(tab->data->isEnabled());
    tab->data->setDate(QDate(2027, 1, 31));
    // The date is stored when editingFinished is emitted. After that the student's row has
    // niedrukuj 1 and the chosen date.
    Q_EMIT tab->data->editingFinished();
    EXPECT_EQ(db().scalar(QStringLiteral("select niedrukuj from studenci where ID= :s"), {{QStringLiteral("s"), student}}).toInt(), 1);
    EXPECT_EQ(scalarMoment(QStringLiteral("select data from studenci where ID= :s"), {{QStringLiteral("s"), student}}).date(), QDate(2027, 1, 31));
    screenshot(window.get(), QStringLiteral("card-windykacja-tab"));

    // Delete asks for confirmation, which the hook answers Yes, and the grid becomes empty.
    tab->usun->click();
    EXPECT_EQ(tab->grid->rowCount(), 0);
}

// "Długi..." saved as PDF and mailed; "Obciążenia..." and "Blankiety..."
// ask for their period; a letter is written and logged.
TEST_F(CollectionWindowsTest, StatementsAndLettersFromTheCardMenus)
{
    LocalSmtpServer server;
    ASSERT_TRUE(server.problem().isEmpty());
    server.configure(home());
    // An unpaid charge of 1000 due in 20 days. A slip is expected for it later, with the amount
    // written in words.
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, idtranszy, lcid) "
                             "values (:s, :k, 'Czesne grudzień', :d, 0, 0, 0, 1045)"),
              {{QStringLiteral("s"), student}, {QStringLiteral("k"), Money::fromWhole(1000)}, {QStringLiteral("d"), fixedToday().addDays(20)}});
    open();

    // The chosen file name has no extension, and the statement lands at dlugi.pdf.
    TfrmWezwanie::chooseFile() = [this](QWidget*) { return home() + QStringLiteral("dlugi"); };
    // Shows the statement dialog and ticks sending, so the mail panel appears with the student's
    // address. It fills in the subject and body, sends one mail, then ticks saving as PDF and
    // confirms.
    answer = [this](QDialog& d) {
        auto* w = qobject_cast<TfrmWezwanie*>(&d);
        EXPECT_NE(w, nullptr);
        w->show();
        w->wyslij->setChecked(true);
        EXPECT_TRUE(w->mailPanel->isVisible());
        EXPECT_EQ(w->doKogo->text(), QStringLiteral("dluznik@example.pl"));
        w->temat->setText(QStringLiteral("Zadłużenie"));
        w->tresc->setPlainText(QStringLiteral("Prosimy o wpłatę."));
        screenshot(w, QStringLiteral("wezwanie-mail"));
        w->wyslijMail->click();
        EXPECT_TRUE(w->wyslano->isVisibleTo(w));
        w->zapiszPdf->setChecked(true);
        confirmButton(d.findChild<QDialogButtonBox*>())->click();
        return d.result();
    };
    runMenu(CardExtensions::Menu::Wplaty, QStringLiteral("Długi..."));
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("dlugi.pdf"))) << messages.join(QLatin1Char('|')).toStdString();
    // Exactly one mail reaches the server. Its first attachment, document.pdf, is base64-decoded
    // and its PDF text must contain the debt heading.
    ASSERT_EQ(server.messages().size(), 1);
    const QJsonObject attachment = LocalSmtpServer::parse(server.messages()[0])[QStringLiteral("attachments")].toArray().at(0).toObject();
    EXPECT_EQ(attachment[QStringLiteral("filename")].toString(), QStringLiteral("document.pdf"));
    EXPECT_TRUE(pdfText(QByteArray::fromBase64(attachment[QStringLiteral("data")].toString().toLatin1())).contains(QStringLiteral("Zadłużenie:")));
    // The sent mail is logged exactly once in the student's history.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from historia where idstudenta= :s and zdarzenie like 'Wysłano maila z wezwaniem%'"),
                          {{QStringLiteral("s"), student}})
                  .toInt(),
              1);
    // The subject and body are offered again next time.
    TfrmWezwanie again(*data, student, {}, Report());
    // A fresh dialog for the same student reads back the subject used last time.
    EXPECT_EQ(again.temat->text(), QStringLiteral("Zadłużenie"));

    // Both period menus open the period dialog. The test expects its start date to be 1 December
    // 2026 and then confirms it.
    answer = [](QDialog& d) {
        auto* period = qobject_cast<Tfrmokres*>(&d);
        EXPECT_NE(period, nullptr);
        if (!period)
            return int(QDialog::Rejected);
        EXPECT_EQ(period->od(), QDate(2026, 12, 1));
        confirmButton(d.findChild<QDialogButtonBox*>())->click();
        return d.result();
    };
    runMenu(CardExtensions::Menu::Wplaty, QStringLiteral("Obciążenia..."));
    // The charges statement prints one job. The slips below go through the slip printer and leave
    // printed at 1.
    EXPECT_EQ(printed, 1);
    runMenu(CardExtensions::Menu::Wplaty, QStringLiteral("Blankiety..."));
    EXPECT_GE(slips, 1);
    // One job per slip; the charge added above has its slip with the amount in words.
    bool found = false;
    // Each slip file is read, and at least one of them must carry 1000 written in words.
    for (int i = 1; i <= slips; ++i) {
        QFile slip(home() + QStringLiteral("blankiet%1.pdf").arg(i));
        ASSERT_TRUE(slip.open(QIODevice::ReadOnly));
        found = found || pdfText(slip.readAll()).simplified().contains(QStringLiteral("jeden tysiąc złotych 00/100"));
    }
    EXPECT_TRUE(found);
    runMenu(CardExtensions::Menu::Wplaty, QStringLiteral("Wpłaty..."));
    // The payments statement is the second print job.
    EXPECT_EQ(printed, 2);

    // A letter: no template yet, then one written and logged.
    runMenu(CardExtensions::Menu::Platnosci, QStringLiteral("Generuj ostateczne wezwanie do zapłaty..."));
    // With no letter template, the letter menu only reports that the document is missing.
    EXPECT_TRUE(messages.contains(QStringLiteral("Nie znaleziono dokumentu MS Word do wydruku.")));
    QDir().mkpath(home() + QStringLiteral("wezwania"));
    // Writes a template for letter kind 2 at the path DemandLetters reads from.
    ASSERT_TRUE(makeLetterTemplate(DemandLetters::templatePath(2)));
    // An empty file choice cancels the letter.
    CollectionActions::chooseLetterFile() = [](QWidget*) { return QString(); };
    runMenu(CardExtensions::Menu::Platnosci, QStringLiteral("Generuj ostateczne wezwanie do zapłaty..."));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from WezwaniaStudenci")).toInt(), 0); // cancelled: nothing logged
    // Choosing a name produces wezwanie.docx and one log row of kind 2 for the student.
    CollectionActions::chooseLetterFile() = [this](QWidget*) { return home() + QStringLiteral("wezwanie"); };
    runMenu(CardExtensions::Menu::Platnosci, QStringLiteral("Generuj ostateczne wezwanie do zapłaty..."));
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("wezwanie.docx")));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from WezwaniaStudenci where idS= :s and rodzajWezwania=2"), {{QStringLiteral("s"), student}}).toInt(), 1);
}

TEST_F(CollectionWindowsTest, ReportsGroupPrintsTheDebtorList)
{
    // The reports tab is built on its own, without the card or the main window.
    DebtorReportsTab tab(*data);
    tab.show();
    // The tranche list stays disabled until the tranche box is ticked.
    EXPECT_FALSE(tab.transze->isEnabled());
    // A non-numeric amount is refused with a message and nothing is printed.
    tab.kwota->setText(QStringLiteral("abc"));
    tab.generuj->click();
    EXPECT_TRUE(messages.contains(QStringLiteral("Nieprawidłowa kwota: „abc”.")));
    EXPECT_EQ(printed, 0);
    // An amount of 0 prints one report into wydruk1.pdf, whose text must contain the report title.
    tab.kwota->setText(QStringLiteral("0"));
    tab.generuj->click();
    ASSERT_EQ(printed, 1);
    QFile pdf(home() + QStringLiteral("wydruk1.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Raport windykacji"))) << text.toStdString();
    tab.transza->setChecked(true);
    EXPECT_TRUE(tab.transze->isEnabled());
    screenshot(&tab, QStringLiteral("raporty-windykacja"));
    // The archive button prints a second job.
    tab.archiwum->click();
    EXPECT_EQ(printed, 2);
}
