/*
 * Checks migrateSchema and schemaVersion. A fresh database is already at the latest version and
 * migrating it again changes nothing. A version-1 file is upgraded with its rows intact. A newer
 * schema is refused without a single byte changing, and files that are not databases, or are
 * read-only, are refused.
 */
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "support/test_database.h"

#include <QCryptographicHash>
#include <QFile>

using Schema = DatabaseTest;

TEST_F(Schema, FreshFileReachesTheLatestVersionAndStaysThere)
{
    EXPECT_EQ(schemaVersion(db()), latestSchemaVersion());
    EXPECT_EQ(migrateSchema(db()), latestSchemaVersion());
    // There is one SchemaVersion row per migration, so none was applied twice.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SchemaVersion")).toInt(), int(allMigrations().size()));
}

TEST_F(Schema, OldFileUpgradesInPlaceKeepingItsRows)
{
    const QString file = home() + QStringLiteral("old.db");
    {
        auto old = Database::openSqlite(file);
        Transaction tx(*old);
        // Builds a version-1 file by hand from the first migration's statements, with types
        // expanded for the dialect, inside one committed transaction.
        for (const QString& statement : allMigrations().front().statements)
            old->exec(expandSchemaTypes(statement, old->dialect()));
        old->exec(QStringLiteral("create table SchemaVersion (version INTEGER NOT NULL, name TEXT, applied TEXT)"));
        old->exec(QStringLiteral("insert into SchemaVersion (version) values (1)"));
        old->exec(QStringLiteral("insert into studenci (Nazwisko) values ('Żak')"));
        tx.commit();
    }
    // Reopened with false; migrateSchema must then take it to the latest version and keep the
    // student.
    auto reopened = Database::openSqlite(file, false);
    EXPECT_EQ(migrateSchema(*reopened), latestSchemaVersion());
    EXPECT_EQ(reopened->scalar(QStringLiteral("select Nazwisko from studenci")).toString(), QStringLiteral("Żak"));
}

TEST_F(Schema, NewerFileIsRefusedUntouched)
{
    db().exec(QStringLiteral("insert into SchemaVersion (version, name) values (:v, 'z przyszłości')"),
              {{QStringLiteral("v"), latestSchemaVersion() + 1}});
    const QString file = home() + QStringLiteral("solvarenta.db");
    auto hash = [&file] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    if (!onServer())
        db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QByteArray before = hash();
    try {
        openAnother();
        FAIL() << "a newer schema must be refused on opening";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nowszej wersji programu"))) << e.message().toStdString();
    }
    // The refused open left the file exactly as hashed.
    EXPECT_EQ(hash(), before);
}

TEST_F(Schema, FilesThatAreNotDatabasesAreNeverWritten)
{
    const QString text = home() + QStringLiteral("notatki.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("To jest zwykły plik tekstowy, nie baza danych.\n");
    }
    EXPECT_THROW(Database::openSqlite(text), DbError);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("To jest zwykły plik tekstowy, nie baza danych.\n"));
    f.close();

    const QString readOnly = home() + QStringLiteral("tylko.db");
    // Creates the file and closes it at once, so the permission change below applies to a real
    // database.
    Database::openSqlite(readOnly).reset();
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    // A user allowed to write anyway, such as root, makes the read-only case untestable.
    if (QFileInfo(readOnly).isWritable())
        GTEST_SKIP() << "running as a user who may write any file";
    try {
        Database::openSqlite(readOnly);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tylko do odczytu")));
    }
}
