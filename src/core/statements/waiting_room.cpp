/*
 * Lists, reads, assigns, deletes and reports on the rows of poczekalnia: money received without a
 * student, each row holding a reserved invoice number. read maps one row of the shared column list
 * to a WaitingRoomEntry. assign turns a row into the student's payment through TWplaty inside one
 * transaction, and recalculates the student's balance only after the commit.
 */
#include "core/statements/waiting_room.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/polish_dates.h"

namespace {
const QString columns = QStringLiteral("select id, kwota, data, txt1, txt2, numer from poczekalnia");

WaitingRoomEntry read(const Query& q)
{
    return {q.toInt64(QStringLiteral("id")), q.money(QStringLiteral("kwota")), q.date(QStringLiteral("data")),
            q.text(QStringLiteral("txt1")), q.text(QStringLiteral("txt2")), q.toInt(QStringLiteral("numer"))};
}
}

WaitingRoom::WaitingRoom(Database& db, QString who) : db_(db), who_(std::move(who)) {}

QList<WaitingRoomEntry> WaitingRoom::list()
{
    QList<WaitingRoomEntry> rows;
    // Ordered by date, then by number, then by id, so rows with equal date and number still come
    // out in a fixed order.
    Query q(db_, columns + QStringLiteral(" order by data, numer, id"));
    q.exec();
    while (q.next())
        rows << read(q);
    return rows;
}

std::optional<WaitingRoomEntry> WaitingRoom::entry(qint64 id)
{
    Query q(db_, columns + QStringLiteral(" where id= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return read(q);
}

AddedPayment WaitingRoom::assign(qint64 entryId, qint64 studentId, const QList<qint64>& charges)
{
    AddedPayment added;
    {
        Transaction tx(db_);
        const auto row = entry(entryId);
        // The row goes first: of two workstations assigning one entry, only
        // the one that deleted it goes on, and its number is free for it.
        if (!row || db_.exec(QStringLiteral("delete from poczekalnia where id= :id"), {{QStringLiteral("id"), entryId}}) != 1)
            throw PaymentRefused(QStringLiteral("Tej wpłaty nie ma już w poczekalni (przypisano ją lub usunięto na innym stanowisku)."));
        Query student(db_, QStringLiteral("select lcid from studenci where ID= :s"));
        student.bind(QStringLiteral("s"), studentId).exec();
        // This check comes after the delete but inside the transaction, so a refusal here throws
        // before the commit.
        if (!student.next())
            throw PaymentRefused(QStringLiteral("Nie ma studenta o numerze %1.").arg(studentId));

        NewPayment p;
        p.studentId = studentId;
        p.charges = charges;
        p.date = row->data;
        p.number = row->numer;
        p.reservedNumber = true;
        // The payment takes the entry's date and reserved number, and the student's lcid after
        // normaliseLcid.
        p.lcid = normaliseLcid(student.value(QStringLiteral("lcid")));
        added = TWplaty(db_, who_).addWithin(p);
        // addWithin settles the given charges and reports their total. A total that differs from
        // the entry amount, say 450 chosen against 500, throws before the commit.
        if (added.kwota != row->kwota)
            throw PaymentRefused(QStringLiteral("Suma wybranych obciążeń (%1 zł) nie jest równa wpłacie z poczekalni (%2 zł).")
                                     .arg(ChargeRules::amountText(added.kwota), ChargeRules::amountText(row->kwota)));
        tx.commit();
    }
    // Runs outside the transaction and only after the commit; if the recalculation throws, the
    // payment stays written.
    BalanceRecalculation(db_, who_, holidayCalendar()).recalculate(studentId);
    return added;
}

bool WaitingRoom::remove(qint64 entryId)
{
    // True when at least one row was deleted; an id that is already gone gives false.
    return db_.exec(QStringLiteral("delete from poczekalnia where id= :id"), {{QStringLiteral("id"), entryId}}) > 0;
}

QStringList WaitingRoom::reportLines(const QDate& day)
{
    QStringList lines;
    // A half-open range from the start of day to the start of the next day, so entries with a time
    // of day still count.
    Query q(db_, columns + QStringLiteral(" where data>= :od and data< :do order by numer, id"));
    q.bind({{QStringLiteral("od"), day}, {QStringLiteral("do"), day.addDays(1)}}).exec();
    while (q.next()) {
        const WaitingRoomEntry e = read(q);
        lines << ChargeRules::amountText(e.kwota) + QStringLiteral(" zł  ") + QString::number(e.numer) + QStringLiteral("   ") + e.data.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return lines;
}

QString WaitingRoom::reportHeading(const QDate& day)
{
    // "dd mmmm yyyy" with the Polish month word, whatever the locale.
    return QStringLiteral("Raport poczekania ") + day.toString(QStringLiteral("dd ")) + monthNameNominative(day.month()).toLower()
        + day.toString(QStringLiteral(" yyyy"));
}
