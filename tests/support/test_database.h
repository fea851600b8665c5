#pragma once

#include "core/data/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failed comparisons show texts as texts, not as lists of code units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A fresh program folder in a temporary directory, a fixed clock and a new
// database with the real schema. No mocks: the SQL is under test too.
// The database is an SQLite file, or a new PostgreSQL database when
// SOLVARENTA_TEST_SERVER names a server (test_server.h): every test written
// on this fixture runs on both. The program folder's AccessDB/db.udl then
// names that database, so the data module and the tool open it too.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return dir_.path() + QLatin1Char('/'); }
    Database& db() { return *db_; }
    // Another connection to the same database (another workstation, or the next start).
    std::unique_ptr<Database> openAnother();
    // Whether the test runs on the server; a test of what only the embedded
    // file does skips itself there.
    static bool onServer();
    // The first column of the first row read as the program reads it, so a
    // test compares values, not one database's way of storing them.
    Money scalarMoney(const QString& sql, SqlParams params = {});
    QDateTime scalarMoment(const QString& sql, SqlParams params = {});
    // Makes every `event` ("insert", "update", "update of Col") on `table`
    // whose new row meets `condition` fail with `message`, on either engine:
    // the fault a test injects between two writes of one transaction.
    void failWrites(const QString& table, const QString& event, const QString& condition, const QString& message);
    // Takes every injected fault away again.
    void healWrites();

    // Day the test runs on unless it fixes another.
    static QDate fixedToday() { return QDate(2026, 12, 14); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
    ConnectionSettings settings_;
    QList<std::pair<QString, QString>> faults_; // trigger, table
};

// Types Polish text into a widget one character at a time (QTest::keyClicks
// asserts on non-ASCII letters).
class QWidget;
void typePolish(QWidget* widget, const QString& text);
