#include "support/test_database.h"

#include "core/data/schema.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    setProgramFolder(dir_.path());
    Clock::setNow(QDateTime(fixedToday(), QTime(10, 30, 0)));
    db_ = Database::openSqlite(home() + QStringLiteral("solvarenta.db"));
    migrateSchema(*db_);
}

void DatabaseTest::TearDown()
{
    db_.reset();
    Clock::useSystemClock();
    setProgramFolder({});
}

std::unique_ptr<Database> DatabaseTest::openAnother()
{
    return Database::openSqlite(home() + QStringLiteral("solvarenta.db"), false);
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
