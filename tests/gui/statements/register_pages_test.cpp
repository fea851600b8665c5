// The statement registers beside "Bilans miesięczny": the page's opening
// steps, a register tab's buttons and the value dialog.
#include "core/statements/statement_register_models.h"
#include "gui/screenshot.h"
#include "gui/statements/register_pages.h"
#include "gui/statements/statement_value_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {
// Stands in for the system browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL passed to the file handler, in the order they came.
    QList<QUrl> urls;
public Q_SLOTS:
    // The slot's name has to match the "open" given when the handler is set.
    void open(const QUrl& url) { urls << url; }
};

// Fixture for the statement register pages; it records messages and redirects both temporary files
// and file URLs.
class RegisterPagesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return QMessageBox::Ok;
        });
        // The old value is kept and restored in TearDown; pointing TMPDIR at home() puts written
        // pages where the test looks for them.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", home().toUtf8());
        // Every file URL goes to the catcher, so no browser opens.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qputenv("TMPDIR", oldTmp);
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    // Adds one statement row to the given register table: numer is the day as MMdd, a missing
    // wartosc is stored as null, and the new row's key is returned.
    qint64 addRow(const QString& table, const QDate& day, const std::optional<Money>& wartosc, const QString& wyciag)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into %1 (data, wyciag, csv, numer, wartosc, uwagi, spr, byl, new) "
                                                                 "values (:d, :w, '', :n, :v, '', 1, 1, 1)")
                                                      .arg(table),
                                                  QStringLiteral("id")));
        q.bind({{QStringLiteral("d"), day}, {QStringLiteral("w"), wyciag}, {QStringLiteral("n"), day.toString(QStringLiteral("MMdd"))},
                {QStringLiteral("v"), wartosc ? SqlValue(*wartosc) : SqlValue()}})
            .exec();
        return q.insertedKey();
    }
    // Adds a transfer of whole zloty by student 1 on that day with its invoice row, for the
    // statements to be compared against.
    void addTransfer(const QDate& day, int zl)
    {
        Query w(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) "
                                                                 "values (1, 'Czesne', :d, :k, 'Przelew', :d, 1045)"),
                                                  QStringLiteral("IDW")));
        w.bind({{QStringLiteral("d"), day}, {QStringLiteral("k"), Money::fromWhole(zl)}}).exec();
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, 1, '', :d)"),
                  {{QStringLiteral("w"), w.insertedKey()}, {QStringLiteral("d"), day}});
    }
    // A register tab's object name is its table name.
    StatementRegisterTab* tab(QTabWidget& sheets, const QString& table) { return sheets.findChild<StatementRegisterTab*>(table); }

    QStringList messages;
    QByteArray oldTmp;
    UrlCatcher catcher;
};
}

TEST_F(RegisterPagesTest, OpeningThePageFillsValuesListsDifferencesAndTheButtonsWork)
{
    // A page whose first line has comma-separated fields ending in 1500.00, followed by HTML; the
    // row below leaves its value null.
    const QString page = QStringLiteral("Wyciąg,1,2,3,4,5,6,7,8,9,1500.00\n<html><head><title>Wyciąg</title></head><body>Wyciąg</body></html>");
    addRow(QStringLiteral("Wyciagi"), QDate(2026, 3, 2), std::nullopt, page);
    addTransfer(QDate(2026, 3, 2), 1500);
    // This statement says 800 zł while that day's transfer is 750 zł, so the day does not agree.
    const qint64 differing = addRow(QStringLiteral("Wyciagi"), QDate(2026, 3, 3), Money::fromWhole(800), QString());
    addTransfer(QDate(2026, 3, 3), 750);
    // A 2025 row, shown only after the year is switched.
    addRow(QStringLiteral("Wyciagi"), QDate(2025, 6, 1), Money::fromWhole(10), QString());
    addRow(QStringLiteral("WyciagLiceum"), QDate(2026, 1, 1), Money::fromWhole(5), page);

    QTabWidget sheets;
    sheets.addTab(new QWidget, QStringLiteral("Bilans miesięczny"));
    addStatementRegisterTabs(&sheets, db());
    sheets.resize(900, 500);
    sheets.show();

    // Opening: captions, hidden registers, the value taken from the page, the differing day listed.
    ASSERT_EQ(sheets.count(), 13);
    EXPECT_EQ(sheets.tabText(1), QStringLiteral("Wyciągi - konto podyplomowe"));
    EXPECT_EQ(sheets.tabText(12), QStringLiteral("Wyciągi niespójne"));
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(sheets.isTabVisible(i), i == 1 || i == 11) << sheets.tabText(i).toStdString();
    StatementRegisterTab* wyciagi = tab(sheets, QStringLiteral("Wyciagi"));
    ASSERT_NE(wyciagi, nullptr);
    EXPECT_EQ(wyciagi->yearBox()->objectName(), QStringLiteral("rokw"));
    // The year list runs from 2005 up to 2026, and 2026 is selected.
    EXPECT_EQ(wyciagi->yearBox()->itemText(0), QStringLiteral("2005"));
    EXPECT_EQ(wyciagi->yearBox()->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(wyciagi->yearBox()->itemText(wyciagi->yearBox()->count() - 1), QStringLiteral("2026"));
    ASSERT_EQ(wyciagi->model()->rowCount(), 2);
    // The null value was filled with the 1500.00 taken from the page's first line.
    EXPECT_EQ(wyciagi->model()->row(0)->wartosc, Money::fromWhole(1500));
    auto* inconsistent = sheets.findChild<InconsistentStatementsTab*>();
    // 2 March agrees at 1500, so only 3 March (800 against 750) is listed.
    ASSERT_EQ(inconsistent->model()->days().size(), 1);
    EXPECT_EQ(inconsistent->model()->days()[0].day, QDate(2026, 3, 3));
    sheets.setCurrentWidget(inconsistent);
    QApplication::processEvents();
    screenshot(&sheets, QStringLiteral("wyciagi_niespojne"));
    sheets.setCurrentWidget(wyciagi);
    QApplication::processEvents();
    screenshot(&sheets, QStringLiteral("rejestry_wyciagow"));

    // "Pokaż" opens the page written into the temporary folder; a loaded file has none.
    wyciagi->grid()->selectRow(0);
    EXPECT_TRUE(wyciagi->showButton()->isEnabled());
    QTest::mouseClick(wyciagi->showButton(), Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1);
    // The page is written as wyciag1.htm next to statement.css in the temporary folder and opened
    // as a file URL.
    EXPECT_EQ(catcher.urls[0].toLocalFile(), home() + QStringLiteral("wyciag1.htm"));
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("statement.css")));
    wyciagi->grid()->selectRow(1);
    // The second row has no page, so "Pokaż" is disabled for it.
    EXPECT_FALSE(wyciagi->showButton()->isEnabled());

    // "Zmień wartość" on the differing day, then "Odswież": consistent now.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<StatementValueDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wartość"));
        EXPECT_EQ(dialog->wartoscEdit()->text(), QStringLiteral("800,00"));
        // The letter O makes this text not an amount, so accepting it is refused and the dialog
        // stays open.
        dialog->wartoscEdit()->setText(QStringLiteral("75O"));
        dialog->accept(); // refused: not an amount
        EXPECT_TRUE(dialog->isVisible());
        dialog->wartoscEdit()->setText(QStringLiteral("750,00"));
        typePolish(dialog->uwagiEdit(), QStringLiteral("zwrot opłaty"));
        screenshot(dialog, QStringLiteral("wartosc_wyciagu"));
        dialog->accept();
    });
    QTest::mouseClick(wyciagi->valueButton(), Qt::LeftButton);
    // The single message comes from the refused amount.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(wyciagi->model()->row(1)->wartosc, Money::fromWhole(750));
    EXPECT_EQ(wyciagi->model()->row(1)->uwagi, QStringLiteral("zwrot opłaty"));
    QTest::mouseClick(inconsistent->refreshButton(), Qt::LeftButton);
    // After the change 3 March agrees at 750, so the refreshed list is empty.
    EXPECT_TRUE(inconsistent->model()->days().isEmpty());

    // Another year, and "Usuń" without a question.
    wyciagi->yearBox()->setCurrentText(QStringLiteral("2025"));
    ASSERT_EQ(wyciagi->model()->rowCount(), 1);
    wyciagi->grid()->selectRow(0);
    // Deletes the selected row at once, without asking for confirmation.
    QTest::mouseClick(wyciagi->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(wyciagi->model()->rowCount(), 0);
    EXPECT_FALSE(wyciagi->deleteButton()->isEnabled());
    // Only the 2025 row is gone; both 2026 rows remain in the table.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Wyciagi")).toInt(), 2);

    // The statement window's entry: a row deleted meanwhile is said so.
    EXPECT_FALSE(editStatementValue(&sheets, db(), differing + 1000));
    EXPECT_EQ(messages.last(), QStringLiteral("Wyciąg został usunięty."));
}

#include "register_pages_test.moc"
