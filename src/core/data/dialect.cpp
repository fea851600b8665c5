#include "core/data/dialect.h"

#include "core/data/db_error.h"


namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}

QString Dialect::nativeSql(const QString& sql) const
{
    if (kind_ != Kind::PostgreSql)
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name goes through whole.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype last = end < 0 ? sql.size() - 1 : end;
            out += QStringView(sql).mid(i, last - i + 1);
            i = last;
            continue;
        }
        const qsizetype close = c == QLatin1Char('[') ? sql.indexOf(QLatin1Char(']'), i + 1) : -1;
        if (close > i + 1) {
            QString name = sql.mid(i + 1, close - i - 1);
            bool plain = true;
            for (const QChar n : name)
                plain = plain && isNameChar(n);
            if (plain)
                name = name.toLower();
            out += QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            i = close;
            continue;
        }
        // The shared system names a column "do", a word PostgreSQL reserves
        // (":do" is a parameter, not the column).
        if ((c == QLatin1Char('d') || c == QLatin1Char('D')) && i + 1 < sql.size()
            && (sql[i + 1] == QLatin1Char('o') || sql[i + 1] == QLatin1Char('O')) && (i == 0 || (!isNameChar(sql[i - 1]) && sql[i - 1] != QLatin1Char(':')))
            && (i + 2 == sql.size() || !isNameChar(sql[i + 2]))) {
            out += QStringLiteral("\"do\"");
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

QString Dialect::returningKey(const QString& insertSql, const QString& keyColumn) const
{
    if (kind_ == Kind::SqlServer)
        return QStringLiteral("set nocount on; %1; select cast(scope_identity() as bigint)").arg(insertSql);
    return insertSql + QStringLiteral(" returning ") + keyColumn;
}

QString Dialect::writeLock() const
{
    // Any fixed number; the lock ends with the transaction.
    return kind_ == Kind::PostgreSql ? QStringLiteral("select pg_advisory_xact_lock(70205011)") : QString();
}

QString Dialect::seriesLock() const
{
    if (kind_ != Kind::SqlServer)
        return QString();
    return QStringLiteral("exec sp_getapplock @Resource= :r, @LockMode='Exclusive', @LockOwner='Transaction'");
}

QString Dialect::distinctValues(const QString& table, const QString& column) const
{
    // SQL Server allows no subquery in the recursive part of a common table
    // expression; its own plan for distinct over an index is a stream anyway.
    if (kind_ == Kind::SqlServer)
        return QStringLiteral("select distinct %2 from %1 where %2 is not null order by %2").arg(table, column);
    return QStringLiteral("with recursive v(x) as (select min(%2) from %1 union all "
                          "select (select min(%2) from %1 where %2 > v.x) from v where v.x is not null) "
                          "select x from v where x is not null")
        .arg(table, column);
}

QString Dialect::top(int rows) const
{
    return kind_ == Kind::SqlServer ? QStringLiteral("top %1 ").arg(rows) : QString();
}

QString Dialect::limit(int rows) const
{
    return kind_ == Kind::SqlServer ? QString() : QStringLiteral(" limit %1").arg(rows);
}

QString Dialect::noLock() const
{
    return kind_ == Kind::SqlServer ? QStringLiteral(" with (nolock)") : QString();
}

QString Dialect::dateOnly(const QString& expression) const
{
    switch (kind_) {
    case Kind::Sqlite:
        return QStringLiteral("(substr(%1,1,10)||' 00:00:00')").arg(expression);
    case Kind::PostgreSql:
        return QStringLiteral("date_trunc('day', %1)").arg(expression);
    case Kind::SqlServer:
        break;
    }
    return QStringLiteral("cast(floor(cast(%1 as float)) as datetime)").arg(expression);
}

QString Dialect::concat(const QString& left, const QString& right) const
{
    return kind_ == Kind::SqlServer ? QStringLiteral("(%1 + %2)").arg(left, right) : QStringLiteral("(%1 || %2)").arg(left, right);
}

QString Dialect::inList(const QString& name, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral(":%1%2").arg(name).arg(i);
    return names.join(QStringLiteral(", "));
}

QString Dialect::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('[') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Dialect::beginsWith(const QString& column, const QString& param) const
{
    const QString like = QStringLiteral("%1 like :%2 escape '\\'").arg(column, param);
    // PostgreSQL's case-insensitive text serves only comparisons from an
    // index, never LIKE: there too the range finds the rows.
    if (kind_ == Kind::SqlServer)
        return like;
    return QStringLiteral("(%1 >= :%2_from and %1 < :%2_to and %3)").arg(column, param, like);
}

Dialect::BeginsWithValues Dialect::beginsWithValues(const QString& text)
{
    // U+FFFF sorts after every character a name holds, so [text, text + U+FFFF)
    // holds every value that begins with text. An empty text must stay text:
    // a null would be bound as NULL and match nothing.
    const QString from = text.isNull() ? QString(QLatin1String("")) : text;
    return {escapeLike(from) + QLatin1Char('%'), from, from + QChar(0xFFFF)};
}

QString Dialect::useIndex(const QString& index) const
{
    return isSqlite() ? QStringLiteral(" indexed by ") + index : QString();
}

QString Dialect::dataVersionSql() const
{
    return isSqlite() ? QStringLiteral("PRAGMA data_version") : QString();
}

QVariant Dialect::toDb(const Money& amount) const
{
    if (isSqlite())
        return QVariant::fromValue<qlonglong>(amount.units());
    return amount.toDecimalString(4);
}

QString sqliteDateTimeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant Dialect::toDb(const QDate& day) const
{
    if (!day.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // Text for PostgreSQL too: its driver sends a QDateTime converted to UTC,
    // and the columns hold the office's wall-clock time.
    if (kind_ != Kind::SqlServer)
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return QDateTime(day, QTime(0, 0));
}

QVariant Dialect::toDb(const QDateTime& moment) const
{
    if (!moment.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (kind_ != Kind::SqlServer)
        return sqliteDateTimeText(moment);
    return moment;
}

std::optional<Money> Dialect::moneyFromDb(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (isSqlite()) {
        if (value.typeId() == QMetaType::QString) // a value written by another tool as text
            return Money::parse(value.toString());
        // Text such as '-12.5' that another tool wrote is kept by SQLite as a
        // real number in the integer column: it is złoty, as the text was.
        // Only whole ten-thousandths are ever stored by the program itself.
        if (value.typeId() == QMetaType::Double)
            return Money::parse(QString::number(value.toDouble(), 'f', 4));
        bool ok = false;
        const qlonglong units = value.toLongLong(&ok);
        if (ok)
            return Money::fromUnits(units);
        return std::nullopt;
    }
    // Server money (SQL Server's money, PostgreSQL's numeric) arrives as a
    // decimal string under high precision.
    return Money::parse(value.toString());
}

bool Dialect::flagFromDb(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return value.toLongLong() != 0;
}

namespace {
// Digits at [from, from + count) of a date text; -1 when any is not a digit.
template <typename Char>
int digits(const Char* s, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const int c = int(s[i]);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

template <typename Char>
QDate parseDay(const Char* s, qsizetype size)
{
    if (size < 10 || s[4] != '-' || s[7] != '-' || (size > 10 && s[10] != ' ' && s[10] != 'T'))
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return {};
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > monthDays[m - 1] + (m == 2 && leap))
        return {};
    // The day number straight from its parts (proleptic Gregorian, as QDate
    // counts): a whole register is millions of dates.
    const int a = (14 - m) / 12;
    const qint64 yy = y + 4800 - a, mm = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}
}

QDate Dialect::dayFromText(QByteArrayView text)
{
    return parseDay(text.data(), text.size());
}

QDate Dialect::dayFromText(QStringView text)
{
    return parseDay(text.utf16(), text.size());
}

QTime Dialect::timeFromText(QStringView text)
{
    const char16_t* s = text.utf16();
    if (text.size() == 10)
        return QTime(0, 0);
    if (text.size() < 19 || s[13] != ':' || s[16] != ':')
        return {};
    const int h = digits(s, 11, 2), m = digits(s, 14, 2), sec = digits(s, 17, 2);
    return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
}

QDateTime Dialect::dateTimeFromDb(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        // PostgreSQL's driver marks a time without zone as UTC; the stored
        // numbers are the wall-clock time and stay as they are.
        const QDateTime moment = value.toDateTime();
        return kind_ == Kind::PostgreSql ? QDateTime(moment.date(), moment.time()) : moment;
    }
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    const QDate day = dayFromText(QStringView(text));
    const QTime time = timeFromText(text);
    // A moment is the office's wall clock: it becomes a local time, as now() is.
    return day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
}

QDate Dialect::dateFromDb(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString:
        return dayFromText(QStringView(value.toString()).trimmed());
    default:
        return dayFromText(QStringView(value.toString()));
    }
}
