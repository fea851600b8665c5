/*
 * Builds the account page's charge lists and reads a student's settlement flag. `chargeList` reads
 * all unpaid charges of a student in due-date order. For the Due kind it then drops any charge
 * whose due date, moved on by the working-day calendar, is after `today`.
 */
#include "core/ledger/charge_lists.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/ledger/working_days.h"

QString chargeListCaption(ChargeListKind kind)
{
    return kind == ChargeListKind::Due ? QStringLiteral("Lista obciążeń NALICZONYCH") : QStringLiteral("Lista obciążeń nie zapłaconych");
}

QList<ChargeRow> chargeList(Database& db, qint64 studentId, ChargeListKind kind, WorkingDays& calendar, const QDate& today)
{
    // Unpaid means `Zaplacone` is null or 0; rows with the same due date are ordered by key.
    Query q(db, QStringLiteral("select %1 from obciazenia where IDStudenta= :s and coalesce(Zaplacone,0)=0 "
                               "order by DataWymagalnosci, IDObciazenia")
                    .arg(chargeColumns));
    q.bind(QStringLiteral("s"), studentId).exec();
    QList<ChargeRow> rows;
    // Refreshed once before the loop, so every row is judged against the same calendar.
    calendar.refresh();
    while (q.next()) {
        const ChargeRow row = chargeFromRow(q);
        // The Unpaid kind keeps every row the query returned. For example, a row is left out of
        // Due when `nextWorkingDay` of its due date gives a day after `today`.
        if (kind == ChargeListKind::Due) {
            // A charge without a due date never falls due.
            if (!row.dataWymagalnosci.isValid() || calendar.nextWorkingDay(row.dataWymagalnosci) > today)
                continue;
        }
        rows.append(row);
    }
    return rows;
}

QVariant accountSettled(Database& db, qint64 studentId)
{
    Query q(db, QStringLiteral("select rozliczone from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), studentId).exec();
    if (!q.next())
        return {};
    // A valid value even when empty, so that the caller tells "no student" apart.
    const QVariant v = q.value(QStringLiteral("rozliczone"));
    // A stored null becomes an empty string, which is still a valid `QVariant`, while a missing
    // student returns an invalid one.
    return v.isNull() ? QVariant(QString()) : v;
}
