/*
 * Sets up and tears down DatabaseTest. Each test gets a temporary program folder and a clock fixed
 * at 10:30 on fixedToday. Its database is either a fresh PostgreSQL copy from TestServer, named in
 * AccessDB/db.udl, or a migrated SQLite file. Helpers open a second connection, read single values
 * through the dialect, and inject failing writes as triggers that healWrites drops again.
 */
#include "support/test_database.h"

#include "core/data/schema.h"
#include "support/test_server.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    setProgramFolder(dir_.path());
    Clock::setNow(QDateTime(fixedToday(), QTime(10, 30, 0)));
    if (onServer()) {
        // The copy already has the latest schema, so no migration runs on this path.
        settings_ = TestServer::freshDatabase();
        QDir(home()).mkpath(QStringLiteral("AccessDB"));
        QFile udl(home() + QStringLiteral("AccessDB/db.udl"));
        ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
        udl.write(TestServer::dataLinkText(settings_));
        udl.close();
        db_ = Database::open(settings_);
        return;
    }
    db_ = Database::openSqlite(home() + QStringLiteral("solvarenta.db"));
    settings_ = db_->settings();
    // The SQLite file starts empty, so the schema is migrated here after opening.
    migrateSchema(*db_);
}

void DatabaseTest::TearDown()
{
    // The test's connection closes first. An empty initialCatalog means SetUp never got a server
    // database, so there is nothing to drop.
    db_.reset();
    if (onServer() && !settings_.initialCatalog.isEmpty())
        TestServer::dropDatabase(settings_);
    Clock::useSystemClock();
    setProgramFolder({});
}

std::unique_ptr<Database> DatabaseTest::openAnother()
{
    if (onServer())
        return Database::open(settings_);
    return Database::openSqlite(home() + QStringLiteral("solvarenta.db"), false);
}

Money DatabaseTest::scalarMoney(const QString& sql, SqlParams params)
{
    // A NULL or unreadable value becomes a default Money.
    return db().dialect().moneyFromDb(db().scalar(sql, params)).value_or(Money());
}

QDateTime DatabaseTest::scalarMoment(const QString& sql, SqlParams params)
{
    return db().dialect().dateTimeFromDb(db().scalar(sql, params));
}

void DatabaseTest::failWrites(const QString& table, const QString& event, const QString& condition, const QString& message)
{
    // Names count up within a test (awaria1, awaria2, ...), so each trigger and its function are
    // distinct. faults_ keeps the table because the server's drop trigger needs it.
    const QString name = QStringLiteral("awaria%1").arg(faults_.size() + 1);
    faults_.append({name, table});
    if (onServer()) {
        db().exec(QStringLiteral("create function %1() returns trigger language plpgsql as $$begin raise exception '%2'; end$$")
                      .arg(name, message));
        db().exec(QStringLiteral("create trigger %1 before %2 on %3 for each row when (%4) execute function %1()")
                      .arg(name, event, table, condition));
    } else {
        db().exec(QStringLiteral("create trigger %1 before %2 on %3 when %4 begin select raise(abort, '%5'); end")
                      .arg(name, event, table, condition, message));
    }
}

void DatabaseTest::healWrites()
{
    // Only the triggers are dropped. On the server the trigger functions stay until TearDown drops
    // the whole database.
    for (const auto& [name, table] : std::as_const(faults_))
        db().exec(onServer() ? QStringLiteral("drop trigger %1 on %2").arg(name, table) : QStringLiteral("drop trigger %1").arg(name));
    faults_.clear();
}

bool DatabaseTest::onServer()
{
    return TestServer::configured().has_value();
}

void typePolish(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Each character goes straight to the widget as text with key code 0, a press followed by
        // a release.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}
