/*
 * Checks pure helpers of startup and the desktop with fixed inputs, with no database: switch
 * parsing over a table of argument lists, tile metrics on either side of a width boundary, the
 * wording of password expiry and last login, the version block, the year picker's contents and the
 * tile colours.
 */
#include "core/shell/desktop_texts.h"
#include "core/shell/startup_switches.h"

#include <gtest/gtest.h>

TEST(StartupSwitches, Table)
{
    // Each row gives the arguments and the five flags expected. The rows show that one leading
    // slash or dash in any letter case turns a switch on, while a double dash, no prefix, an extra
    // letter or a lone dash turns nothing on.
    const struct {
        QStringList args;
        bool saldo, noUpdate, onlySave, all, debug;
    } cases[] = {
        {{QStringLiteral("/saldo")}, true, false, false, false, false},
        {{QStringLiteral("-SALDO")}, true, false, false, false, false},
        {{QStringLiteral("-Saldo"), QStringLiteral("/noupdate")}, true, true, false, false, false},
        {{QStringLiteral("--saldo")}, false, false, false, false, false},
        {{QStringLiteral("saldo")}, false, false, false, false, false},
        {{QStringLiteral("/saldox"), QStringLiteral("-")}, false, false, false, false, false},
        {{QStringLiteral("-OnlySave"), QStringLiteral("-NoUpdate")}, false, true, true, false, false},
        {{QStringLiteral("/ALL"), QStringLiteral("/debug")}, false, false, false, true, true},
        {{QStringLiteral("--home"), QStringLiteral("/tmp/x")}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const StartupSwitches s = parseStartupSwitches(c.args);
        // The joined arguments are streamed into every expectation, so a failure names the row
        // that caused it.
        const std::string label = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(s.saldo, c.saldo) << label;
        EXPECT_EQ(s.noUpdate, c.noUpdate) << label;
        EXPECT_EQ(s.onlySave, c.onlySave) << label;
        EXPECT_EQ(s.all, c.all) << label;
        EXPECT_EQ(s.debug, c.debug) << label;
    }
}

TEST(Desktop, TileSizeChangesAbove1199Pixels)
{
    // 1199 and 1200 sit on either side of the step, so a change to the boundary by one pixel fails
    // one of the two groups.
    EXPECT_EQ(tileMetrics(1199).size, 72);
    EXPECT_EQ(tileMetrics(1199).gap, 4);
    EXPECT_EQ(tileMetrics(1199).fontSize, 6);
    EXPECT_EQ(tileMetrics(1200).size, 82);
    EXPECT_EQ(tileMetrics(1200).gap, 8);
    EXPECT_EQ(tileMetrics(1200).fontSize, 7);
}

TEST(Desktop, ExpiryWording)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 30));
    // An hour ahead reads as 0 days and a day plus two hours as 1, so part days are not rounded
    // up. Only 1 takes the singular "dzień".
    EXPECT_EQ(expiryLine(now, now.addSecs(3600)), QStringLiteral("Hasło wygaśnie za 0 dni."));
    EXPECT_EQ(expiryLine(now, now.addDays(1)), QStringLiteral("Hasło wygaśnie za 1 dzień."));
    EXPECT_EQ(expiryLine(now, now.addDays(1).addSecs(7200)), QStringLiteral("Hasło wygaśnie za 1 dzień."));
    EXPECT_EQ(expiryLine(now, now.addDays(2)), QStringLiteral("Hasło wygaśnie za 2 dni."));
    EXPECT_EQ(expiryLine(now, now.addDays(28)), QStringLiteral("Hasło wygaśnie za 28 dni."));
    // Shown a moment after a change that set it 28 days ahead: still 28.
    EXPECT_EQ(expiryLine(now.addMSecs(40), now.addDays(28)), QStringLiteral("Hasło wygaśnie za 28 dni."));
    // Two minutes short of 28 days already reads 27, while the 40 ms lag above still reads 28. The
    // lag that is absorbed lies between those two.
    EXPECT_EQ(expiryLine(now, now.addDays(28).addSecs(-120)), QStringLiteral("Hasło wygaśnie za 27 dni."));
}

TEST(Desktop, LastLoginAndVersionLines)
{
    // The month is written in words in the genitive, followed by "r.", and the hour and minute are
    // padded to two digits (09:07).
    EXPECT_EQ(lastLoginLine(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), QStringLiteral("O. logowanie: 5 marca 2025 r. 09:07"));
    EXPECT_EQ(versionBlock(QStringLiteral("studia podyplomowe"), QStringLiteral("srv"), QStringLiteral("baza")),
              QStringLiteral("Wersja: studia podyplomowe\nSerwer: srv\nBaza: baza"));
}

TEST(Desktop, YearPickersSkip2016To2018)
{
    // For 2026 the list runs 2005–2015 and then 2019–2027, one year past the one given: eleven
    // plus nine entries with no repeats.
    QStringList years = yearPickerItems(2026);
    EXPECT_EQ(years.first(), QStringLiteral("2005"));
    EXPECT_EQ(years.at(years.indexOf(QStringLiteral("2015")) + 1), QStringLiteral("2019"));
    EXPECT_EQ(years.last(), QStringLiteral("2027"));
    EXPECT_FALSE(years.contains(QStringLiteral("2017")));
    EXPECT_EQ(years.removeDuplicates(), 0);
    EXPECT_EQ(years.size(), 11 + 9);
}

TEST(Desktop, TileColoursAreTurnedToRgb)
{
    ASSERT_EQ(tileColours().size(), 20);
    EXPECT_EQ(tileColours()[0], 0xA4C400u); // 50340 = 0x00C4A4: red A4, green C4, blue 00
    EXPECT_EQ(tileColours()[14], 0x008A00u); // 35328 = 0x008A00: dark green
}
