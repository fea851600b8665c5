/*
 * Gives an SQLite connection the server-style SQL functions and the Polish collation. Text
 * functions are registered as UTF-16, so argText and resultText exchange QString data without
 * re-encoding, while year, month and day read UTF-8 bytes at fixed positions. comparePolish backs
 * the PL collation, and likeMatches backs both forms of like(); both fold case through toUpper.
 */
#include "core/data/sqlite_functions.h"

#include "core/data/dialect.h"
#include "core/util/clock.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

QString argText(sqlite3_value* v)
{
    const auto* data = static_cast<const char16_t*>(sqlite3_value_text16(v));
    if (!data)
        return {};
    // sqlite3_value_bytes16 counts bytes, so half of it is the number of UTF-16 code units.
    return QString::fromUtf16(data, sqlite3_value_bytes16(v) / 2);
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, since the QString may be a temporary that is
    // freed on return.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// year/month/day of "YYYY-MM-DD..." text: digits at fixed places, no parsing cost.
void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv, int offset, int length)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // Text too short to hold the field gives NULL. For example, day() needs at least 10 bytes
    // (offset 8 plus length 2).
    if (!text || n < offset + length) {
        sqlite3_result_null(ctx);
        return;
    }
    int value = 0;
    for (int i = offset; i < offset + length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            sqlite3_result_null(ctx);
            return;
        }
        value = value * 10 + (text[i] - '0');
    }
    sqlite3_result_int(ctx, value);
}

// Fields of "YYYY-MM-DD": the year is bytes 0-3, the month bytes 5-6 and the day bytes 8-9.
// Anything after them is ignored, and a non-digit inside the field gives NULL.
void yearFn(sqlite3_context* c, int n, sqlite3_value** v) { datePart(c, n, v, 0, 4); }
void monthFn(sqlite3_context* c, int n, sqlite3_value** v) { datePart(c, n, v, 5, 2); }
void dayFn(sqlite3_context* c, int n, sqlite3_value** v) { datePart(c, n, v, 8, 2); }

void getdateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, sqliteDateTimeText(Clock::now()));
}

void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQL Server's len() ignores trailing blanks.
    QString s = argText(argv[0]);
    qsizetype end = s.size();
    // Counts UTF-16 code units before the trailing blanks: "ab  " gives 2.
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    sqlite3_result_int64(ctx, end);
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// like(pattern, text [, escape]) is what SQLite calls for "text LIKE pattern".
void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite passes the pattern first and the text second.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        // An empty or multi-character escape is an SQL error, not a failed match.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(ctx, likeMatches(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

int polishCollation(void*, int lenA, const void* a, int lenB, const void* b)
{
    // SQLite gives byte lengths for the UTF-16 buffers; halving them gives the QString lengths.
    return comparePolish(QString::fromUtf16(static_cast<const char16_t*>(a), lenA / 2),
                         QString::fromUtf16(static_cast<const char16_t*>(b), lenB / 2));
}

// Sort weight of one letter in the Polish alphabet; other characters keep
// their code point order after a large offset so that they sort apart.
int letterWeight(QChar c)
{
    static const QString alphabet = QStringLiteral("AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ");
    const QChar u = c.toUpper();
    const qsizetype i = alphabet.indexOf(u);
    // Letters are spaced 4 apart from a common base after toUpper. L is 14 places into the
    // alphabet (+56), Ł is +60 and M is +64, so "ł" sorts between "l" and "m" whatever its case.
    if (i >= 0)
        return 0x10000 + int(i) * 4;
    if (u.unicode() < 'A')
        return u.unicode(); // digits, blanks and punctuation before letters
    // Characters from 'A' upward that are not in the alphabet, such as '[', sort after every
    // letter.
    return 0x20000 + u.unicode();
}

bool matchFrom(const QString& p, qsizetype pi, const QString& t, qsizetype ti, QChar escape)
{
    while (pi < p.size()) {
        QChar pc = p[pi];
        // An escape followed by a character matches that character literally, ignoring case. An
        // escape that is the last character of the pattern is read as an ordinary character.
        if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
            if (ti >= t.size() || p[pi + 1].toUpper() != t[ti].toUpper())
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (pc == QLatin1Char('%')) {
            // A run of % acts as one; a trailing run matches whatever text is left.
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            // Tries every split point, including the empty remainder. For "a%c" against "ABC", k=1
            // fails ("c" against "B") and k=2 succeeds.
            for (qsizetype k = ti; k <= t.size(); ++k)
                if (matchFrom(p, pi, t, k, escape))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (pc != QLatin1Char('_') && pc.toUpper() != t[ti].toUpper())
            return false;
        ++pi;
        ++ti;
    }
    // Matches only the whole text: the pattern "ab" does not match "abc".
    return ti == t.size();
}

} // namespace

int comparePolish(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int wa = letterWeight(a[i]);
        const int wb = letterWeight(b[i]);
        // Decided at the first differing weight, so "a " sorts before "ab": a blank weighs 32,
        // below every letter.
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // Trailing blanks do not count, as on the server.
    auto trimmedSize = [](const QString& s) {
        qsizetype e = s.size();
        while (e > 0 && s[e - 1] == QLatin1Char(' '))
            --e;
        return e;
    };
    const qsizetype ea = trimmedSize(a), eb = trimmedSize(b);
    // Only the lengths after trimming blanks decide here: "ab" equals "ab  ", and "ab" sorts
    // before "abc".
    if (ea == eb)
        return 0;
    return ea < eb ? -1 : 1;
}

bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    return matchFrom(pattern, 0, text, 0, escape);
}

void registerSqliteFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "year", 1, flags, nullptr, yearFn, nullptr, nullptr);
    sqlite3_create_function(db, "month", 1, flags, nullptr, monthFn, nullptr, nullptr);
    sqlite3_create_function(db, "day", 1, flags, nullptr, dayFn, nullptr, nullptr);
    // getdate is not marked deterministic: the clock changes between calls, so SQLite must not
    // reuse a result.
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, getdateFn, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, lenFn, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, upperFn, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, lowerFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_collation(db, "PL", SQLITE_UTF16, nullptr, polishCollation);
}
