/*
 * Drives the issued-documents page and the accounting export tab against a fixture of one student
 * with three payments and two pro-forma rows. SetUp writes that data through the fixture's
 * connection and then opens a second data module, which both pages read from. Every message box is
 * routed into a list, so each test can check what would have been shown. The pages' save and
 * report hooks are replaced, so saving and printing run without dialogs.
 */
#include "core/data/data_module.h"
#include "core/documents/document_fixture.h"
#include "core/util/clock.h"
#include "gui/documents/accounting_export_tab.h"
#include "gui/documents/issued_documents_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "print/report.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
class DocumentPagesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Each message is recorded as "caption: text" and answered Yes, so any confirmation the
        // pages ask for goes ahead without blocking.
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Yes;
        });
        anna = student(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("4471"));
        for (int i = 0; i < 3; ++i) {
            // Payment i is 100 × (i + 1) on 10 + i November, with document number 120 + 5i. The
            // three documents are 120, 125 and 130, totalling 600.
            const qint64 idw = payment({anna, Money::fromWhole(100 * (i + 1)), QDate(2026, 11, 10 + i)});
            document(idw, 120 + i * 5);
            charge(anna, idw, Money::fromWhole(100 * (i + 1)), QStringLiteral("Czesne"));
        }
        // Pro-forma 1 is paid and pro-forma 2 unpaid, which the hide-paid filter later tells
        // apart.
        db().exec(QStringLiteral("insert into FakturaPro (idstudenta, numer, Wartosc, Data, Zaplacona, lcid) values (:s, 1, 1000000, :d, 1, 1045), "
                                 "(:s, 2, 2000000, :d, 0, 1045)"),
                  {{QStringLiteral("s"), anna}, {QStringLiteral("d"), QDate(2026, 11, 5)}});
        // Opened after all inserts; the pages below read through this module, not through db().
        data = std::make_unique<TdaneDB>(openAnother());
    }
    void TearDown() override
    {
        data.reset();
        Messages::setHook({});
        DocumentFixture::TearDown();
    }
    std::unique_ptr<TdaneDB> data;
    QStringList messages;
    qint64 anna = 0;
};
}

TEST_F(DocumentPagesTest, IssuedDocumentsPageListsSearchesSavesAndPrints)
{
    IssuedDocumentsPage page(*data);
    page.resize(1200, 700);
    page.show();
    EXPECT_EQ(page.od->date(), QDate(2026, 1, 1));
    EXPECT_EQ(page.do_->date(), QDate(2026, 12, 31));
    page.build();
    ASSERT_EQ(page.faktury->model()->rowCount(), 3);
    // Row 0 holds document 130, the last one added, with the student's album number 4471 in its
    // number.
    EXPECT_EQ(page.faktury->model()->index(0, 5).data().toString(), QStringLiteral("130/4471/P/2026"));
    // 100 + 200 + 300 = 600.
    EXPECT_TRUE(page.suma->text().startsWith(QStringLiteral("Suma: 600"))) << page.suma->text().toStdString();

    // "Ukryj opłacone" is ticked: the unpaid pro-forma shows.
    ASSERT_EQ(page.proforma->model()->rowCount(), 1);
    EXPECT_EQ(page.proforma->model()->index(0, 4).data().toString(), QStringLiteral("2"));
    page.ukryjOplacone->click();
    EXPECT_EQ(page.proforma->model()->rowCount(), 2);

    // Typing "12" moves the selection to row 1; row 0's number 130 does not start with those
    // digits.
    typePolish(page.nrf, QStringLiteral("12"));
    EXPECT_EQ(page.faktury->currentIndex().row(), 1);

    EXPECT_TRUE(page.drukuj->isEnabled());
    page.tabs->setCurrentIndex(1);
    EXPECT_FALSE(page.drukuj->isEnabled());
    EXPECT_FALSE(page.zTerminem->isVisible());
    screenshot(&page, QStringLiteral("issued_documents_proforma"));
    page.tabs->setCurrentIndex(0);
    screenshot(&page, QStringLiteral("issued_documents"));

    // Replaces the save dialog with a fixed path under the test's home directory.
    page.askSaveFile = [this] { return home() + QStringLiteral("Faktury"); };
    page.zapisz->click();
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("faktury.xlsx")));
    QString printed;
    // Captures the report's title instead of showing a preview.
    page.showReport = [&](Report&& r) { printed = r.title(); };
    page.drukuj->click();
    EXPECT_EQ(printed, QStringLiteral("Raport wystawionych faktur"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentPagesTest, ExportTabWritesTheWholeListWhicheverRowIsSelected)
{
    writeTemplate();
    // With the clock on 20 November 2026, the tab's range defaults to that whole month.
    Clock::setNow(QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
    AccountingExportTab tab(*data);
    tab.resize(1000, 500);
    tab.show();
    EXPECT_EQ(tab.od->date(), QDate(2026, 11, 1));
    EXPECT_EQ(tab.do_->date(), QDate(2026, 11, 30));
    // Saving stays disabled until the range has been shown.
    EXPECT_FALSE(tab.zapisz->isEnabled());
    tab.pokaz->click();
    ASSERT_EQ(tab.grid->model()->rowCount(), 3);
    EXPECT_TRUE(tab.zapisz->isEnabled());
    screenshot(&tab, QStringLiteral("accounting_export"));
    // Selecting one row must not narrow the export: the message counts all 3 invoices and their
    // 600 total.
    tab.grid->selectRow(2);
    tab.askSaveFile = [this] { return home() + QStringLiteral("eksport"); };
    tab.zapisz->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Zapisano 3 faktur na kwotę 600 zł"))) << messages[0].toStdString();
    // A changed range must be shown before it is saved.
    tab.od->setDate(QDate(2026, 11, 11));
    EXPECT_FALSE(tab.zapisz->isEnabled());
}
