#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/polish_dates.h"
#include "core/util/program_folder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PolishDates, DateInWordsUsesGenitiveMonthsAndNoLeadingZero)
{
    EXPECT_EQ(DateInWords(QDate(2025, 3, 5)), QStringLiteral("5 marca 2025"));
    EXPECT_EQ(DateInWords(QDate(2026, 9, 30)), QStringLiteral("30 września 2026"));
    EXPECT_EQ(DateInWords(QDate(2026, 10, 1)), QStringLiteral("1 października 2026"));
    EXPECT_EQ(DateInWords(QDate()), QString());
    EXPECT_EQ(monthNameNominative(2), QStringLiteral("Luty"));
    EXPECT_EQ(monthNameNominative(13), QString());
}

TEST(LogFile, AppendsUtf16EntriesInTheDayFolder)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    Clock::setNow(QDateTime(QDate(2026, 12, 4), QTime(8, 5, 9)));
    setLogUser({});
    WriteLog(QStringLiteral("Start"));
    setLogUser(QStringLiteral("Anna Żak"));
    WriteLog(QStringLiteral("Zapisano"));

    QFile f(dir.path() + QStringLiteral("/Log/2026/Grudzień/4/log.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString expected = QStringLiteral("\n\r08:05:09, 04-grudzień-2026: (nie znany) (Start)"
                                            "\n\r08:05:09, 04-grudzień-2026: Anna Żak (Zapisano)");
    EXPECT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\n\0", 2)) << "no byte-order mark, little-endian";
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2), expected);

    setLogUser({});
    Clock::useSystemClock();
    setProgramFolder({});
}
