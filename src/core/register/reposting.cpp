/*
 * Moves a payment from another `studenci` row that has the same album number onto the current
 * student. otherRecords finds those rows and refuses when there are none. archivePayments lists
 * their payments, and studentCharges lists the student's charges for the dialog. analysePayment
 * spreads an amount over charges in order. repostPayment does the whole move in one transaction:
 * it copies the payment to the student, links the charges it settles, splits a part-settled
 * charge, moves the invoices, releases the archive payment's charges, deletes the old payment and
 * writes two history rows. Refusals are RepostRefused carrying the user's message.
 */
#include "core/register/reposting.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/ledger/charges.h"
#include "core/util/clock.h"

namespace {
const QString noArchive = QStringLiteral("Student nie posiada kont w archiwum!");

QList<qint64> otherRecords(Database& db, qint64 studentId)
{
    // A student id with no row gives an invalid value, whose text is empty, so it is refused like
    // a blank album number.
    const QString album = db.scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :id"), {{QStringLiteral("id"), studentId}}).toString();
    // An empty number would make every record without one an archive of this one.
    if (album.trimmed().isEmpty())
        throw RepostRefused(noArchive);
    QList<qint64> ids;
    Query q(db, QStringLiteral("select ID from studenci where NumerAlbumu= :nr and ID<> :id"));
    q.bind({{QStringLiteral("nr"), album}, {QStringLiteral("id"), studentId}}).exec();
    while (q.next())
        ids << q.value(0).toLongLong();
    if (ids.isEmpty())
        throw RepostRefused(noArchive);
    return ids;
}

// Cuts `who` to 50 and `co` to 100 characters, dates the row Clock::today() and leaves powod
// empty.
void changeLog(Database& db, const QString& who, qint64 studentId, const QString& co)
{
    db.exec(QStringLiteral("insert into historiasolvarenta (ids, data, kto, co, powod) values (:s, :d, :k, :c, '')"),
            {{QStringLiteral("s"), studentId}, {QStringLiteral("d"), Clock::today()}, {QStringLiteral("k"), who.left(50)},
             {QStringLiteral("c"), co.left(100)}});
}

QString amountText(const Money& m)
{
    // Two decimal places, with the point replaced by a comma for display.
    return m.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}
}

// Worked example: a payment of 300 against charges of 100, 250 and 50 gives (true, 100), then
// (false, 200) with the money now at 0, and the loop stops before the third charge. Only the first
// two titles go into paymentFor. A payment of 0 or less gives an empty list.
QList<TRecordAnalize> analysePayment(Money payment, const QList<RepostCharge>& charges, QString* paymentFor)
{
    QList<TRecordAnalize> entries;
    QStringList titles;
    for (const RepostCharge& c : charges) {
        if (payment <= Money())
            break;
        if (payment >= c.kwota) {
            entries.append({true, c.kwota, c.id});
            payment -= c.kwota;
        } else {
            entries.append({false, payment, c.id});
            payment = Money();
        }
        titles << c.zaco;
    }
    if (paymentFor)
        *paymentFor = titles.join(QLatin1Char(';'));
    return entries;
}

QList<ArchivePayment> archivePayments(Database& db, qint64 studentId)
{
    const QList<qint64> others = otherRecords(db, studentId);
    QList<ArchivePayment> rows;
    Query q(db, QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, w.IDW, w.ZaCo, w.Kwota, w.DataZaplaty, w.lcid from wplaty w "
                               "join studenci s on s.ID=w.IDStudenta where s.ID in (")
                    + Dialect::inList(QStringLiteral("o"), int(others.size())) + QStringLiteral(") order by w.DataZaplaty, w.IDW"));
    q.bindList(QStringLiteral("o"), others).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDW")), q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")),
                     q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("NumerAlbumu")), q.text(QStringLiteral("ZaCo")),
                     q.money(QStringLiteral("Kwota")), q.date(QStringLiteral("DataZaplaty")), normaliseLcid(q.value(QStringLiteral("lcid")))});
    // Other records exist but none of them has a payment.
    if (rows.isEmpty())
        throw RepostRefused(QStringLiteral("Dla kont studenta w archiwum nie widnieją wpłaty!"));
    return rows;
}

QList<ChargeRow> studentCharges(Database& db, qint64 studentId)
{
    QList<ChargeRow> rows;
    Query q(db, QStringLiteral("select %1 from obciazenia where IDStudenta= :s order by DataWymagalnosci, IDObciazenia").arg(chargeColumns));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        rows.append(chargeFromRow(q));
    return rows;
}

Reposted repostPayment(Database& db, const QString& who, qint64 studentId, qint64 archiveIdw)
{
    Transaction tx(db);
    const QList<qint64> others = otherRecords(db, studentId);
    // The archive payment is re-read here, limited to the other records. A payment already moved
    // to this student, or deleted, is therefore refused.
    Query archive(db, QStringLiteral("select IDW, IDStudenta, ZaCo, Kwota, lcid from wplaty where IDW= :w and IDStudenta in (")
                          + Dialect::inList(QStringLiteral("o"), int(others.size())) + QStringLiteral(")"));
    archive.bind(QStringLiteral("w"), archiveIdw).bindList(QStringLiteral("o"), others).exec();
    if (!archive.next())
        throw RepostRefused(QStringLiteral("Wpłata nie jest już w archiwum studenta (przeksięgowana albo usunięta)."));
    const qint64 archiveStudent = archive.toInt64(QStringLiteral("IDStudenta"));
    const QString archiveTitle = archive.text(QStringLiteral("ZaCo"));
    const Money amount = archive.money(QStringLiteral("Kwota"));
    const int lcid = normaliseLcid(archive.value(QStringLiteral("lcid")));

    // Only charges of the payment's currency can be settled by it.
    QList<RepostCharge> charges;
    {
        // Only charges with Zaplacone null or 0, in due-date order; the loop below keeps those
        // whose normalised lcid matches the payment's.
        Query q(db, QStringLiteral("select IDObciazenia, Kwota, ZaCo, lcid from obciazenia where IDStudenta= :id and coalesce(Zaplacone,0)=0 "
                                   "order by DataWymagalnosci, IDObciazenia"));
        q.bind(QStringLiteral("id"), studentId).exec();
        while (q.next())
            if (normaliseLcid(q.value(QStringLiteral("lcid"))) == lcid)
                charges.append({q.toInt64(QStringLiteral("IDObciazenia")), q.money(QStringLiteral("Kwota")), q.text(QStringLiteral("ZaCo"))});
    }
    if (charges.isEmpty())
        throw RepostRefused(QStringLiteral("Student nie ma przypisanych niezapłaconych obciążen !"));

    Reposted result;
    result.entries = analysePayment(amount, charges, &result.paymentFor);
    // The charges list is not empty at this point, so an empty result means the archive amount is
    // 0 or less.
    if (result.entries.isEmpty())
        throw RepostRefused(QStringLiteral("Wpłata z archiwum nie ma kwoty do przeksięgowania."));

    // Copies every listed column of the archive row except IDStudenta and ZaCo, which become the
    // current student and the joined titles. Kwota stays the full archive amount.
    Query insert(db, db.dialect().returningKey(
                         QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, idplatnika, idodbiorcy, "
                                        "tytulPlatnik, tytulOdbiorca, idtranszy, lcid, zterminem, termin, DataWystawieniaFaktury, NeedInv, InvSend) "
                                        "select :s, :z, Data, Kwota, Sposob, DataZaplaty, idplatnika, idodbiorcy, tytulPlatnik, tytulOdbiorca, "
                                        "idtranszy, lcid, zterminem, termin, DataWystawieniaFaktury, NeedInv, InvSend from wplaty where IDW= :w"),
                         QStringLiteral("IDW")));
    insert.bind({{QStringLiteral("s"), studentId}, {QStringLiteral("z"), result.paymentFor}, {QStringLiteral("w"), archiveIdw}}).exec();
    result.newIdw = insert.insertedKey();

    TObciazenia settling(db, who);
    for (const TRecordAnalize& e : result.entries) {
        // Every entry was built from `charges`, so the search finds a match and the dereference is
        // valid.
        const RepostCharge& c = *std::find_if(charges.cbegin(), charges.cend(), [&](const RepostCharge& x) { return x.id == e.ido; });
        if (!settling.UstawObciazenie(e.ido, result.newIdw, true, studentId))
            throw RepostRefused(QStringLiteral("Nie znalezionego naliczonego obciazenia ID [%1]!").arg(e.ido));
        // A charge settled whole needs nothing more. A part-settled charge is cut down to the part
        // paid, and a copy holds the rest, unpaid and with IDW 0. For example, 200 paid on a
        // charge of 250 leaves that charge at 200 and adds a new one of 50.
        if (e.flag)
            continue;
        db.exec(QStringLiteral("update obciazenia set Kwota= :k where IDObciazenia= :o"), {{QStringLiteral("k"), e.ammount}, {QStringLiteral("o"), e.ido}});
        db.exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, idwez, lcid, "
                               "TytulFaktura, IloscKor, KwotaKor) select IDStudenta, :k, ZaCo, DataWymagalnosci, Dodano, 0, 0, idtranszy, idwez, "
                               "lcid, TytulFaktura, IloscKor, KwotaKor from obciazenia where IDObciazenia= :o"),
                {{QStringLiteral("k"), c.kwota - e.ammount}, {QStringLiteral("o"), e.ido}});
    }
    // The documents go with the payment; the archive record's charges are open again.
    db.exec(QStringLiteral("update faktury set IDWplaty= :n where IDWplaty= :w"), {{QStringLiteral("n"), result.newIdw}, {QStringLiteral("w"), archiveIdw}});
    // Called with false for the archive payment and its own student. This happens while the
    // archive row still exists, just before it is deleted.
    settling.UstawDlaWplaty(archiveIdw, false, archiveStudent);
    db.exec(QStringLiteral("delete from wplaty where IDW= :w"), {{QStringLiteral("w"), archiveIdw}});
    // Both rows go under the current student and carry the full archive amount.
    changeLog(db, who, studentId, QStringLiteral("Dodanie wpłaty [Przeksięgowanie wpłaty] ") + result.paymentFor + QLatin1Char(' ') + amountText(amount));
    changeLog(db, who, studentId, QStringLiteral("Usunięcie wpłaty [Przeksięgowanie wpłaty] ") + archiveTitle + QLatin1Char(' ') + amountText(amount));
    tx.commit();
    return result;
}
