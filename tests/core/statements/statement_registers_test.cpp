// The statement registers: the inconsistency check, values taken from the
// stored pages, the page written for the browser, the year list.
#include "core/statements/statement_page_view.h"
#include "core/statements/statement_registers.h"
#include "core/util/clock.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>

namespace {
// Inserts register rows and payments straight into the tables, so each test sets exactly the
// columns the functions under test read and judge.
class StatementRegistersTest : public DatabaseTest {
protected:
    // Fills the other columns with fixed values and binds an absent wartosc as SQL null, which
    // keeps "no value" apart from zero. Returns the new row's key so the test can read, change or
    // delete that row later; table lets the same helper fill any register.
    qint64 addRegisterRow(const QDate& day, const std::optional<Money>& wartosc, const QString& wyciag = {}, bool isNew = true,
                          const QString& table = QStringLiteral("Wyciagi"))
    {
        // returningKey wraps the insert so the generated id comes back through the dialect's own
        // form, read below by insertedKey.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into %1 (data, wyciag, csv, numer, wartosc, uwagi, spr, byl, new) "
                                                                 "values (:d, :w, '', '1', :v, '', 1, 1, :n)")
                                                      .arg(table),
                                                  QStringLiteral("id")));
        q.bind({{QStringLiteral("d"), day}, {QStringLiteral("w"), wyciag}, {QStringLiteral("v"), wartosc ? SqlValue(*wartosc) : SqlValue()},
                {QStringLiteral("n"), isNew}})
            .exec();
        return q.insertedKey();
    }
    // A payment and its documents (one per status; an empty list: none).
    void addPayment(const QDate& day, const Money& amount, const QString& sposob, const QStringList& statuses)
    {
        // Inserts the payment for student 1 with Data and DataZaplaty both set to the day. Each
        // status in the list adds one faktury row, numbered from 1 in order.
        Query w(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) "
                                                                 "values (1, 'Czesne', :d, :k, :s, :d, 1045)"),
                                                  QStringLiteral("IDW")));
        w.bind({{QStringLiteral("d"), day}, {QStringLiteral("k"), amount}, {QStringLiteral("s"), sposob}}).exec();
        const qint64 idw = w.insertedKey();
        int numer = 1;
        for (const QString& status : statuses)
            db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, :n, :s, :d)"),
                      {{QStringLiteral("w"), idw}, {QStringLiteral("n"), numer++},
                       {QStringLiteral("s"), status == QLatin1String("NULL") ? SqlValue() : SqlValue(status)}, {QStringLiteral("d"), day}});
    }
    // Whole złoty amounts, e.g. zl(1000) is 1000.00.
    static Money zl(int whole) { return Money::fromWhole(whole); }
};
}

// For the year asked, only days with a non-null register value that differs from the sum of that
// day's counted transfers are reported, in day order. On 3 March the counted transfers are 600 +
// 300 + 100 = 1000, equal to the value. On 4 March only the 400 counts against 50001 grosze
// (500.01), so it is reported with transfers 400. On 5 March 200 meets no transfer and is reported
// with zero.
TEST_F(StatementRegistersTest, InconsistentDaysCompareTheDaysValueWithItsDocumentedTransfers)
{
    // Consistent: an invoice (stored both ways the systems write it) and an interest note.
    addRegisterRow(QDate(2025, 3, 3), zl(1000));
    addPayment(QDate(2025, 3, 3), zl(600), QStringLiteral("Przelew"), {QString()});
    addPayment(QDate(2025, 3, 3), zl(300), QStringLiteral("Przelew"), {QStringLiteral("NULL")});
    addPayment(QDate(2025, 3, 3), zl(100), QStringLiteral("Przelew"), {QStringLiteral("N")});
    // Differing: cash, a payment with only a credit note and one without a document do not count.
    addRegisterRow(QDate(2025, 3, 4), Money::fromGrosze(50001));
    addPayment(QDate(2025, 3, 4), zl(400), QStringLiteral("Przelew"), {QString()});
    addPayment(QDate(2025, 3, 4), zl(100), QStringLiteral("Gotówka"), {QString()});
    addPayment(QDate(2025, 3, 4), zl(100), QStringLiteral("Przelew"), {QStringLiteral("U")});
    addPayment(QDate(2025, 3, 4), zl(100), QStringLiteral("Przelew"), {});
    // A value and no transfer at all: the statement was never posted.
    addRegisterRow(QDate(2025, 3, 5), zl(200));
    // No value: not judged.
    addRegisterRow(QDate(2025, 3, 6), std::nullopt);
    addPayment(QDate(2025, 3, 6), zl(70), QStringLiteral("Przelew"), {QString()});
    // A payment with its invoice and a correction of it counts once.
    addRegisterRow(QDate(2025, 3, 7), zl(300));
    // With both documents counted separately the day would sum 600 and be reported; its absence
    // shows the 300 counts once.
    addPayment(QDate(2025, 3, 7), zl(300), QStringLiteral("Przelew"), {QString(), QStringLiteral("K")});
    // Transfers of a day without a register row are not the register's business.
    addPayment(QDate(2025, 3, 8), zl(999), QStringLiteral("Przelew"), {QString()});
    // The year's edges: the last day belongs to it, the next year's first day does not.
    addRegisterRow(QDate(2025, 12, 31), zl(100));
    addPayment(QDate(2025, 12, 31), zl(100), QStringLiteral("Przelew"), {QString()});
    // Across the boundary, 2026-01-01 has value 90 against a transfer of 100 and appears only when
    // 2026 is judged. 2024-12-31 has a value with no transfer but lies outside both years asked.
    addPayment(QDate(2026, 1, 1), zl(100), QStringLiteral("Przelew"), {QString()});
    addRegisterRow(QDate(2026, 1, 1), zl(90));
    addRegisterRow(QDate(2024, 12, 31), zl(5));
    // Another register's value is not compared.
    addRegisterRow(QDate(2025, 3, 3), zl(1), {}, true, QStringLiteral("WyciagLiceum"));

    const QList<InconsistentStatementDay> days = inconsistentStatementDays(db(), 2025);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].day, QDate(2025, 3, 4));
    EXPECT_EQ(days[0].wartosc, Money::fromGrosze(50001));
    EXPECT_EQ(days[0].transfers, zl(400));
    EXPECT_EQ(days[1].day, QDate(2025, 3, 5));
    EXPECT_EQ(days[1].wartosc, zl(200));
    // Money() is zero: a day with no counted transfer sums to the default amount.
    EXPECT_EQ(days[1].transfers, Money());

    const QList<InconsistentStatementDay> next = inconsistentStatementDays(db(), 2026);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].day, QDate(2026, 1, 1));
    EXPECT_EQ(next[0].transfers, zl(100));
    EXPECT_TRUE(inconsistentStatementDays(db(), 2023).isEmpty());
}

// The amount is the eleventh comma field of the first line, after "Wyciąg nr 5" and a to i. The
// second line holds 777.00 in the same place; the unreadable cases still give nullopt, showing
// that line is never read. A quoted "1 234,50" with a space and decimal comma gives 123450 grosze,
// while two dots, letters, an empty field, a two-field line or an empty page give no value.
TEST_F(StatementRegistersTest, MissingValuesComeFromThePageOnlyWhenItHoldsAnAmount)
{
    const QString first = QStringLiteral("Wyciąg nr 5,a,b,c,d,e,f,g,h,i,%1,k\nlinia 2,,,,,,,,,,777.00");
    const struct {
        QString page;
        std::optional<Money> value;
    } cases[] = {
        {first.arg(QStringLiteral("12345.67")), Money::fromGrosze(1234567)},
        {first.arg(QStringLiteral("\"1 234,50\"")), Money::fromGrosze(123450)},
        {first.arg(QStringLiteral("abc")), std::nullopt},
        {first.arg(QStringLiteral("12.34.56")), std::nullopt},
        {first.arg(QString()), std::nullopt},
        {QStringLiteral("za krótka,linia"), std::nullopt},
        {QString(), std::nullopt},
    };
    QList<qint64> rows;
    for (const auto& c : cases) {
        EXPECT_EQ(statementValueFromPage(c.page), c.value) << c.page.toStdString();
        // Each case also becomes a 2026 row with no value and the case's page, to be filled below.
        rows << addRegisterRow(QDate(2026, 2, 2), std::nullopt, c.page);
    }
    // kept already has a value and otherYear lies in 2025, so filling 2026 must leave both
    // untouched.
    const qint64 kept = addRegisterRow(QDate(2026, 2, 3), zl(5), first.arg(QStringLiteral("10.00")));
    const qint64 otherYear = addRegisterRow(QDate(2025, 12, 31), std::nullopt, first.arg(QStringLiteral("10.00")));

    // Exactly the two parsable pages get a value; the count returned is the number of rows filled.
    EXPECT_EQ(fillMissingStatementValues(db(), 2026), 2);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(readStatementValue(db(), rows[i])->wartosc, cases[i].value) << i;
    EXPECT_EQ(readStatementValue(db(), kept)->wartosc, zl(5));
    EXPECT_EQ(readStatementValue(db(), otherYear)->wartosc, std::nullopt);
    // A second run finds nothing left to fill, so repeated calls change nothing.
    EXPECT_EQ(fillMissingStatementValues(db(), 2026), 0);

    // The value dialog's store, and a row deleted meanwhile.
    EXPECT_TRUE(changeStatementValue(db(), kept, Money::fromGrosze(987), QStringLiteral("korekta banku")));
    EXPECT_EQ(readStatementValue(db(), kept)->wartosc, Money::fromGrosze(987));
    EXPECT_EQ(readStatementValue(db(), kept)->uwagi, QStringLiteral("korekta banku"));
    // Once the row is gone, changing it returns false and reading it gives no row at all.
    EXPECT_TRUE(deleteStatementRegisterRow(db(), StatementRegisters::wyciagi(), kept));
    EXPECT_FALSE(changeStatementValue(db(), kept, zl(1), QString()));
    EXPECT_FALSE(readStatementValue(db(), kept).has_value());
}

// The page goes into the folder as wyciag1.htm after earlier pages are removed, beside a style
// sheet picked by the row's day and local copies of its images. Expected changes: the XML prolog
// goes, an XHTML Strict doctype and an X-UA-Compatible meta are put in, the declared iso-8859-2
// charset becomes utf-8, links point to the local names, and the alert script and the external
// script are dropped while the other inline script stays. Rows not marked new keep their markup
// except image paths and get style.css.
TEST_F(StatementRegistersTest, ShowWritesThePageWithTheStyleSheetOfItsLayoutAndDay)
{
    const QString page = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">"
        "<link rel=\"stylesheet\" href=\"https://bank.example/css/wyciag.css?v=3\"><script>alert(1)</script>"
        "<script src=\"/js/a.js\"></script><script>var keep = 1;</script></head>"
        "<body><img src=\"https://bank.example/img/logo_druk.gif\"><img src='/img/_logo.png'>Wpłata Żółć 1 234,56</body></html>");
    const QString folder = home() + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const StatementRegister& reg = StatementRegisters::wyciagi();
    const qint64 upTo = addRegisterRow(QDate(2014, 10, 3), zl(1), page, true);
    const qint64 after = addRegisterRow(QDate(2014, 10, 4), zl(1), page, true);
    const qint64 old = addRegisterRow(QDate(2010, 5, 5), zl(1), QStringLiteral("<html><img src=\"/gif/shared/logo.gif\">x</html>"), false);
    const qint64 loaded = addRegisterRow(QDate(2026, 1, 5), zl(1), QString(), true);
    // Gives an empty string when the file cannot be opened, so a missing file fails the
    // comparisons below instead of stopping the test.
    auto read = [&](const QString& name) {
        QFile f(folder + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    // Earlier pages go; the page takes the first free name.
    for (const char* name : {"wyciag1.htm", "wyciag2.htm", "wyciag4.htm"}) {
        QFile f(folder + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_EQ(writeStatementPage(db(), reg, upTo, folder, &error), folder + QStringLiteral("wyciag1.htm")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("wyciag2.htm")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("wyciag4.htm"))); // past the first gap: not one of the earlier run's
    EXPECT_EQ(read(QStringLiteral("statement.css")), statementStyleSheet(QDate(2014, 10, 3)));
    // Images given by a full address or a root path are saved under their last path segment, and
    // src is rewritten to that name keeping its quote style.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("logo_druk.gif")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("_logo.png")));
    const QString shown = read(QStringLiteral("wyciag1.htm"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"")));
    EXPECT_TRUE(shown.contains(QStringLiteral("lang=\"pl\"><head>\n<meta http-equiv=\"X-UA-Compatible\"")));
    EXPECT_FALSE(shown.contains(QStringLiteral("<?xml")));
    EXPECT_FALSE(shown.contains(QStringLiteral("alert(1)")));
    EXPECT_FALSE(shown.contains(QStringLiteral("/js/a.js")));
    EXPECT_TRUE(shown.contains(QStringLiteral("var keep = 1;")));
    EXPECT_TRUE(shown.contains(QStringLiteral("href=\"statement.css\"")));
    EXPECT_TRUE(shown.contains(QStringLiteral("src=\"logo_druk.gif\"")));
    EXPECT_TRUE(shown.contains(QStringLiteral("src='_logo.png'")));
    EXPECT_TRUE(shown.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Wpłata Żółć 1 234,56")));

    // A second page for another day reuses the same name and overwrites statement.css; the sheets
    // of 3 and 4 October differ, so the row's day decides which one is written.
    EXPECT_EQ(writeStatementPage(db(), reg, after, folder, &error), folder + QStringLiteral("wyciag1.htm"));
    EXPECT_EQ(read(QStringLiteral("statement.css")), statementStyleSheet(QDate(2014, 10, 4)));
    EXPECT_NE(statementStyleSheet(QDate(2014, 10, 3)), statementStyleSheet(QDate(2014, 10, 4)));

    EXPECT_EQ(writeStatementPage(db(), reg, old, folder, &error), folder + QStringLiteral("wyciag1.htm"));
    // For the old row only the image path is shortened; its markup is not reshaped.
    EXPECT_EQ(read(QStringLiteral("wyciag1.htm")), QStringLiteral("<html><img src=\"logo.gif\">x</html>"));
    EXPECT_EQ(read(QStringLiteral("style.css")), oldStatementStyleSheet());

    // A statement loaded from a file has no page; a deleted one nothing at all.
    EXPECT_TRUE(writeStatementPage(db(), reg, loaded, folder, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(writeStatementPage(db(), reg, 999999, folder, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(StatementRegistersTest, RegistersAndTheirYearsReachThisYear)
{
    // find locates WyciagLiceum from its lower-case name, so the lookup ignores letter case. Text
    // that is more than a register's name finds nothing.
    EXPECT_EQ(StatementRegisters::all().size(), 11);
    EXPECT_EQ(StatementRegisters::find(QStringLiteral("wyciagliceum"))->caption, QStringLiteral("GN-LICEUM"));
    EXPECT_EQ(StatementRegisters::find(QStringLiteral("Wyciagi; drop table studenci")), nullptr);
    // The year list runs from 2005 through the year Clock reports as today, inclusive: 22 years in
    // 2026 and 27 in 2031.
    for (const int year : {2026, 2031}) {
        Clock::setToday(QDate(year, 3, 1));
        const QList<int> years = StatementRegisters::years();
        EXPECT_EQ(years.first(), 2005);
        EXPECT_EQ(years.last(), year);
        EXPECT_EQ(years.size(), year - 2005 + 1);
    }
    // Puts the clock back to the fixture's fixed day so the rest of the test sees its usual date.
    Clock::setToday(fixedToday());

    // Every register reads its rows by year, ordered by day.
    for (const StatementRegister& reg : StatementRegisters::all()) {
        addRegisterRow(QDate(2026, 5, 2), zl(2), QStringLiteral("strona"), true, reg.table);
        addRegisterRow(QDate(2026, 5, 1), std::nullopt, QString(), false, reg.table);
        addRegisterRow(QDate(2027, 1, 1), zl(3), QString(), false, reg.table);
        const QList<StatementRegisterRow> rows = statementRegisterRows(db(), reg, 2026);
        ASSERT_EQ(rows.size(), 2) << reg.table.toStdString();
        EXPECT_EQ(rows[0].data, QDate(2026, 5, 1));
        EXPECT_FALSE(rows[0].wartosc.has_value());
        EXPECT_FALSE(rows[0].hasPage);
        EXPECT_EQ(rows[1].wartosc, zl(2));
        EXPECT_TRUE(rows[1].hasPage);
        EXPECT_TRUE(rows[1].isNew);
    }
}
