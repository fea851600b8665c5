/*
 * Checks the PostgreSQL support. It covers data-link parsing, the dialect's rewriting of the
 * system's SQL, the minimum-version check, and, against a live server only, refused logins, failed
 * migrations and keys returned by inserts. The ServerConnection fixture skips every case unless a
 * server is configured. It gives each run a process-id suffix for the databases and roles it
 * creates, and it queues drop statements that TearDown runs.
 */
#include "core/data/data_link.h"
#include "core/data/data_module.h"
#include "core/data/db_failure.h"
#include "core/data/postgres_connection.h"
#include "core/data/schema.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>

TEST(PostgreSqlDataLink, ProviderPortAndIntegratedLogin)
{
    QString error;
    auto server = parseDataLink(QStringLiteral("Provider=PostgreSQL;Data Source=db.uczelnia.pl,5433;Initial Catalog=kwestura;"
                                               "User ID=kasa;Password=tajne"),
                                &error);
    ASSERT_TRUE(server) << error.toStdString();
    EXPECT_EQ(server->kind, ConnectionSettings::Kind::PostgreSql);
    // Host and port stay together in dataSource as "host,port".
    EXPECT_EQ(server->dataSource, QStringLiteral("db.uczelnia.pl,5433"));
    EXPECT_EQ(server->initialCatalog, QStringLiteral("kwestura"));
    // A User ID and Password in the link mean server authentication; the display string must still
    // leave the password out.
    EXPECT_TRUE(server->serverAuthentication);
    EXPECT_FALSE(server->displayString().contains(QStringLiteral("tajne")));

    auto local = parseDataLink(QStringLiteral("Provider=PostgreSQL.1;Integrated Security=SSPI;Data Source=localhost;"
                                              "Initial Catalog=kwestura"),
                               &error);
    ASSERT_TRUE(local) << error.toStdString();
    EXPECT_EQ(local->kind, ConnectionSettings::Kind::PostgreSql);
    EXPECT_FALSE(local->serverAuthentication);
    // Integrated Security=SSPI switches server authentication off and ends the connection string
    // with Authentication=Windows.
    EXPECT_TRUE(local->connectionString.endsWith(QStringLiteral(";Authentication=Windows;")));
}

TEST(PostgreSqlDialect, TheSystemsSqlReadsOnTheServer)
{
    const Dialect pg(Dialect::Kind::PostgreSql);
    // Bracketed names become double-quoted ([Plany] becomes "plany", [E-mail] keeps its case). The
    // bare word Do becomes "do". The bracket inside the literal '[bez] do' and the already quoted
    // "do" are left alone.
    EXPECT_EQ(pg.nativeSql(QStringLiteral("select [plan], s.[E-mail], [Plany].x from studenci s where od<= :od and Do>= :do "
                                          "and uwagi<>'[bez] do' and \"do\" is not null")),
              QStringLiteral("select \"plan\", s.\"E-mail\", \"plany\".x from studenci s where od<= :od and \"do\">= :do "
                             "and uwagi<>'[bez] do' and \"do\" is not null"));
    // Only the whole word do is quoted; dodano, ido and undo contain it and stay as written.
    EXPECT_EQ(pg.nativeSql(QStringLiteral("select dodano, ido, undo from t")), QStringLiteral("select dodano, ido, undo from t"));
    // On PostgreSQL top() and noLock() add nothing and limit(1) appends " limit 1".
    EXPECT_EQ(QStringLiteral("select ") + pg.top(1) + QStringLiteral("* from errorLog") + pg.limit(1) + pg.noLock(),
              QStringLiteral("select * from errorLog limit 1"));
    // PostgreSQL gets a returning clause, while SQL Server gets a batch that selects
    // scope_identity() as a bigint.
    EXPECT_EQ(pg.returningKey(QStringLiteral("insert into platnicy (nazwa) values (:n)"), QStringLiteral("idplatnika")),
              QStringLiteral("insert into platnicy (nazwa) values (:n) returning idplatnika"));
    EXPECT_EQ(Dialect(Dialect::Kind::SqlServer).returningKey(QStringLiteral("insert into platnicy (nazwa) values (:n)"), QStringLiteral("idplatnika")),
              QStringLiteral("set nocount on; insert into platnicy (nazwa) values (:n); select cast(scope_identity() as bigint)"));
    // Versions come as major*10000+minor: 130000 is 13.0 and 150004 is 15.4, both accepted; 120010
    // is 12.10 and is refused with that number in the message.
    EXPECT_TRUE(postgreSqlVersionProblem(130000).isEmpty());
    EXPECT_TRUE(postgreSqlVersionProblem(150004).isEmpty());
    EXPECT_EQ(postgreSqlVersionProblem(120010), QStringLiteral("Serwer PostgreSQL w wersji 12.10 jest za stary: program wymaga wersji 13 lub nowszej."));
}

// What only a server has: logins, rights, databases that are not there.
class ServerConnection : public DatabaseTest {
protected:
    void SetUp() override
    {
        // Skipping in SetUp still calls TearDown, which therefore checks onServer() again before
        // touching the database.
        if (!onServer())
            GTEST_SKIP() << "needs a PostgreSQL server (SOLVARENTA_TEST_SERVER)";
        DatabaseTest::SetUp();
        // The process id keeps the names of databases and roles apart when several test runs share
        // one server.
        suffix = QString::number(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        if (!onServer())
            return;
        // Database drops are prepended and role drops appended, so every database is dropped
        // before any role.
        for (const QString& statement : cleanup)
            db().exec(statement);
        DatabaseTest::TearDown();
    }
    // An empty database of this test's own, not migrated.
    ConnectionSettings emptyDatabase(const QString& name)
    {
        ConnectionSettings s = db().settings();
        s.initialCatalog = name + QStringLiteral("_") + suffix;
        // template0 gives a database with nothing copied from template1; with (force) in the drop
        // also ends connections still open on it.
        db().exec(QStringLiteral("create database %1 template template0").arg(s.initialCatalog));
        cleanup.prepend(QStringLiteral("drop database if exists %1 with (force)").arg(s.initialCatalog));
        return s;
    }
    QStringList tables(const ConnectionSettings& s)
    {
        // A separate connection on the given settings, closed when this function returns, lists
        // the tables of the public schema in name order.
        auto d = Database::open(s);
        Query q(*d, QStringLiteral("select table_name from information_schema.tables where table_schema='public' order by 1"));
        q.exec();
        QStringList names;
        while (q.next())
            names << q.text(QStringLiteral("table_name"));
        return names;
    }
    QString suffix;
    QStringList cleanup;
};

TEST_F(ServerConnection, RefusedLoginMissingDatabaseAndSilentServerSayWhatIsWrong)
{
    // Listening and then closing frees a local port on which nothing answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    struct Case {
        const char* what;
        std::function<void(ConnectionSettings&)> change;
        QString message;
    };
    const Case cases[] = {
        {"wrong password", [](ConnectionSettings& s) { s.password = QStringLiteral("zle-haslo-123"); },
         QStringLiteral("odmówił logowania użytkownika")},
        {"no such database", [](ConnectionSettings& s) { s.initialCatalog = QStringLiteral("nie_ma_takiej_bazy"); },
         QStringLiteral("Baza danych nie_ma_takiej_bazy nie istnieje na serwerze")},
        {"nobody listening", [&closedPort](ConnectionSettings& s) { s.dataSource = QStringLiteral("127.0.0.1,") + closedPort; },
         QStringLiteral("Nie można połączyć się z serwerem bazy danych 127.0.0.1,") + closedPort},
    };
    for (const Case& c : cases) {
        ConnectionSettings s = db().settings();
        c.change(s);
        try {
            Database::open(s);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.fullText().toStdString();
            // The wrong password must not appear anywhere in the error's full text.
            EXPECT_FALSE(e.fullText().contains(s.password)) << c.what;
            // A connection never made is no lost connection: the tool says what to mend.
            EXPECT_TRUE(failureCause(e).contains(c.message)) << c.what << ": " << failureCause(e).toStdString();
        }
    }

    // The data module ends with the two messages of a failed start, the password blanked.
    ConnectionSettings wrong = db().settings();
    wrong.password = QStringLiteral("zle-haslo-123");
    QFile udl(home() + QStringLiteral("AccessDB/db.udl"));
    ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
    // The failing settings are written as the data-link file, so the module's own start meets the
    // refused login.
    udl.write(QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
                  .arg(wrong.dataSource, wrong.initialCatalog, wrong.userId, wrong.password)
                  .toUtf8());
    udl.close();
    try {
        TdaneDB module;
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const ConnectionFailure& e) {
        EXPECT_EQ(e.message(), TdaneDB::connectionFailedMessage);
        EXPECT_TRUE(e.diagnostics().startsWith(QStringLiteral("Diagnostyka: \r"))) << e.diagnostics().toStdString();
        EXPECT_TRUE(e.diagnostics().contains(QStringLiteral("odmówił logowania"))) << e.diagnostics().toStdString();
        EXPECT_FALSE(e.diagnostics().contains(wrong.password)) << e.diagnostics().toStdString();
    }
}

TEST_F(ServerConnection, FailedInitLeavesTheDatabaseAsItWas)
{
    // A login that may connect but not create tables.
    const QString role = QStringLiteral("bez_praw_") + suffix;
    // The new role may log in but is given no right to create tables.
    db().exec(QStringLiteral("create role %1 login password 'haslo-roli'").arg(role));
    cleanup.append(QStringLiteral("drop role if exists %1").arg(role));
    ConnectionSettings noRights = emptyDatabase(QStringLiteral("bez_praw"));
    noRights.userId = role;
    noRights.password = QStringLiteral("haslo-roli");
    try {
        migrateSchema(*Database::open(noRights));
        FAIL() << "tables created without the right to";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nie ma uprawnień do tworzenia tabel"))) << e.fullText().toStdString();
    }
    // The tables are listed as the owner, who made the database, and none may be there.
    ConnectionSettings asOwner = noRights;
    asOwner.userId = db().settings().userId;
    asOwner.password = db().settings().password;
    EXPECT_EQ(tables(asOwner), QStringList());

    // A step that fails halfway (a table of that name is already there) leaves nothing of itself.
    ConnectionSettings taken = emptyDatabase(QStringLiteral("zajeta"));
    // A foreign faktury table makes the migration fail partway through its first step.
    Database::open(taken)->exec(QStringLiteral("create table faktury (obca integer)"));
    EXPECT_THROW(migrateSchema(*Database::open(taken)), DbError);
    // Only the foreign table is left, the version is still 0 and citext was not installed, so
    // nothing the failed step did was kept.
    EXPECT_EQ(tables(taken), QStringList({QStringLiteral("faktury")}));
    auto again = Database::open(taken);
    EXPECT_EQ(schemaVersion(*again), 0);
    EXPECT_EQ(again->scalar(QStringLiteral("select count(*) from pg_extension where extname='citext'")).toInt(), 0);
}

TEST_F(ServerConnection, KeysComeFromTheInsertEvenWhenATriggerWritesElsewhere)
{
    // A trigger that adds a row to another table moves the session's last key;
    // the insert's own key does not move.
    db().exec(QStringLiteral("create function slad() returns trigger language plpgsql as "
                             "$$begin insert into errorLog (eMessage) values ('nowy płatnik'); return new; end$$"));
    // Each insert into platnicy also inserts into errorLog, which already has five rows, so a
    // session-wide last key would point at errorLog.
    db().exec(QStringLiteral("create trigger slad after insert on platnicy for each row execute function slad()"));
    for (int i = 0; i < 5; ++i)
        db().exec(QStringLiteral("insert into errorLog (eMessage) values ('wcześniej')"));
    Query add(db(), db().dialect().returningKey(QStringLiteral("insert into platnicy (nazwa) values (:n)"), QStringLiteral("idplatnika")));
    add.bind(QStringLiteral("n"), QStringLiteral("Żak")).exec();
    const qint64 key = add.insertedKey();
    EXPECT_EQ(db().scalar(QStringLiteral("select nazwa from platnicy where idplatnika=:id"), {{QStringLiteral("id"), key}}).toString(),
              QStringLiteral("Żak"));
    // The returning clause gives platnicy's own first key, 1.
    EXPECT_EQ(key, 1);
    // The system's isnull and getdate also answer on the server, and getdate returns the pinned
    // time 10:30.
    EXPECT_EQ(db().scalar(QStringLiteral("select isnull(null, 5)")).toInt(), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("select getdate()")).toDateTime().time(), QTime(10, 30));
}
