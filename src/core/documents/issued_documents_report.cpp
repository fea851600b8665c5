/*
 * Builds the printed report of issued documents. It takes the rows and totals from
 * listIssuedDocuments. For the same period it then reads the payments with their student's
 * registered address, the whole payer table, and the charges of those payments, each keyed by id.
 * Each listed row is then joined in memory to its payment's parties and charges, so the row order
 * and the totals are exactly those of the list.
 */
#include "core/documents/issued_documents_report.h"

#include "core/data/currency.h"
#include "core/data/database.h"

#include <QHash>

namespace {
// Per payment: the payer and recipient ids index platnicy. A title of -1 records a NULL column and
// makes roleName use its fallback.
struct Payment {
    qint64 idplatnika = 0, idodbiorcy = 0;
    int tytulPlatnik = -1, tytulOdbiorca = -1;
    QString imie, nazwisko, adres, kod, miasto;
};

// Maps a stored role title 0, 1 or 2 to its name; anything else, such as -1 or 5, gives the
// fallback. Example: tytulPlatnik 2 heads the line with "Nabywca:".
QString roleName(int index, const QString& fallback)
{
    static const QStringList roles = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};
    return index >= 0 && index < roles.size() ? roles[index] : fallback;
}

// FROM and WHERE of the charges subquery, bound with the same period parameters as the other
// reads.
const QString documentsOfPeriod = QStringLiteral(" from faktury f inner join wplaty w on f.IDWplaty=w.IDW where f.data >= :d1 and f.data < :d2");
}

IssuedDocumentsReport gatherIssuedDocumentsReport(Database& db, const IssuedDocumentFilter& filter)
{
    IssuedDocumentsReport report;
    report.caption = QStringLiteral("Od ") + filter.from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" do ")
                     + filter.to.toString(QStringLiteral("dd.MM.yyyy"));
    const IssuedDocumentList list = listIssuedDocuments(db, filter);
    report.totals = list.totals;
    // d2 is the day after `to`, and the queries compare with "<". With `to` 31.12.2026 they take
    // dates before 01.01.2027, so the whole last day is included, as in the list's whole-day
    // filter.
    const SqlParams period = {{QStringLiteral("d1"), filter.from}, {QStringLiteral("d2"), filter.to.addDays(1)}};

    QHash<qint64, Payment> payments;
    {
        // distinct: a payment with several documents in the period, such as an invoice and its
        // correction, would otherwise come once per document.
        Query q = db.query(QStringLiteral("select distinct w.IDW, w.idplatnika, w.idodbiorcy, w.tytulPlatnik, w.tytulOdbiorca, s.Imie, s.Nazwisko, "
                                          "s.AdresZameldowania, s.KodZameldowania, s.MiastoZameldowania from faktury f "
                                          "inner join wplaty w on f.IDWplaty=w.IDW inner join studenci s on s.ID=w.IDStudenta "
                                          "where f.data >= :d1 and f.data < :d2"));
        q.bind(period).exec();
        while (q.next()) {
            Payment p;
            p.idplatnika = q.toInt64(QStringLiteral("idplatnika"));
            p.idodbiorcy = q.toInt64(QStringLiteral("idodbiorcy"));
            p.tytulPlatnik = q.isNull(QStringLiteral("tytulPlatnik")) ? -1 : q.toInt(QStringLiteral("tytulPlatnik"));
            p.tytulOdbiorca = q.isNull(QStringLiteral("tytulOdbiorca")) ? -1 : q.toInt(QStringLiteral("tytulOdbiorca"));
            p.imie = q.text(QStringLiteral("Imie"));
            p.nazwisko = q.text(QStringLiteral("Nazwisko"));
            p.adres = q.text(QStringLiteral("AdresZameldowania"));
            p.kod = q.text(QStringLiteral("KodZameldowania"));
            p.miasto = q.text(QStringLiteral("MiastoZameldowania"));
            payments.insert(q.toInt64(QStringLiteral("IDW")), p);
        }
    }
    QHash<qint64, QString> parties;
    {
        // The whole payer table is read, not only the period's ids, because both payer and
        // recipient ids point into it. Each payer becomes one line: "name address, code city".
        Query q = db.query(QStringLiteral("select idplatnika, nazwa, adres, kod, miasto from platnicy"));
        q.exec();
        while (q.next())
            parties.insert(q.toInt64(QStringLiteral("idplatnika")), q.text(QStringLiteral("nazwa")) + QLatin1Char(' ') + q.text(QStringLiteral("adres"))
                                                                        + QStringLiteral(", ") + q.text(QStringLiteral("kod")) + QLatin1Char(' ')
                                                                        + q.text(QStringLiteral("miasto")));
    }
    QHash<qint64, QList<ReportCharge>> charges;
    {
        // Charges of every payment that has a document in the period. They are ordered so that
        // each payment's list runs by due date, with ties broken by charge id. operator[] creates
        // the list on a payment's first charge.
        Query q = db.query(QStringLiteral("select o.IDW, o.DataWymagalnosci, o.Kwota, o.lcid, o.ZaCo from obciazenia o where o.IDW in (select distinct w.IDW")
                           + documentsOfPeriod + QStringLiteral(") order by o.IDW, o.DataWymagalnosci, o.IDObciazenia"));
        q.bind(period).exec();
        while (q.next())
            charges[q.toInt64(QStringLiteral("IDW"))].append({q.date(QStringLiteral("DataWymagalnosci")), q.money(QStringLiteral("Kwota")),
                                                              normaliseLcid(q.value(QStringLiteral("lcid"))),
                                                              q.text(QStringLiteral("ZaCo"))});
    }

    for (const IssuedDocumentRow& d : list.rows) {
        IssuedDocumentsReportRow row;
        row.document = d;
        // A document whose payment was not read gets a default Payment with ids 0. It then falls
        // to the "Nabywca:" case with a blank student line.
        const Payment p = payments.value(d.idw);
        const QString student = p.imie + QLatin1Char(' ') + p.nazwisko + QLatin1Char(' ') + p.adres + QStringLiteral(", ") + p.kod + QLatin1Char(' ') + p.miasto;
        // An id counts only when it is positive and present in platnicy, so an id whose payer row
        // is gone is treated as no party.
        const bool payer = p.idplatnika > 0 && parties.contains(p.idplatnika);
        const bool recipient = p.idodbiorcy > 0 && parties.contains(p.idodbiorcy);
        if (!payer && !recipient) {
            row.first = {QStringLiteral("Nabywca:"), student};
        } else {
            // A recipient without a payer: the student buys for the recipient.
            row.first = {roleName(p.tytulPlatnik, QStringLiteral("Nabywca")) + QLatin1Char(':'), payer ? parties.value(p.idplatnika) : student};
            if (recipient)
                row.second = {roleName(p.tytulOdbiorca, QStringLiteral("Odbiorca")) + QLatin1Char(':'), parties.value(p.idodbiorcy)};
        }
        // A payment without charges yields an empty list.
        row.charges = charges.value(d.idw);
        report.rows << row;
    }
    return report;
}
