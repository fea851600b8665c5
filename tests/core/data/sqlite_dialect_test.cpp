/*
 * Checks that the SQLite backend answers like the server database: server function names, reading
 * dates kept as text, exact money sums, Polish case folding and sorting, all-or-nothing
 * transactions, and currency text chosen by a locale code. The fixture tests run on DatabaseTest's
 * db() connection, whose clock reads fixedToday(). DateText and Currency need no database. A few
 * assertions only hold for the SQLite form and are skipped when onServer() is true.
 */
#include "core/data/currency.h"
#include "core/data/sqlite_functions.h"
#include "core/data/transaction.h"
#include "support/test_database.h"

using SqliteDialect = DatabaseTest;

TEST_F(SqliteDialect, ServerFunctionsAnswerLikeTheServer)
{
    // The amount has four decimal places, so reading Kwota back shows whether any digit was lost
    // in binding or storage.
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci) values (1, :k, 'Czesne', :d)"),
              {{QStringLiteral("k"), Money::parse(QStringLiteral("1234.5678")).value()}, {QStringLiteral("d"), QDate(2026, 3, 5)}});
    // year, month, day, getdate and len are server function names, so this statement only runs if
    // SQLite provides them. len('ab  ') must give 2, so trailing blanks are not counted.
    Query q = db().query(QStringLiteral("select year(DataWymagalnosci) y, month(DataWymagalnosci) m, day(DataWymagalnosci) d, "
                                        "Kwota, DataWymagalnosci, getdate() now, len('ab  ') l from obciazenia"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(QStringLiteral("y")), 2026);
    EXPECT_EQ(q.toInt(QStringLiteral("m")), 3);
    EXPECT_EQ(q.toInt(QStringLiteral("d")), 5);
    EXPECT_EQ(q.toInt(QStringLiteral("l")), 2);
    EXPECT_EQ(q.money(QStringLiteral("Kwota")).toDecimalString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(q.date(QStringLiteral("DataWymagalnosci")), QDate(2026, 3, 5));
    // getdate() must return fixedToday() at 10:30, so it follows the test clock and not the system
    // time.
    EXPECT_EQ(q.dateTime(QStringLiteral("now")), QDateTime(fixedToday(), QTime(10, 30)));
    if (!onServer()) // one stored form, so that text comparisons of dates work
        EXPECT_EQ(q.text(QStringLiteral("DataWymagalnosci")), QStringLiteral("2026-03-05 00:00:00"));
}

// Days and moments kept as text are read field by field, whatever form
// another tool or Qt's own binding wrote; anything else is no date.
TEST(DateText, DaysAndMomentsAreReadFieldByField)
{
    const Dialect d(Dialect::Kind::Sqlite);
    // An invalid expected QTime means the text may still give a day but must give no QDateTime.
    const struct {
        const char* text;
        QDate day;
        QTime time;
    } cases[] = {
        {"2026-03-05 00:00:00", {2026, 3, 5}, {0, 0}},
        {"2026-03-05", {2026, 3, 5}, {0, 0}},
        {"2026-03-29 02:30:00", {2026, 3, 29}, {2, 30}},
        {"2026-12-14T10:30:05.123", {2026, 12, 14}, {10, 30, 5}},
        {" 2026-12-14 10:30:05 ", {2026, 12, 14}, {10, 30, 5}},
        {"2026-12-14 10:30", {2026, 12, 14}, {}}, // a day, but no moment
        {"2026-13-01 00:00:00", {}, {}},
        {"2026/03/05", {}, {}},
        {"5.03.2026", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(d.dateFromDb(text), c.day) << c.text;
        // A QDateTime is expected only when both the day and the time parse. '2026-03-05' gives
        // midnight, but '2026-12-14 10:30', which has no seconds, gives none.
        EXPECT_EQ(d.dateTimeFromDb(text), c.day.isValid() && c.time.isValid() ? QDateTime(c.day, c.time) : QDateTime()) << c.text;
        // dayFromText works on raw bytes, so it gets the trimmed text. The case with surrounding
        // blanks is checked here without them.
        EXPECT_EQ(Dialect::dayFromText(QByteArrayView(c.text).trimmed()), c.day) << c.text;
    }
    // Every day of two centuries, as the database stores it.
    for (QDate day(1900, 1, 1); day.year() < 2100; day = day.addDays(1))
        ASSERT_EQ(Dialect::dayFromText(day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1()), day);
    // These fit the pattern but not the calendar: 2100 is not a leap year, while 2000 on the next
    // line is, because century years must divide by 400. Month 00 and year 0000 are rejected as
    // well.
    for (const char* impossible : {"2026-02-29", "2100-02-29", "2026-04-31", "0000-01-01", "2026-00-10"})
        EXPECT_FALSE(Dialect::dayFromText(QByteArrayView(impossible)).isValid()) << impossible;
    EXPECT_EQ(Dialect::dayFromText(QByteArrayView("2000-02-29")), QDate(2000, 2, 29));
    // A null variant gives an invalid date, and a QDateTime value is cut to its day whatever its
    // time.
    EXPECT_EQ(d.dateFromDb(QVariant()), QDate());
    EXPECT_EQ(d.dateFromDb(QDateTime(QDate(2026, 3, 5), QTime(23, 59))), QDate(2026, 3, 5));
}

TEST_F(SqliteDialect, MoneySumsStayExact)
{
    // 0.1 + 0.2 a thousand times: a double would drift, ten-thousandths do not.
    Query insert = db().query(QStringLiteral("insert into wplaty (IDStudenta, Kwota, Data) values (7, :k, :d)"));
    for (int i = 0; i < 1000; ++i) {
        // The expected sum shows that fromUnits(1000) is 0.1 and fromUnits(2000) is 0.2: 1000 ×
        // (1000 + 2000) units = 3 000 000 ten-thousandths = 300.0000. The one prepared query is
        // rebound 2000 times.
        insert.bind({{QStringLiteral("k"), Money::fromUnits(1000)}, {QStringLiteral("d"), fixedToday()}}).exec();
        insert.bind({{QStringLiteral("k"), Money::fromUnits(2000)}, {QStringLiteral("d"), fixedToday()}}).exec();
    }
    Query sum = db().query(QStringLiteral("select sum(Kwota) from wplaty where IDStudenta=7"));
    sum.exec();
    ASSERT_TRUE(sum.next());
    EXPECT_EQ(sum.money(0).toDecimalString(), QStringLiteral("300.0000"));
}

TEST_F(SqliteDialect, PolishLettersFoldAndSort)
{
    // The names mix case and Polish letters and include a quote and LIKE wildcards, so folding and
    // escaping are both exercised.
    for (const char* name : {"Żak", "Zając", "Łukasik", "Lis", "Mazur", "ŻAKOWSKI", "Ćwikła", "Czarny", "O'Brien", "50%_rabat"})
        db().exec(QStringLiteral("insert into studenci (Nazwisko) values (:n)"), {{QStringLiteral("n"), QString::fromUtf8(name)}});
    auto names = [this](const QString& where, SqlParams params) {
        Query q = db().query(QStringLiteral("select Nazwisko from studenci where ") + where + QStringLiteral(" order by Nazwisko"));
        q.bind(params).exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("Nazwisko"));
        return out;
    };
    // Lower-case 'żak%' finds 'Żak' and 'ŻAKOWSKI' but not 'Zając', so case is folded while Ż
    // stays apart from Z.
    EXPECT_EQ(names(QStringLiteral("Nazwisko like :p"), {{QStringLiteral("p"), QStringLiteral("żak%")}}),
              QStringList({QStringLiteral("Żak"), QStringLiteral("ŻAKOWSKI")}));
    EXPECT_EQ(names(QStringLiteral("upper(Nazwisko) like upper(:p)"), {{QStringLiteral("p"), QStringLiteral("ł%")}}),
              QStringList({QStringLiteral("Łukasik")}));
    // escapeLike makes '%' and '_' literal under escape '\', so only the name that really begins
    // with '50%_' matches. The '%' added after escaping is still a wildcard.
    EXPECT_EQ(names(QStringLiteral("Nazwisko like :p escape '\\'"),
                    {{QStringLiteral("p"), Dialect::escapeLike(QStringLiteral("50%_")) + QLatin1Char('%')}}),
              QStringList({QStringLiteral("50%_rabat")}));
    // The quote reaches the database only as a bound value, so it is not doubled.
    EXPECT_EQ(names(QStringLiteral("Nazwisko like :p"), {{QStringLiteral("p"), QStringLiteral("o'b%")}}),
              QStringList({QStringLiteral("O'Brien")}));
    // The expected order puts each accented letter straight after its plain one (C, Ć, L, Ł), so
    // 'Ćwikła' and 'Łukasik' fall inside ['C', 'N'). In UTF-8 byte order they would sort after 'Z'
    // and drop out of the range.
    EXPECT_EQ(names(QStringLiteral("Nazwisko >= 'C' and Nazwisko < 'N'"), {}),
              QStringList({QStringLiteral("Czarny"), QStringLiteral("Ćwikła"), QStringLiteral("Lis"), QStringLiteral("Łukasik"),
                           QStringLiteral("Mazur")}));
}

TEST_F(SqliteDialect, TransactionIsAllOrNothing)
{
    try {
        // The second exec throws DbError before commit(), so tx is destroyed uncommitted and the
        // first insert must be gone.
        Transaction tx(db());
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, Kwota, Data) values (1, 1, :d)"), {{QStringLiteral("d"), fixedToday()}});
        db().exec(QStringLiteral("insert into no_such_table values (1)"));
        tx.commit();
        FAIL() << "the second statement must fail";
    } catch (const DbError&) {
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from wplaty")).toInt(), 0);

    {
        Transaction tx(db());
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, Kwota, Data) values (1, 1, :d)"), {{QStringLiteral("d"), fixedToday()}});
        tx.commit();
    }
    // A second connection sees the row only if commit() reached the database, not just this
    // connection.
    EXPECT_EQ(openAnother()->scalar(QStringLiteral("select count(*) from wplaty")).toInt(), 1);
}

TEST(Currency, TextFollowsTheLocaleCode)
{
    const Money amount = Money::parse(QStringLiteral("12.5")).value();
    const QString zloty = CurrFormatFromLCID(1045, amount);
    EXPECT_TRUE(zloty.startsWith(QStringLiteral("12,50"))) << zloty.toStdString();
    EXPECT_TRUE(zloty.endsWith(QStringLiteral("zł"))) << zloty.toStdString();
    EXPECT_EQ(CurrFormatFromLCID(1033, amount), QStringLiteral("$12.50"));
    EXPECT_TRUE(CurrFormatFromLCID(1031, amount).contains(QStringLiteral("€")));
    // An unknown code such as 5 falls back to the same text as 1045, the code the test pairs with
    // złoty.
    EXPECT_EQ(CurrFormatFromLCID(5, amount), zloty);
    EXPECT_EQ(CurrFormatFromLCID(1045, -amount), QStringLiteral("-") + zloty);
    EXPECT_EQ(CurrFormatFromLCID(1033, -amount), QStringLiteral("-$12.50"));
    // -49 units is -0.0049, which rounds to 0,00 at two decimals and must then print with no minus
    // sign.
    EXPECT_EQ(CurrFormatFromLCID(1045, Money::fromUnits(-49)), CurrFormatFromLCID(1045, Money())) << "rounds to zero, no sign";
    // Null, negative and zero codes become 1045, and a positive code such as 1031 is kept.
    EXPECT_EQ(normaliseLcid(QVariant()), 1045);
    EXPECT_EQ(normaliseLcid(QStringLiteral("-1")), 1045);
    EXPECT_EQ(normaliseLcid(0), 1045);
    EXPECT_EQ(normaliseLcid(1031), 1031);
}
