/*
 * Provides PostgreSQL databases for tests. configured reads the data link named by the environment
 * once and caches it. A single maintenance connection to its catalog opens on first use and is
 * closed by a Qt post routine. freshDatabase copies a template named after a digest of every
 * migration, and the template is built under an advisory lock when no process has built it yet.
 * dropDatabase removes a test's copy, and dataLinkText writes a data link that names it.
 */
#include "support/test_server.h"

#include "core/data/database.h"
#include "core/data/schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QThread>

namespace {
std::unique_ptr<Database> maintenanceConnection;

void closeMaintenance()
{
    maintenanceConnection.reset();
}

std::unique_ptr<Database>& maintenance()
{
    if (!maintenanceConnection) {
        maintenanceConnection = Database::open(*TestServer::configured());
        // Closed while Qt is still there to close it.
        qAddPostRoutine(closeMaintenance);
    }
    return maintenanceConnection;
}

ConnectionSettings onCatalog(ConnectionSettings settings, const QString& catalog)
{
    settings.initialCatalog = catalog;
    // Swaps the text "Initial Catalog=<old>" in the connection string. For example "...;Initial
    // Catalog=base;..." becomes "...;Initial Catalog=copy;...".
    settings.connectionString.replace(QStringLiteral("Initial Catalog=") + connectionStringValue(settings.connectionString, QStringLiteral("Initial Catalog")),
                                      QStringLiteral("Initial Catalog=") + catalog);
    return settings;
}

// The template's name carries a digest of every migration, so a server kept
// between builds never hands out a schema the program no longer writes.
QString templateName()
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const Migration& m : allMigrations()) {
        // Each version and every statement of both lists feed the digest in order, so changing any
        // statement gives a new name.
        digest.addData(QByteArray::number(m.version));
        for (const QString& s : m.statements + m.postgreSqlStatements)
            digest.addData(s.toUtf8());
    }
    // Keeps the first 12 hex digits (48 bits) of the SHA-1 digest.
    return QStringLiteral("solvarenta_wzor_") + QString::fromLatin1(digest.result().toHex().left(12));
}

bool databaseExists(Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("select count(*) from pg_database where datname=:n"), {{QStringLiteral("n"), name}}).toInt() > 0;
}

void ensureTemplate(const QString& name)
{
    Database& db = *maintenance();
    // A quick check without the lock. It is repeated after locking because another process may
    // have built the template in the meantime.
    if (databaseExists(db, name))
        return;
    // One test process builds it; the others wait for the lock and find it.
    db.exec(QStringLiteral("select pg_advisory_lock(70205012)"));
    try {
        if (!databaseExists(db, name)) {
            // Built under a temporary name and renamed only once migrated, so an interrupted build
            // leaves just the _budowa database, which the next builder drops.
            const QString building = name + QStringLiteral("_budowa");
            db.exec(QStringLiteral("drop database if exists %1").arg(building));
            db.exec(QStringLiteral("create database %1 template template0").arg(building));
            // The opened Database is a temporary that is destroyed at the end of this statement,
            // so its connection is gone before the rename.
            migrateSchema(*Database::open(onCatalog(*TestServer::configured(), building)));
            db.exec(QStringLiteral("alter database %1 rename to %2").arg(building, name));
        }
    } catch (...) {
        // Releases the lock before rethrowing, so processes waiting on it are not left blocked.
        db.exec(QStringLiteral("select pg_advisory_unlock(70205012)"));
        throw;
    }
    db.exec(QStringLiteral("select pg_advisory_unlock(70205012)"));
}
}

namespace TestServer {

std::optional<ConnectionSettings> configured()
{
    // Evaluated once. A set variable whose link cannot be read, or is not PostgreSQL, stops the
    // test program through qFatal.
    static const std::optional<ConnectionSettings> settings = []() -> std::optional<ConnectionSettings> {
        const QString path = qEnvironmentVariable("SOLVARENTA_TEST_SERVER");
        if (path.isEmpty())
            return std::nullopt;
        QString error;
        auto s = readDataLinkPath(QString(), path, &error);
        if (!s || s->kind != ConnectionSettings::Kind::PostgreSql)
            qFatal("SOLVARENTA_TEST_SERVER: %s", qPrintable(error.isEmpty() ? QStringLiteral("not a PostgreSQL data link") : error));
        return s;
    }();
    return settings;
}

ConnectionSettings freshDatabase()
{
    static int counter = 0;
    const QString source = templateName();
    ensureTemplate(source);
    // The pid and counter keep names apart across processes and within one; for example, pid
    // 4711's third database is solvarenta_test_4711_3.
    const QString name = QStringLiteral("solvarenta_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    Database& db = *maintenance();
    // Drops a leftover database with the same name from an earlier process that had the same pid.
    db.exec(QStringLiteral("drop database if exists %1").arg(name));
    // Another process copying the same template at this moment makes the
    // server refuse for a while ("being accessed by other users").
    for (int attempt = 0;; ++attempt) {
        try {
            // A file copy is the quicker one on a cluster that does not sync.
            db.exec(QStringLiteral("create database %1 template %2 strategy file_copy").arg(name, source));
            break;
        } catch (const DbError&) {
            // Up to 51 attempts 100 ms apart, about five seconds, before the error is passed on.
            if (attempt == 50)
                throw;
            QThread::msleep(100);
        }
    }
    return onCatalog(*configured(), name);
}

void dropDatabase(const ConnectionSettings& database)
{
    // with (force) ends any sessions still connected so the drop can proceed.
    maintenance()->exec(QStringLiteral("drop database if exists %1 with (force)").arg(database.initialCatalog));
}

QByteArray dataLinkText(const ConnectionSettings& database)
{
    // The lines end in CRLF, and the values go in as they are, without quoting.
    return QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                          "Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4\r\n")
        .arg(database.dataSource, database.initialCatalog, database.userId, database.password)
        .toUtf8();
}

}
