/*
 * Gathers what a student's account statement shows: the student's card data, unpaid charges due by
 * a day or within a period, and payments with their late days, interest and invoice numbers.
 * Charges come from `obciazenia` and payments from `wplaty`. A payment is tied to the charge it
 * settled through IDW, and interest uses the rate periods read once per call.
 */
#include "core/collection/account_statements.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/current_document.h"
#include "core/ledger/rate_periods.h"
#include "core/register/student_card.h"
#include "core/register/study_names.h"

#include <QHash>

namespace {
int lcidOf(const Query& q)
{
    return normaliseLcid(q.value(QStringLiteral("lcid")));
}

// Binds `params`, executes the query and maps each row to a StatementCharge. Callers choose the
// rows and their order through `sql`.
QList<StatementCharge> charges(Database& db, const QString& sql, SqlParams params)
{
    Query q(db, sql);
    q.bind(params).exec();
    QList<StatementCharge> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDObciazenia")), q.text(QStringLiteral("ZaCo")),
                     q.date(QStringLiteral("DataWymagalnosci")), q.money(QStringLiteral("Kwota")), lcidOf(q)});
    return rows;
}

// Each stored period becomes a day range, with its percent converted by rateFromPercent.
std::vector<RatePeriod> ratePeriods(Database& db)
{
    std::vector<RatePeriod> rates;
    for (const RatePeriodRow& r : RatePeriods::list(db))
        rates.push_back({{r.od, r.to}, rateFromPercent(r.procent)});
    return rates;
}
}

std::optional<StatementStudent> AccountStatements::student(Database& db, qint64 id)
{
    Query q(db, QStringLiteral("select * from studenci where ID= :ids"));
    q.bind(QStringLiteral("ids"), id).exec();
    // When no student has that ID, the result is nullopt rather than an empty statement.
    if (!q.next())
        return std::nullopt;
    const QSqlRecord row = q.raw().record();
    StudyNames names(db);
    // Name, field, specialisation, album number, e-mail, balance and currency come from the card
    // builder, so the statement matches the student card.
    const CardLines lines = cardLines(db, names, row);
    StatementStudent s;
    s.id = id;
    s.name = lines.name;
    s.imie = row.value(QStringLiteral("Imie")).toString();
    s.nazwisko = row.value(QStringLiteral("Nazwisko")).toString();
    s.kierunek = lines.kierunek;
    s.specjalnosc = lines.specjalnosc;
    s.numerAlbumu = lines.numerAlbumu;
    s.konto = row.value(QStringLiteral("konto")).toString();
    // The two parts are joined with ", " even when either one is empty.
    s.address = row.value(QStringLiteral("AdresZameldowania")).toString() + QStringLiteral(", ")
        + row.value(QStringLiteral("MiastoZameldowania")).toString();
    s.email = lines.email;
    // A missing balance shows as a default Money.
    s.saldo = lines.saldo.value_or(Money());
    s.lcid = lines.lcid;
    s.jakieodsetki = lines.jakieodsetki;
    return s;
}

QList<StatementCharge> AccountStatements::debts(Database& db, qint64 student, const QDate& today)
{
    // Unpaid charges that are overdue or due today, sorted by due date, then ZaCo.
    return charges(db,
                   QStringLiteral("select * from obciazenia where idstudenta= :ids and datawymagalnosci<= :d1 and zaplacone=0 "
                                  " order by datawymagalnosci,zaco"),
                   {{QStringLiteral("ids"), student}, {QStringLiteral("d1"), today}});
}

QList<StatementCharge> AccountStatements::upcoming(Database& db, qint64 student, const DayPeriod& period)
{
    // Both ends of the period are included.
    return charges(db,
                   QStringLiteral("select * from obciazenia where idstudenta= :ids and zaplacone=0 and "
                                  "(datawymagalnosci>= :id1 and datawymagalnosci<= :id2) order by datawymagalnosci,zaco"),
                   {{QStringLiteral("ids"), student}, {QStringLiteral("id1"), period.from}, {QStringLiteral("id2"), period.to}});
}

QList<StatementCharge> AccountStatements::slips(Database& db, qint64 student, const DayPeriod& period)
{
    // Like upcoming, but only charges whose idtranszy is null or not positive.
    return charges(db,
                   QStringLiteral("select * from obciazenia where idstudenta= :ids and zaplacone=0 and "
                                  "((idtranszy<=0)or(idtranszy is null)) and (datawymagalnosci>= :id1 and datawymagalnosci<= :id2) "
                                  "order by datawymagalnosci,zaco"),
                   {{QStringLiteral("ids"), student}, {QStringLiteral("id1"), period.from}, {QStringLiteral("id2"), period.to}});
}

QList<StatementPayment> AccountStatements::payments(Database& db, qint64 student, int jakieodsetki)
{
    // The charge a payment settled: the first by due date carrying its IDW.
    struct Settled {
        QDate due;
        Money kwota;
    };
    // Keyed by IDW and filled before the payments are read, so finding each payment's charge is a
    // single hash lookup.
    QHash<qint64, Settled> settled;
    {
        Query q(db, QStringLiteral("select IDW, DataWymagalnosci, Kwota from obciazenia where idstudenta= :ids "
                                   "order by datawymagalnosci, IDObciazenia"));
        q.bind(QStringLiteral("ids"), student).exec();
        while (q.next()) {
            const qint64 idw = q.toInt64(QStringLiteral("IDW"));
            // An IDW of 0 or below links nothing. The query order makes the charge with the
            // earliest due date win, with ties broken by IDObciazenia.
            if (idw > 0 && !settled.contains(idw))
                settled.insert(idw, {q.date(QStringLiteral("DataWymagalnosci")), q.money(QStringLiteral("Kwota"))});
        }
    }
    const std::vector<RatePeriod> rates = ratePeriods(db);
    QList<StatementPayment> rows;
    Query q(db, QStringLiteral("select * from wplaty where wplaty.idstudenta= :ids order by data,zaco"));
    q.bind(QStringLiteral("ids"), student).exec();
    while (q.next()) {
        StatementPayment p;
        p.idw = q.toInt64(QStringLiteral("IDW"));
        p.zaCo = q.text(QStringLiteral("ZaCo"));
        p.kwota = q.money(QStringLiteral("Kwota"));
        p.lcid = lcidOf(q);
        p.paid = q.date(QStringLiteral("DataZaplaty"));
        // Any non-zero idtranszy marks the payment as a scholarship.
        p.scholarship = q.toInt64(QStringLiteral("idtranszy")) != 0;
        rows.append(p);
    }
    // One document finder serves every payment.
    CurrentDocument documents(db);
    for (StatementPayment& p : rows) {
        const auto charge = settled.constFind(p.idw);
        if (charge != settled.constEnd()) {
            p.due = charge->due;
            // A scholarship settles on its own terms: never late.
            p.lateDays = p.scholarship ? 0 : statementLateDays(p.due, p.paid);
            p.interest = statementInterest(jakieodsetki, charge->kwota, p.due, p.paid, p.scholarship, rates);
            p.interestText = p.scholarship ? QStringLiteral("0 zł") : statementInterestText(p.interest, p.due, p.paid);
        } else {
            p.interestText = QStringLiteral("0 zł");
        }
        // The invoice number is filled only when a document is found by the payment's IDW and a
        // current one exists.
        if (documents.szukajf(std::nullopt, p.idw) && documents.current())
            p.invoiceNumber = QString::number(documents.current()->numer);
    }
    return rows;
}
