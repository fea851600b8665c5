/*
 * Settles tranche charges by compensation, one invoice per charge. prepare checks the day, its
 * office month and the first invoice number, which is either the one given or the next one in the
 * day's series. settle calls prepare, then takes the tranches in the order given, lists each
 * tranche's due charges through dueCharges and walks them. Each charge is checked again against
 * the same condition inside its own transaction, paid through TWplaty::addWithin and committed,
 * and only then is its student recalculated. Refusals for one charge are collected and the walk
 * goes on. The running number `next` carries across charges and tranches and is returned for the
 * next run.
 */
#include "core/scholarship/settlement.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/invoicing/document_kinds.h"
#include "core/invoicing/numbering.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"

namespace {
// The walk's condition: unsettled, of a student who studies (0) or is on
// leave (3), linked to the tranche and due by the day.
const QString dueCondition = QStringLiteral("((o.IDW is null) or (o.IDW=0)) and coalesce(o.Zaplacone,0)=0 and (s.status=0 or s.status=3) "
                                            "and o.idtranszy= :t and o.idtranszy>0 and o.DataWymagalnosci<= :data");
}

TrancheSettlement::TrancheSettlement(Database& db, QString who) : db_(db), who_(std::move(who)) {}

// Ordered by name, with ties broken by id, so "every tranche" is settled in the same order each
// time.
QList<qint64> TrancheSettlement::allTranches()
{
    QList<qint64> ids;
    Query q(db_, QStringLiteral("select idtranszy from transze order by nazwa, idtranszy"));
    q.exec();
    while (q.next())
        ids << q.toInt64(QStringLiteral("idtranszy"));
    return ids;
}

// Writes *number only when every check passes. A given number must get no warning from
// SprawdzNumer in the day's invoice series. Without one, NumerOdDaty supplies the number, and a
// result below 1 is refused. Database errors are logged and their message is returned as the
// refusal.
QString TrancheSettlement::prepare(const QDate& day, std::optional<int> firstNumber, int* number)
{
    if (!day.isValid() || !Clock::isPlausible(day))
        return QStringLiteral("Nieprawidłowa data rozliczenia.");
    try {
        if (officeMonthClosed(db_, day.year(), day.month()))
            return closedMonthMessage;
        DocumentNumbering numbering(db_, who_);
        int n = 0;
        if (firstNumber) {
            // The payments are dated `day`: the number belongs to that year's series.
            if (QString warning = numbering.SprawdzNumer(*firstNumber, DocumentKind::Invoice, day, true, 0); !warning.isEmpty())
                return QStringLiteral("Numer pierwszej faktury %1 w roku %2: %3").arg(*firstNumber).arg(day.year()).arg(warning);
            n = *firstNumber;
        } else {
            n = numbering.NumerOdDaty(day, DocumentKind::Invoice).toInt();
            if (n < 1)
                return QStringLiteral("Nie udało się ustalić numeru pierwszej faktury.");
        }
        if (number)
            *number = n;
    } catch (const DbError& e) {
        SaveErrorLog(db_, QStringLiteral("Rozliczenie transzy: ") + e.fullText(), QStringLiteral("TrancheSettlement"), who_);
        return e.message();
    }
    return {};
}

// Orders by due date and then by charge id. The walk and the invoice numbers it issues follow this
// order. Each row carries the tranche id and the student's name as "first last".
QList<TrancheSettlement::Due> TrancheSettlement::dueCharges(qint64 trancheId, const QDate& day)
{
    QList<Due> rows;
    Query q(db_, QStringLiteral("select o.IDObciazenia, o.IDStudenta, o.Kwota, s.Imie, s.Nazwisko from obciazenia o "
                                "inner join studenci s on s.ID=o.IDStudenta where ")
                     + dueCondition + QStringLiteral(" order by o.DataWymagalnosci, o.IDObciazenia"));
    q.bind({{QStringLiteral("t"), trancheId}, {QStringLiteral("data"), day}}).exec();
    while (q.next())
        rows.append({trancheId, q.toInt64(QStringLiteral("IDObciazenia")), q.toInt64(QStringLiteral("IDStudenta")),
                     q.text(QStringLiteral("Imie")) + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko")), q.money(QStringLiteral("Kwota"))});
    return rows;
}

QString TrancheSettlement::settle(const QList<qint64>& tranches, const QDate& day, std::optional<int> firstNumber, SettlementResult& result,
                                  bool dryRun, const Progress& progress)
{
    // Cleared first, so a result object that is reused holds only this run.
    result = {};
    int next = 0;
    if (QString refused = prepare(day, firstNumber, &next); !refused.isEmpty())
        return refused;
    // Created once and shared by every tranche and charge of the walk.
    BalanceRecalculation recalculation(db_, who_, holidayCalendar());
    TWplaty payments(db_, who_);
    DocumentNumbering numbering(db_, who_);
    for (qint64 trancheId : tranches) {
        QList<Due> due;
        QString name;
        try {
            // A missing tranche gives a null name and ends the whole walk. Charges settled in
            // earlier tranches stay committed.
            name = db_.scalar(QStringLiteral("select nazwa from transze where idtranszy= :t"), {{QStringLiteral("t"), trancheId}}).toString();
            if (name.isNull())
                return QStringLiteral("Nie ma transzy o numerze %1.").arg(trancheId);
            due = dueCharges(trancheId, day);
        } catch (const DbError& e) {
            SaveErrorLog(db_, QStringLiteral("Rozliczenie transzy: ") + e.fullText(), QStringLiteral("TrancheSettlement"), who_);
            return e.message();
        }
        for (int i = 0; i < due.size(); ++i) {
            const Due& c = due[i];
            // Called before each charge with its index, the count, the tranche name, the student
            // and the number the charge should get.
            if (progress)
                progress(i, int(due.size()), name, c.student, next);
            SkippedCharge skipped{trancheId, c.studentId, c.student, c.ido, {}};
            // A dry run reads the album number only to build the full invoice number. Numbers are
            // simply consecutive from the first, with no check that they are free, so a real run
            // may issue different ones.
            if (dryRun) {
                const QString album =
                    db_.scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), c.studentId}}).toString();
                result.settled.append({trancheId, c.studentId, c.student, c.ido, 0, next, fullNumber(next, DocumentKind::Invoice, album, day.year()), c.kwota});
                ++next;
                continue;
            }
            try {
                Transaction tx(db_);
                // Read again under the write lock: another run may have
                // settled it, or someone unlinked or moved it meanwhile.
                Query again(db_, QStringLiteral("select count(*) as ile from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                                                "where o.IDObciazenia= :o and ")
                                     + dueCondition);
                again.bind({{QStringLiteral("o"), c.ido}, {QStringLiteral("t"), trancheId}, {QStringLiteral("data"), day}}).exec();
                // No matching row means the charge no longer meets the condition. It is counted in
                // goneMeanwhile and gets no payment.
                if (!again.next() || again.toInt(QStringLiteral("ile")) == 0) {
                    ++result.goneMeanwhile;
                    continue;
                }
                // A number another workstation took meanwhile is not retried
                // for every charge: the series' next free one is taken instead.
                std::optional<int> number = next;
                if (numbering.NumerExists(day, DocumentKind::Invoice, next))
                    number = std::nullopt;
                NewPayment p;
                p.studentId = c.studentId;
                p.charges = {c.ido};
                p.date = day;
                p.sposob = compensationMethod;
                p.kind = DocumentKind::Invoice;
                p.number = number;
                // Called inside the open transaction. The commit is reached only if addWithin
                // returns without throwing.
                const AddedPayment added = payments.addWithin(p);
                tx.commit();
                result.settled.append({trancheId, c.studentId, c.student, c.ido, added.idw, added.numer, added.fullNumber, added.kwota});
                next = added.numer + 1;
            } catch (const PaymentRefused& e) {
                skipped.reason = e.message();
                result.skipped.append(skipped);
                continue;
            } catch (const DbError& e) {
                SaveErrorLog(db_, QStringLiteral("Rozliczenie obciążenia %1: ").arg(c.ido) + e.fullText(), QStringLiteral("TrancheSettlement"), who_);
                skipped.reason = e.message();
                result.skipped.append(skipped);
                continue;
            }
            // Runs once per settled charge after its commit, so a student with three settled
            // charges is recalculated three times.
            recalculation.recalculate(c.studentId);
        }
        // done equal to total, with an empty student, marks the tranche as finished.
        if (progress)
            progress(int(due.size()), int(due.size()), name, QString(), next);
    }
    result.nextNumber = next;
    return {};
}

QString SettlementResult::summary() const
{
    Money total;
    for (const SettledCharge& s : settled)
        total += s.kwota;
    // Sums the settled amounts and shows them with two decimals and a decimal comma. The invoice
    // range is the first and last settled charges in walk order.
    QString text = QStringLiteral("Rozliczono obciążeń: %1 na kwotę %2.").arg(settled.size()).arg(total.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    if (!settled.isEmpty())
        text += QStringLiteral(" Faktury: %1 - %2.").arg(settled.first().fullNumber, settled.last().fullNumber);
    if (goneMeanwhile > 0)
        text += QStringLiteral("\nObciążenia rozliczone lub zmienione w międzyczasie na innym stanowisku: %1.").arg(goneMeanwhile);
    if (!skipped.isEmpty()) {
        text += QStringLiteral("\nNie rozliczono obciążeń: %1:").arg(skipped.size());
        for (const SkippedCharge& s : skipped)
            text += QStringLiteral("\n- %1, obciążenie %2: %3").arg(s.student).arg(s.ido).arg(s.reason);
    }
    return text;
}
