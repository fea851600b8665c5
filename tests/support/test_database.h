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
// SQLite database with the real schema. No mocks: the SQL is under test too.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return dir_.path() + QLatin1Char('/'); }
    Database& db() { return *db_; }
    // Reopens the file (another workstation, or the next start).
    std::unique_ptr<Database> openAnother();

    // Day the test runs on unless it fixes another.
    static QDate fixedToday() { return QDate(2026, 12, 14); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};

// Types Polish text into a widget one character at a time (QTest::keyClicks
// asserts on non-ASCII letters).
class QWidget;
void typePolish(QWidget* widget, const QString& text);
