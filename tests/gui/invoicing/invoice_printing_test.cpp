/*
 * Prints and previews the invoice of one payment, and checks the invoice menu entries and the
 * title dialogs. SetUp stores a student, a payment on 1 December 2026 with invoice number 7 and
 * status N, and a paid 22 "Odsetki" charge bound to that payment. The printer dialog is replaced
 * through InvoicePrintAction::setPrinterChoice, whose callback can set up the printer and returns
 * whether to print. TearDown clears that choice so it does not carry into other tests. Printed
 * text is read back by running pdftotext on the PDF.
 */
#include "core/data/database.h"
#include "core/invoicing/invoice_titles.h"
#include "gui/invoicing/charge_invoice_title_dialog.h"
#include "gui/invoicing/invoice_print_action.h"
#include "gui/invoicing/invoice_print_menu.h"
#include "gui/invoicing/invoice_titles_panel.h"
#include "gui/register/card_extensions.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"
#include "print/invoice_layout.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

namespace {
class InvoicePrintingTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        db().exec(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, AdresZameldowania, status, lcid) "
                                 "values ('Łucja', 'Żak', '4471', 'ul. Długa 1', 0, 1045)"));
        student = db().scalar(QStringLiteral("select ID from studenci")).toLongLong();
        Query w(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) "
                                                                 "values (:s, 'x', :d, 0, 'Przelew', :d, 1045)"),
                                                  QStringLiteral("IDW")));
        w.bind({{QStringLiteral("s"), student}, {QStringLiteral("d"), QDate(2026, 12, 1)}}).exec();
        idw = w.insertedKey();
        // Number 7 and status N, with album number 4471, yield the printed number 7/N/4471/P/2026.
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, 7, 'N', :d)"),
                  {{QStringLiteral("w"), idw}, {QStringLiteral("d"), QDate(2026, 12, 1)}});
        // The payment's only charge, worth 22, which the invoice spells out in words.
        db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) "
                                 "values (:s, :k, 'Odsetki', :d, 1, :w, 1045)"),
                  {{QStringLiteral("s"), student}, {QStringLiteral("k"), Money::fromWhole(22)}, {QStringLiteral("d"), QDate(2026, 12, 1)},
                   {QStringLiteral("w"), idw}});
    }
    void TearDown() override
    {
        InvoicePrintAction::setPrinterChoice({});
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    QString pdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        // simplified() folds runs of whitespace into single spaces, so the checks do not depend on
        // layout spacing. The result is empty if the program did not run or wrote nothing.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    // Answers the next modal dialog once it is shown.
    template <class Dialog>
    void answerNext(std::function<void(Dialog*)> answer)
    {
        // A zero-delay timer fires only once control is back in an event loop, here the modal
        // dialog's own loop. So this must be called before the call that opens the dialog. The
        // first visible top-level widget of the wanted type gets the answer, and only once.
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                    answer(d);
                    return;
                }
        });
    }
    qint64 student = 0, idw = 0;
    QStringList messages;
};
}

TEST_F(InvoicePrintingTest, PrintsThroughThePrinterDialogAndFixesTheIssueDateEvenWhenCancelled)
{
    const QString file = home() + QStringLiteral("printed.pdf");
    // A choice returning false acts as a cancelled printer dialog.
    InvoicePrintAction::setPrinterChoice([](QPrinter&, QWidget*) { return false; });
    EXPECT_FALSE(InvoicePrintAction::print(db(), idw, {}, nullptr));
    // The issue date stays set although the print was cancelled.
    EXPECT_FALSE(db().scalar(QStringLiteral("select DataWystawieniaFaktury from wplaty")).isNull()) << "a cancelled dialog keeps the issue date";

    InvoicePrintAction::setPrinterChoice([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    ASSERT_TRUE(InvoicePrintAction::print(db(), idw, {}, nullptr));
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Faktura numer: 7/N/4471/P/2026"))) << text.toStdString();
    // The amount of 22 appears in words, followed by its fractional part as 00/100.
    EXPECT_TRUE(text.contains(QStringLiteral("dwadzieścia dwa złote 00/100"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("REGON:"))) << "no REGON configured, no label";
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_FALSE(InvoicePrintAction::print(db(), 999, {}, nullptr));
    ASSERT_EQ(messages.size(), 1);
    // An unknown payment id fails with a single message.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Nie ma wpłaty")));
}

TEST_F(InvoicePrintingTest, PreviewDrawsThePages)
{
    InvoicePrintOptions options;
    // Default options and an empty seller are enough for a one-page invoice.
    const InvoicePrint invoice = gatherInvoice(db(), idw, options, InvoiceSeller());
    ReportPreview preview(invoiceReport(invoice));
    preview.resize(900, 1000);
    // The preview builds its QPrintPreviewWidget as a child, found here by type to count its
    // pages.
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    preview.show();
    widget->updatePreview();
    EXPECT_EQ(widget->pageCount(), 1);
    screenshot(&preview, QStringLiteral("invoice_preview"));
}

TEST_F(InvoicePrintingTest, MenuEntriesAndThePreviousSurnameCheckItem)
{
    registerInvoicePrinting();
    QStringList captions;
    // Only entries ordered 40 to 49 are compared, and these four captions are expected in this
    // order.
    for (const CardExtensions::MenuEntry& e : CardExtensions::menuActions(CardExtensions::Menu::Wplaty))
        if (e.order >= 40 && e.order < 50)
            captions << e.caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Wydrukuj fakturę lub notę"), QStringLiteral("Podgląd faktury lub noty..."),
                                     QStringLiteral("Wydrukuj duplikat..."), QStringLiteral("Poprzednie nazwisko")}));
    const auto entries = CardExtensions::menuActions(CardExtensions::Menu::Wplaty);
    // checked is a callable on the entry; it is asserted set and then called to read the current
    // state.
    const auto toggle = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.caption == QStringLiteral("Poprzednie nazwisko"); });
    ASSERT_NE(toggle, entries.end());
    ASSERT_TRUE(toggle->checked);
    const bool before = toggle->checked();
    // Changing the setting through InvoicePrintAction shows up in the entry's checked callback.
    InvoicePrintAction::setPoprzednieNazwisko(!before);
    EXPECT_EQ(toggle->checked(), !before);
    InvoicePrintAction::setPoprzednieNazwisko(false);
}

TEST_F(InvoicePrintingTest, TitleDialogsStoreWhatIsPrinted)
{
    // One charge title for the pair Finanse / Ekonomia, so the panel shows one row.
    db().exec(QStringLiteral("insert into raty (tytul, NazwaSpec, NazwaKier, czesne) values ('Czesne 1', 'Finanse', 'Ekonomia', 0)"));
    InvoiceTitlesPanel titles(db(), nullptr);
    ASSERT_TRUE(titles.showPair(QStringLiteral("Finanse"), QStringLiteral("Ekonomia")));
    ASSERT_EQ(titles.model()->rowCount(), 1);
    titles.show();
    // Queued before zmien(), which opens the row dialog modally. The answer types the new title
    // into the child named "tytul" and accepts.
    answerNext<InvoiceTitleRowDialog>([](InvoiceTitleRowDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("tytul"))->setText(QStringLiteral("Tuition fee 1"));
        d->accept();
    });
    titles.zmien();
    // The new title shows in the model and is stored, looked up by charge name for the same pair.
    EXPECT_EQ(titles.model()->row(0)->tytulFaktury, QStringLiteral("Tuition fee 1"));
    EXPECT_EQ(invoiceTitlesByCharge(db(), QStringLiteral("Finanse"), QStringLiteral("Ekonomia")).value(QStringLiteral("Czesne 1")),
              QStringLiteral("Tuition fee 1"));
    screenshot(&titles, QStringLiteral("invoice_titles"));

    const qint64 charge = db().scalar(QStringLiteral("select IDObciazenia from obciazenia")).toLongLong();
    ChargeInvoiceTitleDialog own(db(), charge, nullptr);
    own.show();
    own.nowaWartosc()->setCurrentText(QStringLiteral("Odsetki za zwłokę"));
    screenshot(&own, QStringLiteral("charge_invoice_title"));
    own.accept();
    // Accepting stores the chosen text as the invoice title of the fixture's single charge.
    EXPECT_EQ(InvoiceTitles(db()).chargeTitles(charge).tytulFaktura, QStringLiteral("Odsetki za zwłokę"));
}

TEST_F(InvoicePrintingTest, OutputIsNamedAfterTheDocumentInTheDocumentsFolder)
{
    // The user's folders of this test's own home.
    const QByteArray oldHome = qgetenv("HOME");
    // HOME and XDG_CONFIG_HOME are pointed into the test's home, so QStandardPaths resolves the
    // documents folder there; both are restored at the end.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("config")).toUtf8());
    // The file name is the invoice number with each slash turned into an underscore:
    // 7/N/4471/P/2026 gives 7_N_4471_P_2026.
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/7_N_4471_P_2026.pdf");
    QString docName, outputFile;
    bool toFile = false;
    InvoicePrintAction::setPrinterChoice([&](QPrinter& printer, QWidget*) {
        docName = printer.docName();
        toFile = printer.outputFormat() == QPrinter::PdfFormat;
        outputFile = printer.outputFileName();
        return toFile; // prints only to that file
    });
    const bool printed = InvoicePrintAction::print(db(), idw, {}, nullptr);
    EXPECT_EQ(docName, QStringLiteral("7_N_4471_P_2026"));
    // The output file and its text are checked only when the printer was set up for PDF output.
    if (toFile) {
        EXPECT_TRUE(printed);
        EXPECT_EQ(outputFile, expected);
        EXPECT_TRUE(pdfText(expected).contains(QStringLiteral("Faktura numer: 7/N/4471/P/2026")));
    }

    InvoicePrintOptions options;
    // Given the file name, the preview's printer takes the document name without ".pdf". When it
    // prints to PDF, it also takes an output file in the documents folder.
    ReportPreview preview(invoiceReport(gatherInvoice(db(), idw, options, InvoiceSeller())), nullptr, QStringLiteral("7_N_4471_P_2026.pdf"));
    EXPECT_EQ(preview.printer()->docName(), QStringLiteral("7_N_4471_P_2026"));
    if (preview.printer()->outputFormat() == QPrinter::PdfFormat) {
        EXPECT_EQ(preview.printer()->outputFileName(), expected);
    }
    qputenv("HOME", oldHome);
    // An empty old value is removed rather than set back as empty.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
