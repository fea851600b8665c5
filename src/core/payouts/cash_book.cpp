/*
 * Keeps the scholarship cash book and its stored monthly closing balances in step. Months are
 * handled as single integers (year × 12 + month − 1); firstDay turns such an index back into the
 * first day of that month, which gives the half-open date ranges used by the queries. Each write
 * (add, change, remove) validates the entry, changes RKStypendiow, and calls restateFrom inside
 * one transaction. restateFrom rebuilds every closing balance from the affected month up to the
 * latest stored one by chaining monthSum into store. refresh restates too, then builds a month's
 * report lines with running balances.
 */
#include "core/payouts/cash_book.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/util/clock.h"

#include <algorithm>

namespace {
QDate firstDay(int index)
{
    // Inverse of monthIndex: 24290 / 12 = 2024 and 24290 % 12 + 1 = 3, giving 1 March 2024; index
    // 24300 wraps to 1 January 2025.
    return QDate(index / 12, index % 12 + 1, 1);
}
}

QString CashBook::entryProblem(const CashEntry& entry)
{
    if (!Clock::isPlausible(entry.data.date()))
        return Clock::implausibleMessage(entry.data.date());
    if (entry.kwota.isZero())
        return QStringLiteral("Kwota nie może być zerowa: przychód wpisz ze znakiem plus, rozchód ze znakiem minus.");
    // The amount's units must be a multiple of 100, that is whole grosze as the message says;
    // anything else is shown with four decimals.
    if (entry.kwota.units() % 100 != 0)
        return QStringLiteral("Kwota z ułamkiem grosza (%1).").arg(entry.kwota.toDecimalString(4));
    return {};
}

QString CashBook::add(CashEntry& entry)
{
    if (const QString problem = entryProblem(entry); !problem.isEmpty())
        return problem;
    Transaction tx(db_);
    Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into RKStypendiow (data, opis, kwota) values (:d, :o, :k)"),
                                           QStringLiteral("id")));
    q.bind({{QStringLiteral("d"), entry.data}, {QStringLiteral("o"), entry.opis}, {QStringLiteral("k"), entry.kwota}}).exec();
    entry.id = q.insertedKey();
    // Restated before commit, so the new entry and every balance it affects are committed
    // together.
    restateFrom(monthIndex(entry.data.date()));
    tx.commit();
    return {};
}

QString CashBook::change(const CashEntry& entry)
{
    if (const QString problem = entryProblem(entry); !problem.isEmpty())
        return problem;
    Transaction tx(db_);
    const std::optional<CashEntry> old = this->entry(entry.id);
    if (!old)
        return QStringLiteral("W raporcie kasowym nie ma wpisu %1.").arg(entry.id);
    db_.exec(QStringLiteral("update RKStypendiow set data= :d, opis= :o, kwota= :k where id= :id"),
             {{QStringLiteral("d"), entry.data}, {QStringLiteral("o"), entry.opis}, {QStringLiteral("k"), entry.kwota},
              {QStringLiteral("id"), entry.id}});
    // Restating from the earlier of the two months covers an entry moved in either direction:
    // moving from March to January must change January onward, and moving from January to March
    // must change January onward as well.
    restateFrom(std::min(monthIndex(old->data.date()), monthIndex(entry.data.date())));
    tx.commit();
    return {};
}

QString CashBook::remove(qint64 id)
{
    Transaction tx(db_);
    const std::optional<CashEntry> old = entry(id);
    if (!old)
        return QStringLiteral("W raporcie kasowym nie ma wpisu %1.").arg(id);
    db_.exec(QStringLiteral("delete from RKStypendiow where id= :id"), {{QStringLiteral("id"), id}});
    // Balances from the removed entry's month onward lose its amount.
    restateFrom(monthIndex(old->data.date()));
    tx.commit();
    return {};
}

std::optional<CashEntry> CashBook::entry(qint64 id)
{
    Query q(db_, QStringLiteral("select * from RKStypendiow where id= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    // The id is taken from the argument rather than the row, since it matched the where clause.
    return CashEntry{id, q.dateTime(QStringLiteral("data")), q.text(QStringLiteral("opis")), q.money(QStringLiteral("kwota"))};
}

std::optional<Money> CashBook::storedBalance(int rok, int miesiac)
{
    Query q(db_, QStringLiteral("select saldo from SaldoKasyStypendiow where miesiac= :m and rok= :r"));
    q.bind({{QStringLiteral("m"), miesiac}, {QStringLiteral("r"), rok}}).exec();
    if (!q.next())
        return std::nullopt;
    return q.money(QStringLiteral("saldo"));
}

Money CashBook::monthSum(int index)
{
    // The half-open range from the first day of the month to the first day of the next takes the
    // whole last day with any time; coalesce gives 0 for a month without entries.
    Query q(db_, QStringLiteral("select coalesce(sum(kwota), 0) as s from RKStypendiow where data >= :d1 and data < :d2"));
    q.bind({{QStringLiteral("d1"), firstDay(index)}, {QStringLiteral("d2"), firstDay(index + 1)}}).exec();
    return q.next() ? q.money(QStringLiteral("s")) : Money();
}

void CashBook::store(int index, const Money& saldo)
{
    const QDate day = firstDay(index);
    const SqlParams key = {{QStringLiteral("s"), saldo}, {QStringLiteral("m"), day.month()}, {QStringLiteral("r"), day.year()}};
    // An update that touches no row means the month has no balance yet, so one is inserted with
    // otwarty set to 1; an existing row keeps its otwarty value.
    if (db_.exec(QStringLiteral("update SaldoKasyStypendiow set saldo= :s where miesiac= :m and rok= :r"), key) == 0)
        db_.exec(QStringLiteral("insert into SaldoKasyStypendiow (miesiac, rok, saldo, otwarty) values (:m, :r, :s, 1)"), key);
}

void CashBook::restateFrom(int index)
{
    // The same index formula as monthIndex, done in SQL, gives the latest month that has a stored
    // balance; with none stored the result is null.
    const QVariant last = db_.scalar(QStringLiteral("select max(rok * 12 + miesiac - 1) from SaldoKasyStypendiow"));
    // Restating runs at least through `index`, and on to the latest stored month so that none of
    // them is left stale.
    const int end = last.isNull() || !last.isValid() ? index : std::max(index, last.toInt());
    const QDate before = firstDay(index - 1);
    Money saldo = storedBalance(before.year(), before.month()).value_or(Money());
    // Each month's closing is the previous closing plus the month's sum, and months between
    // without entries are stored too: with 100 before, March +50 and April −30, March stores 150
    // and April stores 120.
    for (int i = index; i <= end; ++i) {
        saldo += monthSum(i);
        store(i, saldo);
    }
}

CashMonth CashBook::refresh(int rok, int miesiac)
{
    CashMonth month;
    month.rok = rok;
    month.miesiac = miesiac;
    const int index = rok * 12 + miesiac - 1;
    Transaction tx(db_);
    const QDate before = firstDay(index - 1);
    // Read before restating; restateFrom(index) never rewrites month index − 1, so the value is
    // the same either way.
    month.opening = storedBalance(before.year(), before.month()).value_or(Money());
    restateFrom(index);
    // Zero amounts are left out, and the SQL order by date and id gives the time order that the
    // stable sort below keeps within each group.
    Query q(db_, QStringLiteral("select * from RKStypendiow where data >= :d1 and data < :d2 and kwota <> 0 order by data, id"));
    q.bind({{QStringLiteral("d1"), firstDay(index)}, {QStringLiteral("d2"), firstDay(index + 1)}}).exec();
    while (q.next()) {
        CashLine line;
        line.id = q.toInt64(QStringLiteral("id"));
        line.data = q.dateTime(QStringLiteral("data"));
        line.opis = q.text(QStringLiteral("opis"));
        const Money kwota = q.money(QStringLiteral("kwota"));
        (kwota.isNegative() ? line.rozchod : line.przychod) = kwota;
        month.lines << line;
    }
    tx.commit();
    // Each day lists its receipts first, then its expenses, each in time order.
    std::stable_sort(month.lines.begin(), month.lines.end(), [](const CashLine& a, const CashLine& b) {
        if (a.data.date() != b.data.date())
            return a.data.date() < b.data.date();
        // Returns true only when a is a receipt and b is an expense on the same day, so receipts
        // move ahead while each group keeps its time order.
        return a.przychod.has_value() && !b.przychod.has_value();
    });
    Money saldo = month.opening;
    for (int i = 0; i < month.lines.size(); ++i) {
        CashLine& line = month.lines[i];
        line.lp = i + 1;
        // Expenses are stored negative, so adding rozchod lowers the balance.
        saldo += line.przychod ? *line.przychod : *line.rozchod;
        line.saldo = saldo;
    }
    // Over the same date range this equals the opening plus monthSum, which is what restateFrom
    // has just stored for this month.
    month.closing = saldo;
    return month;
}
