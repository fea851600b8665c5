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
    migrateSchema(*db_);
}

void DatabaseTest::TearDown()
{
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
    return db().dialect().moneyFromDb(db().scalar(sql, params)).value_or(Money());
}

QDateTime DatabaseTest::scalarMoment(const QString& sql, SqlParams params)
{
    return db().dialect().dateTimeFromDb(db().scalar(sql, params));
}

bool DatabaseTest::onServer()
{
    return TestServer::configured().has_value();
}

void typePolish(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}
