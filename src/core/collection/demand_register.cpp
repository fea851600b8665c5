/*
 * Maintains the per-student register of demands in the wezwania table, and the hold that keeps a
 * student off the collection report. The editing calls check their input first and then run inside
 * a try, so a database error is logged through failed and returned as Polish text; an empty text
 * means success. list and hold have no such handler. change and remove match the demand's key
 * together with the student's, so a demand belonging to another student is reported as missing.
 */
#include "core/collection/demand_register.h"

#include "core/data/database.h"
#include "core/data/error_log.h"

namespace {
QString failed(Database& db, const DbError& e)
{
    // The full error text goes to the log, while the user sees only the short message.
    SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), QString());
    return QStringLiteral("Nie udało się zapisać zmian: ") + e.message();
}

QString amountProblem(const Money& amount)
{
    // Zero and negative amounts are both refused.
    return amount.isNegative() || amount.isZero() ? QStringLiteral("Kwota wezwania musi być większa od zera.") : QString();
}

bool studentExists(Database& db, qint64 student)
{
    // No row gives an invalid scalar, which means false.
    return db.scalar(QStringLiteral("select ID from studenci where ID= :ids"), {{QStringLiteral("ids"), student}}).isValid();
}
}

QList<DemandRegister::Demand> DemandRegister::list(Database& db, qint64 student)
{
    Query q(db, QStringLiteral("select * from wezwania where idstudenta= :ids order by data, idwez"));
    q.bind(QStringLiteral("ids"), student).exec();
    QList<Demand> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idwez")), q.dateTime(QStringLiteral("data")), q.money(QStringLiteral("NaKwote"))});
    return rows;
}

std::optional<Money> DemandRegister::parseAmount(const QString& text, QString* problem)
{
    const std::optional<Money> amount = Money::parse(text.trimmed());
    QString why;
    // The checks run in order: unparsable text, then a third decimal place (it differs from its
    // two-place rounding and is refused rather than rounded), then a zero or negative amount.
    if (!amount)
        why = QStringLiteral("Nieprawidłowa kwota: „%1”.").arg(text);
    else if (amount->round2() != *amount)
        why = QStringLiteral("Kwota może mieć najwyżej dwa miejsca po przecinku: „%1”.").arg(text);
    else
        why = amountProblem(*amount);
    // The problem is written even when empty, so a caller reusing the text sees it cleared.
    if (problem)
        *problem = why;
    return why.isEmpty() ? amount : std::nullopt;
}

QString DemandRegister::add(Database& db, qint64 student, const QDateTime& data, const Money& amount, qint64* idwez)
{
    // The checks that need no database run before the try, so bad input never reaches it.
    if (const QString p = amountProblem(amount); !p.isEmpty())
        return p;
    if (!data.isValid())
        return QStringLiteral("Podaj datę wezwania.");
    try {
        // Sits inside the try because the lookup itself can throw.
        if (!studentExists(db, student))
            return QStringLiteral("Nie ma studenta o numerze %1.").arg(student);
        // returningKey adapts the insert so the generated idwez can be read back with insertedKey.
        Query q(db, db.dialect().returningKey(QStringLiteral("insert into wezwania (data, idstudenta, NaKwote) values (:d, :s, :k)"),
                                              QStringLiteral("idwez")));
        q.bind({{QStringLiteral("d"), data}, {QStringLiteral("s"), student}, {QStringLiteral("k"), amount}}).exec();
        const qint64 key = q.insertedKey();
        if (idwez)
            *idwez = key;
        return {};
    } catch (const DbError& e) {
        return failed(db, e);
    }
}

QString DemandRegister::change(Database& db, qint64 student, qint64 idwez, const QDateTime& data, const Money& amount)
{
    if (const QString p = amountProblem(amount); !p.isEmpty())
        return p;
    if (!data.isValid())
        return QStringLiteral("Podaj datę wezwania.");
    try {
        // Matching idstudenta as well keeps one student's call from editing another student's
        // demand. Zero rows changed means there is no such pair.
        if (db.exec(QStringLiteral("update wezwania set data= :d, NaKwote= :k, idstudenta= :s where idwez= :w and idstudenta= :s"),
                    {{QStringLiteral("d"), data}, {QStringLiteral("k"), amount}, {QStringLiteral("s"), student}, {QStringLiteral("w"), idwez}})
            == 0)
            return QStringLiteral("Student nie ma wezwania o numerze %1.").arg(idwez);
        return {};
    } catch (const DbError& e) {
        return failed(db, e);
    }
}

QString DemandRegister::remove(Database& db, qint64 student, qint64 idwez)
{
    try {
        // As in change, the demand must belong to the student.
        if (db.exec(QStringLiteral("delete from wezwania where idwez= :w and idstudenta= :s"),
                    {{QStringLiteral("w"), idwez}, {QStringLiteral("s"), student}})
            == 0)
            return QStringLiteral("Student nie ma wezwania o numerze %1.").arg(idwez);
        return {};
    } catch (const DbError& e) {
        return failed(db, e);
    }
}

std::optional<DemandRegister::Hold> DemandRegister::hold(Database& db, qint64 student)
{
    Query q(db, QStringLiteral("select niedrukuj, data from studenci where ID= :ids"));
    q.bind(QStringLiteral("ids"), student).exec();
    // No row gives no value, which is distinct from a student who has no hold.
    if (!q.next())
        return std::nullopt;
    return Hold{q.flag(QStringLiteral("niedrukuj")), q.dateTime(QStringLiteral("data"))};
}

QString DemandRegister::setHold(Database& db, qint64 student, bool on, const std::optional<QDate>& until)
{
    if (until && !until->isValid())
        return QStringLiteral("Nieprawidłowa data.");
    try {
        // With a date, both columns are written and the date is stored at midnight, so the debtor
        // list shows the student again from the start of that day. Without one, only the flag
        // changes and the stored date stays.
        const int changed = until ? db.exec(QStringLiteral("update studenci set niedrukuj= :n, data= :d where ID= :ids"),
                                            {{QStringLiteral("n"), on}, {QStringLiteral("d"), QDateTime(*until, QTime(0, 0))},
                                             {QStringLiteral("ids"), student}})
                                  : db.exec(QStringLiteral("update studenci set niedrukuj= :n where ID= :ids"),
                                            {{QStringLiteral("n"), on}, {QStringLiteral("ids"), student}});
        // Zero rows changed is taken to mean there is no such student.
        if (changed == 0)
            return QStringLiteral("Nie ma studenta o numerze %1.").arg(student);
        return {};
    } catch (const DbError& e) {
        return failed(db, e);
    }
}
