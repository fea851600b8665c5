/*
 * Keeps the register of tranches and their receipts (HistoriaTransz), reports on the charges
 * linked to a tranche and looks students up. The writes add, change, remove and addReceipt each
 * run in a Transaction and check before writing. changeReceipt and removeReceipt are single
 * statements that treat zero affected rows as a missing receipt. Every write failure goes through
 * `failed`, which logs it and turns it into a Polish message, so callers get a refusal string that
 * is empty on success. The read methods do not catch database errors. Every charge and payment
 * query requires idtranszy>0, so charges linked to 0 never count.
 */
#include "core/scholarship/tranches.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/ledger_values.h"
#include "core/util/clock.h"
#include "core/util/polish_dates.h"

namespace {
const QString who = QStringLiteral("transze");

// A DbError gives its full text to the log and its short message to the user. Any other
// std::exception uses what() for both. The operation name opens both texts.
QString failed(Database& db, const QString& operation, const std::exception& e)
{
    const auto* dbError = dynamic_cast<const DbError*>(&e);
    SaveErrorLog(db, operation + QStringLiteral(": ") + (dbError ? dbError->fullText() : QString::fromUtf8(e.what())),
                 QStringLiteral("TrancheRegister"), who);
    return QStringLiteral("%1 nie powiodła się: %2").arg(operation, dbError ? dbError->message() : QString::fromUtf8(e.what()));
}

// Shared by addReceipt and changeReceipt. It runs before any database access: the amount is
// checked by LedgerValues under the receipt label, then the date must be valid and plausible.
QString checkReceipt(const Money& kwota, const QDate& data)
{
    if (QString refused = LedgerValues::checkAmount(kwota, QStringLiteral("wpłaty transzy")); !refused.isEmpty())
        return refused;
    if (!data.isValid() || !Clock::isPlausible(data))
        return QStringLiteral("Nieprawidłowa data wpłaty transzy.");
    return {};
}

// A null aktywna keeps Tranche's default value for that field.
Tranche trancheFrom(const Query& q)
{
    Tranche t;
    t.id = q.toInt64(QStringLiteral("idtranszy"));
    t.nazwa = q.text(QStringLiteral("nazwa"));
    t.uwagi = q.text(QStringLiteral("uwagi"));
    if (!q.isNull(QStringLiteral("aktywna")))
        t.aktywna = q.flag(QStringLiteral("aktywna"));
    t.kod = q.text(QStringLiteral("kod"));
    return t;
}

// Prints a two-digit day, the month name in the genitive and the year, so day 5 prints as "05". An
// invalid date gives an empty string.
QString longDate(const QDate& d)
{
    return d.isValid() ? QStringLiteral("%1 %2 %3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthNameGenitive(d.month())).arg(d.year())
                       : QString();
}
}

TrancheRegister::TrancheRegister(Database& db) : db_(db) {}

// Without withInactive, only tranches whose aktywna is null or non-zero are listed. Receipts are
// read in one query, ordered by tranche, date and id. Each receipt is attached by a linear search
// over the rows. Receipts of tranches left out of the list match no row and are passed over. An
// empty list returns before the receipts are read.
QList<Tranche> TrancheRegister::list(bool withInactive)
{
    QList<Tranche> rows;
    Query q(db_, QStringLiteral("select idtranszy, nazwa, uwagi, aktywna, kod from transze")
                     + (withInactive ? QString() : QStringLiteral(" where aktywna is null or aktywna<>0")) + QStringLiteral(" order by nazwa, idtranszy"));
    q.exec();
    while (q.next())
        rows.append(trancheFrom(q));
    if (rows.isEmpty())
        return rows;
    // Every receipt in one read, not one query per node.
    Query r(db_, QStringLiteral("select idht, idtranszy, kwota, data from HistoriaTransz order by idtranszy, data, idht"));
    r.exec();
    while (r.next()) {
        const qint64 t = r.toInt64(QStringLiteral("idtranszy"));
        for (Tranche& row : rows)
            if (row.id == t) {
                row.receipts.append({r.toInt64(QStringLiteral("idht")), r.money(QStringLiteral("kwota")), r.date(QStringLiteral("data"))});
                break;
            }
    }
    return rows;
}

// Returns nullopt for an unknown id. Otherwise the tranche comes with its receipts, ordered by
// date and then id.
std::optional<Tranche> TrancheRegister::find(qint64 id)
{
    Query q(db_, QStringLiteral("select idtranszy, nazwa, uwagi, aktywna, kod from transze where idtranszy= :t"));
    q.bind(QStringLiteral("t"), id).exec();
    if (!q.next())
        return std::nullopt;
    Tranche t = trancheFrom(q);
    Query r(db_, QStringLiteral("select idht, kwota, data from HistoriaTransz where idtranszy= :t order by data, idht"));
    r.bind(QStringLiteral("t"), id).exec();
    while (r.next())
        t.receipts.append({r.toInt64(QStringLiteral("idht")), r.money(QStringLiteral("kwota")), r.date(QStringLiteral("data"))});
    return t;
}

// The name is trimmed before comparison. If several tranches share the name, min() picks the
// lowest id. A null min means no tranche has the name.
std::optional<Tranche> TrancheRegister::findByName(const QString& nazwa)
{
    const QVariant id = db_.scalar(QStringLiteral("select min(idtranszy) from transze where nazwa= :n"), {{QStringLiteral("n"), nazwa.trimmed()}});
    if (id.isNull())
        return std::nullopt;
    return find(id.toLongLong());
}

// `self` is the id to exclude from the uniqueness count, and add passes 0. This lets a tranche
// keep its own name when it is changed. The trimmed name must be 1 to 200 characters, counted as
// QString size. An empty kod is allowed. A non-empty kod must exist in [Polon-TypyPomocy], and
// deleted types are not filtered out here.
QString TrancheRegister::checkValues(const TrancheValues& values, qint64 self)
{
    const QString nazwa = values.nazwa.trimmed();
    if (nazwa.isEmpty())
        return QStringLiteral("Podaj nazwę transzy.");
    if (nazwa.size() > 200)
        return QStringLiteral("Nazwa transzy może mieć najwyżej 200 znaków.");
    // Awards, reports and the settlement find a tranche by its name.
    if (db_.scalar(QStringLiteral("select count(*) from transze where nazwa= :n and idtranszy<> :t"),
                   {{QStringLiteral("n"), nazwa}, {QStringLiteral("t"), self}})
            .toLongLong()
        > 0)
        return QStringLiteral("Transza o nazwie \"%1\" już istnieje.").arg(nazwa);
    if (!values.kod.isEmpty()
        && db_.scalar(QStringLiteral("select count(*) from [Polon-TypyPomocy] where Kod= :k"), {{QStringLiteral("k"), values.kod}}).toLongLong() == 0)
        return QStringLiteral("Nieznany typ pomocy: %1").arg(values.kod);
    return {};
}

// The checks run inside the transaction, so the uniqueness count and the insert share it. An empty
// kod is stored as null. *newId is written only after the commit.
QString TrancheRegister::add(const TrancheValues& values, qint64* newId)
{
    try {
        Transaction tx(db_);
        if (QString refused = checkValues(values, 0); !refused.isEmpty())
            return refused;
        Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into transze (nazwa, uwagi, aktywna, kod) values (:n, :u, :a, :k)"),
                                                QStringLiteral("idtranszy")));
        q.bind({{QStringLiteral("n"), values.nazwa.trimmed()},
                {QStringLiteral("u"), values.uwagi},
                {QStringLiteral("a"), values.aktywna},
                {QStringLiteral("k"), values.kod.isEmpty() ? SqlValue() : SqlValue(values.kod)}})
            .exec();
        const qint64 id = q.insertedKey();
        tx.commit();
        if (newId)
            *newId = id;
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Dodanie transzy"), e);
    }
    return {};
}

// An unknown id is refused with noTranche before the values are checked.
QString TrancheRegister::change(qint64 id, const TrancheValues& values)
{
    try {
        Transaction tx(db_);
        if (!find(id))
            return noTranche;
        if (QString refused = checkValues(values, id); !refused.isEmpty())
            return refused;
        db_.exec(QStringLiteral("update transze set nazwa= :n, uwagi= :u, aktywna= :a, kod= :k where idtranszy= :t"),
                 {{QStringLiteral("n"), values.nazwa.trimmed()},
                  {QStringLiteral("u"), values.uwagi},
                  {QStringLiteral("a"), values.aktywna},
                  {QStringLiteral("k"), values.kod.isEmpty() ? SqlValue() : SqlValue(values.kod)},
                  {QStringLiteral("t"), id}});
        tx.commit();
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Zmiana transzy"), e);
    }
    return {};
}

// Refused while any charge, payment or award refers to the tranche. The message gives all three
// counts and suggests marking the tranche inactive instead. Receipts are deleted before the
// tranche row they belong to.
QString TrancheRegister::remove(qint64 id)
{
    try {
        Transaction tx(db_);
        const auto t = find(id);
        if (!t)
            return noTranche;
        const SqlParams p = {{QStringLiteral("t"), id}};
        const qint64 charges = db_.scalar(QStringLiteral("select count(*) from obciazenia where idtranszy= :t and idtranszy>0"), p).toLongLong();
        const qint64 payments = db_.scalar(QStringLiteral("select count(*) from wplaty where idtranszy= :t and idtranszy>0"), p).toLongLong();
        const qint64 awards = db_.scalar(QStringLiteral("select count(*) from stypendia where idTranszyStyp= :t"), p).toLongLong();
        if (charges + payments + awards > 0)
            return QStringLiteral("Transzy \"%1\" nie można usunąć: należą do niej obciążenia (%2), wpłaty (%3) i stypendia (%4). "
                                  "Transzę, która nie jest już używana, oznacz jako nieaktywną.")
                .arg(t->nazwa)
                .arg(charges)
                .arg(payments)
                .arg(awards);
        db_.exec(QStringLiteral("delete from HistoriaTransz where idtranszy= :t"), p);
        db_.exec(QStringLiteral("delete from transze where idtranszy= :t"), p);
        tx.commit();
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Usunięcie transzy"), e);
    }
    return {};
}

// The amount and date are checked before the transaction opens. That the tranche exists is checked
// inside the transaction, just before the insert.
QString TrancheRegister::addReceipt(qint64 idtranszy, const Money& kwota, const QDate& data, qint64* newId)
{
    if (QString refused = checkReceipt(kwota, data); !refused.isEmpty())
        return refused;
    try {
        Transaction tx(db_);
        if (db_.scalar(QStringLiteral("select count(*) from transze where idtranszy= :t"), {{QStringLiteral("t"), idtranszy}}).toLongLong() == 0)
            return noTranche;
        Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into HistoriaTransz (idtranszy, kwota, data) values (:t, :k, :d)"),
                                                QStringLiteral("idht")));
        q.bind({{QStringLiteral("t"), idtranszy}, {QStringLiteral("k"), kwota}, {QStringLiteral("d"), data}}).exec();
        const qint64 id = q.insertedKey();
        tx.commit();
        if (newId)
            *newId = id;
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Dodanie wpłaty transzy"), e);
    }
    return {};
}

// Changes only the amount and date. The receipt keeps its tranche, and zero affected rows means no
// receipt has that idht.
QString TrancheRegister::changeReceipt(qint64 idht, const Money& kwota, const QDate& data)
{
    if (QString refused = checkReceipt(kwota, data); !refused.isEmpty())
        return refused;
    try {
        if (db_.exec(QStringLiteral("update HistoriaTransz set kwota= :k, data= :d where idht= :h"),
                     {{QStringLiteral("k"), kwota}, {QStringLiteral("d"), data}, {QStringLiteral("h"), idht}})
            == 0)
            return QStringLiteral("Nie ma takiej wpłaty transzy.");
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Zmiana wpłaty transzy"), e);
    }
    return {};
}

// Zero deleted rows means no receipt has that idht. The tranche itself is untouched.
QString TrancheRegister::removeReceipt(qint64 idht)
{
    try {
        if (db_.exec(QStringLiteral("delete from HistoriaTransz where idht= :h"), {{QStringLiteral("h"), idht}}) == 0)
            return QStringLiteral("Nie ma takiej wpłaty transzy.");
    } catch (const std::exception& e) {
        return failed(db_, QStringLiteral("Usunięcie wpłaty transzy"), e);
    }
    return {};
}

// The tranche id is written through the optional out parameter only when the receipt is found.
std::optional<TrancheReceipt> TrancheRegister::receipt(qint64 idht, qint64* idtranszy)
{
    Query q(db_, QStringLiteral("select idht, idtranszy, kwota, data from HistoriaTransz where idht= :h"));
    q.bind(QStringLiteral("h"), idht).exec();
    if (!q.next())
        return std::nullopt;
    if (idtranszy)
        *idtranszy = q.toInt64(QStringLiteral("idtranszy"));
    return TrancheReceipt{idht, q.money(QStringLiteral("kwota")), q.date(QStringLiteral("data"))};
}

// Lists the types not marked deleted, plus `current` even when it is deleted, so a tranche's
// existing code still appears. Ordered by description.
QList<AidType> TrancheRegister::aidTypes(const QString& current)
{
    QList<AidType> rows;
    Query q(db_, QStringLiteral("select Kod, Opis from [Polon-TypyPomocy] where coalesce(deleted,0)=0 or Kod= :k order by Opis"));
    q.bind(QStringLiteral("k"), current).exec();
    while (q.next())
        rows.append({q.text(QStringLiteral("Kod")), q.text(QStringLiteral("Opis"))});
    return rows;
}

// Adds up every charge linked to the tranche, paid or not, whatever the student's status.
Money TrancheRegister::sum(qint64 id)
{
    Query q(db_, QStringLiteral("select sum(kwota) as suma from obciazenia where idtranszy= :t and idtranszy>0"));
    q.bind(QStringLiteral("t"), id).exec();
    return q.next() ? q.money(QStringLiteral("suma")) : Money();
}

// Gives one row per student and field combination: surname, first name, album, mode and field. The
// left joins keep students with no mode or field. Largest total first, then by surname.
QList<TrancheHolder> TrancheRegister::holders(qint64 id)
{
    QList<TrancheHolder> rows;
    Query q(db_, QStringLiteral("select sum(o.kwota) as suma, s.nazwisko, s.imie, s.numeralbumu, t.nazwatrybu, k.nazwakierunku "
                                "from obciazenia o inner join studenci s on s.id=o.idstudenta "
                                "left join tryby t on t.idtrybu=s.tryb left join kierunki k on k.idkierunku=s.kierunek "
                                "where o.idtranszy= :idt and o.idtranszy>0 "
                                "group by s.nazwisko, s.imie, s.numeralbumu, t.nazwatrybu, k.nazwakierunku "
                                "order by suma desc, s.nazwisko"));
    q.bind(QStringLiteral("idt"), id).exec();
    while (q.next())
        rows.append({q.money(QStringLiteral("suma")), q.text(QStringLiteral("nazwisko")), q.text(QStringLiteral("imie")),
                     q.text(QStringLiteral("numeralbumu")), q.text(QStringLiteral("nazwatrybu")), q.text(QStringLiteral("nazwakierunku"))});
    return rows;
}

// Counts a charge as unpaid when it has no IDW. Only students with status 0 are listed, unlike the
// settlement, which also takes status 3. Ordered by surname, first name, due date and charge id.
QList<UnpaidTrancheCharge> TrancheRegister::unpaid(qint64 id)
{
    QList<UnpaidTrancheCharge> rows;
    Query q(db_, QStringLiteral("select o.IDObciazenia, o.IDStudenta, s.Imie, s.Nazwisko, o.Kwota, s.NumerAlbumu, o.ZaCo, o.DataWymagalnosci "
                                "from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                                "where ((o.IDW is null) or (o.IDW=0)) and (o.idtranszy= :idw) and o.idtranszy>0 and s.status=0 "
                                "order by s.Nazwisko, s.Imie, o.DataWymagalnosci, o.IDObciazenia"));
    q.bind(QStringLiteral("idw"), id).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDObciazenia")), q.toInt64(QStringLiteral("IDStudenta")), q.text(QStringLiteral("Imie")),
                     q.text(QStringLiteral("Nazwisko")), q.money(QStringLiteral("Kwota")), q.text(QStringLiteral("NumerAlbumu")),
                     q.text(QStringLiteral("ZaCo")), q.date(QStringLiteral("DataWymagalnosci"))});
    return rows;
}

TrancheReport TrancheRegister::report(qint64 id)
{
    TrancheReport r;
    // One pass over the tranche's charges, grouped by status and settlement.
    Query q(db_, QStringLiteral("select s.status, coalesce(o.Zaplacone,0) as zapl, count(distinct o.IDStudenta) as ile, sum(o.Kwota) as suma "
                                "from obciazenia o inner join studenci s on s.ID=o.IDStudenta where o.idtranszy= :t and o.idtranszy>0 "
                                "group by s.status, coalesce(o.Zaplacone,0)"));
    q.bind(QStringLiteral("t"), id).exec();
    while (q.next()) {
        // Each group adds to the invoiced or the to-invoice total according to Zaplacone. Only
        // statuses 0 and 1 also fill the split totals. An unpaid charge of 500 for a status 3
        // student adds 500 to toInvoice alone.
        const int status = q.toInt(QStringLiteral("status"));
        const bool paid = q.flag(QStringLiteral("zapl"));
        const Money suma = q.money(QStringLiteral("suma"));
        (paid ? r.invoiced : r.toInvoice) += suma;
        if (status == 0)
            (paid ? r.invoicedActive : r.toInvoiceActive) += suma;
        else if (status == 1)
            (paid ? r.invoicedArchive : r.toInvoiceArchive) += suma;
    }
    // A student with paid and unpaid charges is one student.
    Query s(db_, QStringLiteral("select count(distinct o.IDStudenta) as ile, "
                                "count(distinct case when s.status=0 then o.IDStudenta end) as aktywni, "
                                "count(distinct case when s.status=1 then o.IDStudenta end) as archiwum "
                                "from obciazenia o inner join studenci s on s.ID=o.IDStudenta where o.idtranszy= :t and o.idtranszy>0"));
    s.bind(QStringLiteral("t"), id).exec();
    if (s.next()) {
        r.students = s.toInt(QStringLiteral("ile"));
        r.studentsActive = s.toInt(QStringLiteral("aktywni"));
        r.studentsArchive = s.toInt(QStringLiteral("archiwum"));
    }
    // Takes the earliest due date among the unpaid charges of status 0 students. With none,
    // lastInvoicing keeps its default and longDate prints it as empty.
    Query d(db_, QStringLiteral("select min(o.DataWymagalnosci) as d from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                                "where o.idtranszy= :t and o.idtranszy>0 and coalesce(o.Zaplacone,0)=0 and s.status=0"));
    d.bind(QStringLiteral("t"), id).exec();
    if (d.next() && !d.isNull(QStringLiteral("d")))
        r.lastInvoicing = d.date(QStringLiteral("d"));
    return r;
}

QStringList TrancheReport::lines() const
{
    // Amounts are formatted by CurrFormatFromLCID with the code shown. Empty strings place a blank
    // line between the report's lines.
    auto money = [](const Money& m) { return CurrFormatFromLCID(1045, m); };
    return {QStringLiteral("Raport stypendialny"),
            QString(),
            QStringLiteral("Ilość stypendiów: %1 (w tym status: student %2, archiwum %3)").arg(students).arg(studentsActive).arg(studentsArchive),
            QString(),
            QStringLiteral("Kwota wyfakturowana: %1 (w tym status: student %2, archiwum %3)")
                .arg(money(invoiced), money(invoicedActive), money(invoicedArchive)),
            QString(),
            QStringLiteral("Kwota do wyfakturowania: %1 (w tym status: student %2, archiwum %3)")
                .arg(money(toInvoice), money(toInvoiceActive), money(toInvoiceArchive)),
            QString(),
            QStringLiteral("Data ostatniego fakturowania: %1").arg(longDate(lastInvoicing))};
}

namespace {
// `condition` must bind :v. When several students match, the one with the lowest ID is returned,
// and nullopt when none match.
std::optional<StudentEntry> studentWhere(Database& db, const QString& condition, const SqlValue& value)
{
    Query q(db, QStringLiteral("select ID, Imie, Nazwisko, NumerAlbumu from studenci where ") + condition + QStringLiteral(" order by ID"));
    q.bind(QStringLiteral("v"), value).exec();
    if (!q.next())
        return std::nullopt;
    return StudentEntry{q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")),
                        q.text(QStringLiteral("NumerAlbumu"))};
}
}

// The album number is trimmed before comparison. A duplicated album number yields the student with
// the lowest ID.
std::optional<StudentEntry> studentByAlbum(Database& db, const QString& numerAlbumu)
{
    return studentWhere(db, QStringLiteral("NumerAlbumu= :v"), numerAlbumu.trimmed());
}

// Returns nullopt when no student has this ID.
std::optional<StudentEntry> studentById(Database& db, qint64 id)
{
    return studentWhere(db, QStringLiteral("ID= :v"), id);
}
