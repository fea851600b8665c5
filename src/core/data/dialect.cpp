#include "core/data/dialect.h"

#include "core/data/db_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

QDateTime Dialect::dateTimeFromDb(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    if (text.size() == 10)
        return QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    QString normal = text.left(19);
    normal.replace(QLatin1Char('T'), QLatin1Char(' '));
    return QDateTime::fromString(normal, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate Dialect::dateFromDb(const QVariant& value) const
{
    return dateTimeFromDb(value).date();
}

QString Dialect::seriesLock() const
{
    if (isSqlite())
        return QString();
    return QStringLiteral("exec sp_getapplock @Resource= :r, @LockMode='Exclusive', @LockOwner='Transaction'");
}

QString Dialect::withInsertKey(const QString& sql) const
{
    if (isSqlite() || !sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
        return sql;
    return sql + QStringLiteral(";\nselect cast(SCOPE_IDENTITY() as bigint)");
}

qint64 Dialect::lastInsertId(const QSqlDatabase& db, QSqlQuery& query, const QString& table) const
{
    Q_UNUSED(db);
    Q_UNUSED(table);
    if (isSqlite())
        return query.lastInsertId().toLongLong(); // the connection's own insert; a trigger's ends with the trigger
    // The batch's second result answers the key (withInsertKey).
    if (!query.isSelect())
        query.nextResult();
    if (!query.isSelect() || !query.next() || query.value(0).isNull())
        throw DbError(QStringLiteral("Nie można odczytać klucza nowego wiersza."), query.lastError().text());
    return query.value(0).toLongLong();
}
