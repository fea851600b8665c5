/*
 * Checks what constructing TdaneDB does to a database: it repairs ledger and payment rows, fills
 * invoices that have no issuer from a setting, opens the embedded default file when no data-link
 * file exists, and turns unusable connections into a ConnectionFailure or a log entry. The display
 * rules for currency, long dates and yes/no flags are checked as well. Each DatabaseTest case
 * first seeds rows through db(). It then builds the module over openAnother(), so the module's
 * startup work meets rows that are already stored.
 */
#include "core/data/data_module.h"
#include "core/data/display_rules.h"
#include "core/data/schema.h"
#include "core/data/settings.h"
#include "core/util/log_file.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>

using DataModule = DatabaseTest;

namespace {
// Writes the given bytes as AccessDB/db.udl under home, creating the folder first. home is joined
// without a separator, so it must end with one, as home() does. A failed open stops only this
// helper, not the calling test.
void writeUdl(const QString& home, const QByteArray& text)
{
    QDir(home).mkpath(QStringLiteral("AccessDB"));
    QFile f(home + QStringLiteral("AccessDB/db.udl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}

// Rows with a null amount, a null paid flag, or an lcid that is null or -1 must all be gone or
// mended after startup.
TEST_F(DataModule, StartupRepairsTheLedgerRows)
{
    db().exec(QStringLiteral(
        "insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, lcid) values "
        "(1, :k, 'dziś', :today, null, null, null), (1, :k, 'jutro', :tomorrow, 0, 1, -1), "
        "(1, null, 'bez kwoty', :today, 0, 0, 1045), (1, :k, 'wczoraj', :yesterday, 0, 0, 1031)"),
              {{QStringLiteral("today"), fixedToday()}, {QStringLiteral("tomorrow"), fixedToday().addDays(1)},
               {QStringLiteral("yesterday"), fixedToday().addDays(-1)}, {QStringLiteral("k"), Money::fromWhole(1)}});
    db().exec(QStringLiteral("insert into wplaty (IDStudenta, Kwota, Data, lcid, NeedInv, InvSend) values "
                             "(1, :k, null, 1045, 0, 0), (1, :k, :d, null, null, null)"),
              {{QStringLiteral("d"), fixedToday()}, {QStringLiteral("k"), Money::fromWhole(1)}});

    // Building the module is what runs the repairs; adoc() is the database it opened.
    TdaneDB module(openAnother());
    Database& d = module.adoc();
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from obciazenia where Kwota is null")).toInt(), 0);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from obciazenia where Zaplacone is null or lcid is null or lcid=-1")).toInt(), 0);
    Query due = d.query(QStringLiteral("select ZaCo from obciazenia where Dodano=1 order by ZaCo"));
    due.exec();
    QStringList titles;
    while (due.next())
        titles << due.text(QStringLiteral("ZaCo"));
    // Only the rows due today or earlier ('dziś' with Dodano null, 'wczoraj' with 0) are marked;
    // 'jutro' is due tomorrow and stays unmarked, and 'bez kwoty' is not among them either.
    EXPECT_EQ(titles, QStringList({QStringLiteral("dziś"), QStringLiteral("wczoraj")}));
    // Of the two payments exactly one is left, and the next line shows it carries lcid 1045 with
    // both invoice flags at 0.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from wplaty")).toInt(), 1);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from wplaty where lcid=1045 and NeedInv=0 and InvSend=0")).toInt(), 1);
}

TEST_F(DataModule, DocumentsWithoutIssuerTakeTheConfiguredIssuerOnly)
{
    db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, KtoWys) values (1, 1, null), (1, 2, 'Anna')"));
    // An undocumented key names nobody: unset, the documents stay without an issuer.
    Settings::setText(QStringLiteral("firma/wystawca"), QStringLiteral("Ktoś"));
    // A temporary: it is destroyed at once, so only the constructor's startup work counts.
    TdaneDB{openAnother()};
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from faktury where KtoWys is null")).toInt(), 1);

    // Once the documented key is set, the document with no issuer gets it and the one issued by
    // 'Anna' keeps its own.
    Settings::setText(QStringLiteral("faktury/wystawca"), QStringLiteral("Dział Finansowy"));
    TdaneDB{openAnother()};
    EXPECT_EQ(db().scalar(QStringLiteral("select KtoWys from faktury where Numer=1")).toString(), QStringLiteral("Dział Finansowy"));
    EXPECT_EQ(db().scalar(QStringLiteral("select KtoWys from faktury where Numer=2")).toString(), QStringLiteral("Anna"));
}

TEST_F(DataModule, OpensTheEmbeddedDefaultAndReportsWhereItIs)
{
    if (onServer())
        GTEST_SKIP() << "the embedded default is what opens without a data-link file";
    TdaneDB module; // no AccessDB/db.udl: the embedded file in the program folder
    // With no data-link file the server name is the full path of solvarenta.db in the program
    // folder, and there is no database name.
    EXPECT_EQ(module.serverName(), home() + QStringLiteral("solvarenta.db"));
    EXPECT_EQ(module.databaseName(), QString());
    module.setWho(QStringLiteral("Anna Żak"));
    module.saveErrorLog(QStringLiteral("Coś poszło nie tak"), QStringLiteral("EDatabaseError"));
    Query q = module.adoc().query(QStringLiteral("select * from errorLog"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("eWho")), QStringLiteral("Anna Żak"));
    EXPECT_EQ(q.text(QStringLiteral("eClass")), QStringLiteral("EDatabaseError"));
    // The log row is stamped with the fixture's pinned clock, fixedToday() at 10:30.
    EXPECT_EQ(q.dateTime(QStringLiteral("eData")), QDateTime(fixedToday(), QTime(10, 30)));
}

TEST_F(DataModule, UnusableConnectionsEndInTheCriticalMessage)
{
    struct Case {
        const char* udl;
        const char* diagnosticsPart;
    };
    // Three ways to fail: an unknown provider, a data-link file with nothing usable in it, and a
    // server that cannot be reached. Each case names a fragment the diagnostics must contain.
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", "Nieznany dostawca"},
        {"[oledb]\r\n; nothing else", "uszkodzony"},
        // Nothing listens on port 1: the server is unreachable and the login times out fast.
        {"Provider=SQLOLEDB.1;Password=tajne;User ID=sa;Initial Catalog=Uczelnia;Data Source=127.0.0.1,1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        writeUdl(home(), QByteArray(c.udl));
        try {
            TdaneDB module;
            // Reached only if the constructor returned, which no case may do.
            ADD_FAILURE() << c.udl;
        } catch (const ConnectionFailure& e) {
            EXPECT_EQ(e.message(), TdaneDB::connectionFailedMessage);
            // The diagnostics text opens with this heading followed by a carriage return.
            EXPECT_TRUE(e.diagnostics().startsWith(QStringLiteral("Diagnostyka: \r")));
            EXPECT_TRUE(e.diagnostics().contains(QString::fromUtf8(c.diagnosticsPart))) << e.diagnostics().toStdString();
            // The third case's password must not leak into the diagnostics.
            EXPECT_FALSE(e.diagnostics().contains(QStringLiteral("tajne"))) << "the password is never shown";
        }
    }
}

TEST_F(DataModule, AnUnusableSecondConnectionIsLoggedAndDoesNotStopTheStart)
{
    QDir(home()).mkpath(QStringLiteral("AccessDB"));
    QFile foreign(home() + QStringLiteral("inny.db"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a database");
    foreign.close();
    // A second link with an unknown provider, and one pointing at inny.db, which was just filled
    // with text and is not a database.
    const QByteArray udls[] = {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb",
                               "Provider=SQLite;Data Source=inny.db"};
    for (const QByteArray& udl : udls) {
        QFile f(home() + QStringLiteral("AccessDB/db2.udl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(udl);
        f.close();
        // Today's log is removed so the read below only finds what this round wrote.
        QFile::remove(logFilePath(home(), fixedToday()));

        TdaneDB module(openAnother());
        // A null second connection means it was dropped, while the module itself was still built.
        EXPECT_EQ(module.adocw(), nullptr) << udl.constData();
        QFile log(logFilePath(home(), fixedToday()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << udl.constData();
        const QByteArray bytes = log.readAll();
        // The log is read as UTF-16 in host byte order, two bytes per character, and must name the
        // file db2.udl.
        EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                        .contains(QStringLiteral("db2.udl")))
            << udl.constData();
    }
}

TEST_F(DataModule, DisplayRulesShowCurrencyAndWords)
{
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, lcid) values "
                             "(1, :k, 'a', :d, 1033), (1, :k, 'b', :d, 0), (1, null, 'c', :d, 1045)"),
              {{QStringLiteral("d"), QDate(2026, 3, 5)}, {QStringLiteral("k"), Money::parse(u"12.5").value()}});
    SharedDataset ds(db(), QStringLiteral("ob"), QStringLiteral("select * from obciazenia where IDStudenta=:ids order by ZaCo"));
    // The amount is formatted by each row's lcid column. Rows are ordered by ZaCo: lcid 1033 shows
    // "$12.50", lcid 0 shows an amount ending in "zł", and the null amount shows an empty string.
    ds.setDisplayRule(QStringLiteral("Kwota"), currencyRule(db().dialect(), QStringLiteral("lcid")));
    // 2026-03-05 shows in the long Polish form "5 marca 2026".
    ds.setDisplayRule(QStringLiteral("DataWymagalnosci"), longDateRule(db().dialect()));
    ds.setParam(QStringLiteral("ids"), 1);
    ds.open();
    const int kwota = ds.record().indexOf(QStringLiteral("Kwota"));
    EXPECT_EQ(ds.data(ds.index(0, kwota)).toString(), QStringLiteral("$12.50"));
    EXPECT_TRUE(ds.data(ds.index(1, kwota)).toString().endsWith(QStringLiteral("zł")));
    EXPECT_EQ(ds.data(ds.index(2, kwota)).toString(), QString());
    EXPECT_EQ(ds.data(ds.index(0, ds.record().indexOf(QStringLiteral("DataWymagalnosci")))).toString(),
              QStringLiteral("5 marca 2026"));
    // 'c' is the third row in ZaCo order, so locate leaves the current row at index 2.
    EXPECT_TRUE(ds.locate(QStringLiteral("ZaCo"), QStringLiteral("c")));
    EXPECT_EQ(ds.currentRow(), 2);
}

TEST(DisplayRules, YesNoReadsAFlagAsQueriesDo)
{
    // Text flags come from the shared system's columns ("True"/"False"); an
    // empty one is not set, as Query::flag reads it.
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant(), "Nie"},          {QVariant(QString()), "Nie"}, {QVariant(QStringLiteral("")), "Nie"},
        {QStringLiteral("False"), "Nie"}, {QStringLiteral("0"), "Nie"}, {QVariant(qlonglong(0)), "Nie"},
        {QStringLiteral("True"), "Tak"},  {QStringLiteral("1"), "Tak"}, {QVariant(qlonglong(1)), "Tak"},
    };
    const auto rule = yesNoRule();
    // The rule gets an empty record, so only the stored value decides between "Tak" and "Nie".
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(rule(QSqlRecord(), stored).toString(), QString::fromUtf8(shown)) << stored.toString().toStdString();
}
