/*
 * Reads students for the debt-collection report and for the financial archive list, each with one
 * statement read fully into rows, and formats archive lines and their total as printed text.
 * debtors picks one balance condition per filter and adds the active-status and hold clauses that
 * every filter shares. archive lists students flagged with arrears whose end date is not yet past.
 */
#include "core/collection/debtor_lists.h"

#include "core/collection/collection_rules.h"
#include "core/data/database.h"
#include "core/util/polish_dates.h"

QList<DebtorLists::Row> DebtorLists::debtors(Database& db, Filter filter, const Money& amount, const QString& trancheName,
                                             const QDateTime& now)
{
    QString condition;
    switch (filter) {
    // The bound limit is the negated amount: 500 gives saldo <= -500, so the list holds only debts
    // of at least 500 zł.
    case Filter::MaxBalance: condition = QStringLiteral("saldo<= :lim"); break;
    case Filter::NonNegative: condition = QStringLiteral("saldo>=0"); break;
    case Filter::Tranche:
        // Requires a debt as well as at least one scholarship whose name contains the tranche
        // text.
        condition = QStringLiteral("saldo<0 and exists (select 1 from stypendia s where s.idstudenta=studenci.ID "
                                   "and s.stypendium like :tranche escape '\\')");
        break;
    }
    // A student on hold is listed again once the hold date is reached. Sorting by ID after the
    // names keeps the order fixed for equal names.
    Query q(db, QStringLiteral("select ID, Imie, Nazwisko, NumerAlbumu, Saldo from studenci where status=0 and ") + condition
                    + QStringLiteral(" and (coalesce(niedrukuj,0)=0 or (data is not null and data<= :now)) order by nazwisko, imie, ID"));
    if (filter == Filter::MaxBalance)
        q.bind(QStringLiteral("lim"), -amount);
    // escapeLike makes % and _ in the name match literally, using the backslash that the
    // statement's escape clause names.
    if (filter == Filter::Tranche)
        q.bind(QStringLiteral("tranche"), QLatin1Char('%') + Dialect::escapeLike(trancheName) + QLatin1Char('%'));
    q.bind(QStringLiteral("now"), now).exec();
    QList<Row> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")),
                     q.text(QStringLiteral("NumerAlbumu")), q.money(QStringLiteral("Saldo"))});
    return rows;
}

QStringList DebtorLists::trancheNames(Database& db)
{
    Query q(db, QStringLiteral("select nazwa from transze order by idtranszy"));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.text(QStringLiteral("nazwa"));
    return names;
}

QList<DebtorLists::ArchiveRow> DebtorLists::archive(Database& db, const QDateTime& now)
{
    // Both the flag and the end date must be set, and an arrears end date equal to now still
    // counts.
    Query q(db, QStringLiteral("select ID, Nazwisko, Imie, NumerAlbumu, Saldo, DoKiedyZaleglosci from studenci "
                               "where ((zaleglosci is not null)and(zaleglosci=1))and(dokiedyzaleglosci>= :now) order by nazwisko, imie, ID"));
    q.bind(QStringLiteral("now"), now).exec();
    QList<ArchiveRow> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("Imie")),
                     q.text(QStringLiteral("NumerAlbumu")), q.money(QStringLiteral("Saldo")), q.date(QStringLiteral("DoKiedyZaleglosci"))});
    return rows;
}

QString DebtorLists::archiveLine(const ArchiveRow& r)
{
    // The line is surname, first name, album number, three spaces, the amount with "zł", and the
    // date as day, genitive month name and year. A row without a date ends after the amount.
    return r.nazwisko + QLatin1Char(' ') + r.imie + QLatin1Char(' ') + r.numerAlbumu + QStringLiteral("   ") + plainAmountText(r.saldo)
        + QStringLiteral(" zł   ")
        + (r.doKiedy.isValid() ? r.doKiedy.toString(QStringLiteral("dd ")) + monthNameGenitive(r.doKiedy.month()) + QLatin1Char(' ')
                   + QString::number(r.doKiedy.year())
                             : QString());
}

QString DebtorLists::archiveSumLine(const QList<ArchiveRow>& rows)
{
    Money sum;
    // Sums the signed balances, so debts and credits offset each other.
    for (const ArchiveRow& r : rows)
        sum += r.saldo;
    return QStringLiteral("Suma: ") + plainAmountText(sum) + QStringLiteral(" zł");
}
