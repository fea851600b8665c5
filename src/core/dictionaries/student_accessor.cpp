/*
 * Reads and writes single columns of one student row, checking each column name against the
 * studenci table before it is used.
 */
#include "core/dictionaries/student_accessor.h"

#include <QSqlRecord>

namespace {
// The column as the table spells it, or an error for a name it does not have.
QString checkedColumn(::Query& q, const QString& name)
{
    // The record of the executed query lists the table's columns even when no row matched.
    const QSqlRecord record = q.raw().record();
    const int i = record.indexOf(name);
    // A ']' would end the bracketed name in SetPole's update, so it is refused as well.
    // QSqlRecord::indexOf ignores letter case, so fieldName returns the table's own spelling.
    if (i < 0 || name.contains(QLatin1Char(']')))
        throw DbError(QStringLiteral("Tabela studenci nie ma kolumny %1.").arg(name));
    return record.fieldName(i);
}
}

TStudenci::TStudenci(Database& db) : TBaza(db, QStringLiteral("select * from studenci  where id= :id"))
{
}

qint64 TStudenci::GetID(const QString& NumerAlbumu)
{
    // The dialect supplies the top or limit clause; ordering by ID makes the lowest ID win when an
    // album number repeats.
    const QString sql = QStringLiteral("select ") + db_.dialect().top(1) + QStringLiteral("ID from studenci where numeralbumu= :nr order by ID")
        + db_.dialect().limit(1);
    const QVariant id = db_.scalar(sql, {{QStringLiteral("nr"), NumerAlbumu}});
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

qint64 TStudenci::NaJakimKierunku(qint64 IDStudenta)
{
    return db_.scalar(QStringLiteral("select Kierunek from studenci where id= :id"), {{QStringLiteral("id"), IDStudenta}}).toLongLong();
}

qint64 TStudenci::NaJakimKierunku(const QString& NumerAlbumu)
{
    return NaJakimKierunku(GetID(NumerAlbumu));
}

QString TStudenci::Pole(qint64 IDStudenta, const QString& Pole)
{
    return PolePuleVariant(IDStudenta, Pole).toString();
}

QVariant TStudenci::PolePuleVariant(qint64 IDStudenta, const QString& Pole)
{
    ::Query q(db_, SQL);
    q.bind(QStringLiteral("id"), IDStudenta).exec();
    const QString column = checkedColumn(q, Pole);
    // The column is checked before the row is fetched, so a bad name throws even for a student
    // that does not exist.
    return q.next() ? q.value(column) : QVariant();
}

void TStudenci::SetPole(qint64 IDStudenta, const QString& Pole, const SqlValue& Wartosc)
{
    ::Query q(db_, SQL);
    q.bind(QStringLiteral("id"), IDStudenta).exec();
    const QString column = checkedColumn(q, Pole);
    db_.exec(QStringLiteral("update studenci set [%1]=:v where id=:id").arg(column),
             {{QStringLiteral("v"), Wartosc}, {QStringLiteral("id"), IDStudenta}});
}
