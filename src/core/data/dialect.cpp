#include "core/data/dialect.h"

#include "core/data/db_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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
    return isSqlite() ? QString() : QStringLiteral("top %1 ").arg(rows);
}

QString Dialect::limit(int rows) const
{
    return isSqlite() ? QStringLiteral(" limit %1").arg(rows) : QString();
}

QString Dialect::noLock() const
{
    return isSqlite() ? QString() : QStringLiteral(" with (nolock)");
}

QString Dialect::dateOnly(const QString& expression) const
{
    return isSqlite() ? QStringLiteral("(substr(%1,1,10)||' 00:00:00')").arg(expression)
                      : QStringLiteral("cast(floor(cast(%1 as float)) as datetime)").arg(expression);
}

QString Dialect::concat(const QString& left, const QString& right) const
{
    return isSqlite() ? QStringLiteral("(%1 || %2)").arg(left, right) : QStringLiteral("(%1 + %2)").arg(left, right);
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
    if (!isSqlite())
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
    if (isSqlite())
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return QDateTime(day, QTime(0, 0));
}

QVariant Dialect::toDb(const QDateTime& moment) const
{
    if (!moment.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (isSqlite())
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
    // SQL Server's money arrives as a decimal string under high precision.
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
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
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

qint64 Dialect::lastInsertId(const QSqlDatabase& db, QSqlQuery& query, const QString& table) const
{
    Q_UNUSED(table);
    if (isSqlite())
        return query.lastInsertId().toLongLong();
    // The key made on this connection: IDENT_CURRENT would answer the last key
    // of the table made by any workstation, and link a row to another user's.
    QSqlQuery ident(db);
    if (!ident.exec(QStringLiteral("select @@IDENTITY")) || !ident.next() || ident.value(0).isNull())
        throw DbError(QStringLiteral("Nie można odczytać klucza nowego wiersza."), ident.lastError().text());
    return ident.value(0).toLongLong();
}
