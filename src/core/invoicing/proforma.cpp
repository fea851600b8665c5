/*
 * Manages pro-forma invoices (FakturaPro) and their lines (FakturaProPoz). They can be read,
 * validated, created with a per-year number under a series lock, changed and edited line by line.
 * A pro-forma can also be turned into a payment or bound to an existing invoice payment. Every
 * write runs in a Transaction: lines go through writeLines, storeTotal then sets Wartosc from the
 * stored line values, and the row is re-read before the commit. issue and bind also copy the
 * parties onto the payment through attachParties, then call markPaid, which refuses a pro-forma
 * already paid and so stops a second conversion.
 */
#include "core/invoicing/proforma.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charges.h"
#include "core/util/clock.h"

namespace {
// The select list read by rowFrom, shared by read and list: a column rowFrom reads must also be
// named here.
const QString columns = QStringLiteral(
    "idfp, idstudenta, numer, numerFull, Wartosc, Data, Termin, Sposob, lcid, rachunek, Kto, Zaplacona, DataZaplaty, "
    "tytul1, Nazwa, Adres, Kod, Miasto, NIP, tytul2, oNazwa, oAdres, oKod, oMiasto, oNIP");

// Maps one row without its lines. read adds the lines afterwards; list leaves them empty.
ProFormaRow rowFrom(const Query& q)
{
    ProFormaRow r;
    r.idfp = q.toInt64(QStringLiteral("idfp"));
    r.idstudenta = q.toInt64(QStringLiteral("idstudenta"));
    r.numer = q.toInt(QStringLiteral("numer"));
    r.numerFull = q.text(QStringLiteral("numerFull"));
    r.wartosc = q.money(QStringLiteral("Wartosc"));
    r.kto = q.text(QStringLiteral("Kto"));
    r.dataZaplaty = q.dateTime(QStringLiteral("DataZaplaty"));
    ProFormaFields& f = r.fields;
    f.data = q.date(QStringLiteral("Data"));
    // A NULL payment term reads as 0 days.
    f.termin = q.isNull(QStringLiteral("Termin")) ? 0 : q.toInt(QStringLiteral("Termin"));
    f.sposob = q.text(QStringLiteral("Sposob"));
    f.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
    f.rachunek = q.text(QStringLiteral("rachunek"));
    f.zaplacona = q.flag(QStringLiteral("Zaplacona"));
    f.first = {q.text(QStringLiteral("tytul1")),
               {q.text(QStringLiteral("Nazwa")), q.text(QStringLiteral("Adres")), q.text(QStringLiteral("Kod")), q.text(QStringLiteral("Miasto")),
                q.text(QStringLiteral("NIP"))}};
    f.second = {q.text(QStringLiteral("tytul2")),
                {q.text(QStringLiteral("oNazwa")), q.text(QStringLiteral("oAdres")), q.text(QStringLiteral("oKod")),
                 q.text(QStringLiteral("oMiasto")), q.text(QStringLiteral("oNIP"))}};
    return r;
}

// Returns the first refusal text in a fixed order: date, term, method, currency, parties, at least
// one line, then each line. An empty result means the fields pass.
QString fieldsRefused(const ProFormaFields& f)
{
    if (!f.data.isValid() || !Clock::isPlausible(f.data))
        return QStringLiteral("Nieprawidłowa data wystawienia.");
    // Bounds are inclusive: 0 and 365 pass, 366 is refused.
    if (f.termin < 0 || f.termin > 365)
        return QStringLiteral("Termin płatności musi być liczbą dni od 0 do 365.");
    if (!proFormaMethods.contains(f.sposob))
        return QStringLiteral("Nieznany sposób płatności: %1.").arg(f.sposob);
    if (!proFormaCurrencies.contains(f.lcid))
        return QStringLiteral("Nieznana waluta: %1.").arg(f.lcid);
    for (const ProFormaParty* p : {&f.first, &f.second}) {
        // A second party with a blank name is skipped entirely, its title included. The first
        // party is always checked.
        if (p == &f.second && p->block.nazwa.trimmed().isEmpty())
            continue;
        if (!proFormaRoles.contains(p->tytul))
            return QStringLiteral("Nieznany tytuł strony: %1.").arg(p->tytul);
        if (const QString refused = PayerRegister::check(p->block); !refused.isEmpty())
            return refused;
    }
    if (f.lines.isEmpty())
        return QStringLiteral("Faktura pro-forma musi mieć co najmniej jedną pozycję.");
    for (const ProFormaLine& l : f.lines)
        if (const QString refused = checkProFormaLine(l.opis, l.ilosc, l.kwota); !refused.isEmpty())
            return refused;
    return {};
}

}

ProForma::ProForma(Database& db, QString who) : db_(db), who_(std::move(who)) {}

// Runs before any transaction is opened, so refused input writes nothing.
void ProForma::checkFields(const ProFormaFields& f)
{
    if (const QString refused = fieldsRefused(f); !refused.isEmpty())
        throw ProFormaRefused(refused);
}

// Throws ProFormaRefused(gone) when the row is missing. The writing methods call it inside their
// transactions as an existence check.
ProFormaRow ProForma::read(qint64 idfp)
{
    Query q(db_, QStringLiteral("select ") + columns + QStringLiteral(" from FakturaPro where idfp= :f"));
    q.bind(QStringLiteral("f"), idfp).exec();
    if (!q.next())
        throw ProFormaRefused(gone);
    ProFormaRow r = rowFrom(q);
    r.fields.lines = readLines(idfp);
    return r;
}

QList<ProFormaLine> ProForma::readLines(qint64 idfp)
{
    QList<ProFormaLine> lines;
    // Lines come back in key order. issue and bind pair lines with charges by position in this
    // order.
    Query q(db_, QStringLiteral("select idfpoz, opis, ilosc, kwota, wartosc from FakturaProPoz where idfp= :f order by idfpoz"));
    q.bind(QStringLiteral("f"), idfp).exec();
    while (q.next())
        lines.append({q.toInt64(QStringLiteral("idfpoz")), q.text(QStringLiteral("opis")), q.toInt(QStringLiteral("ilosc")),
                      q.money(QStringLiteral("kwota")), q.money(QStringLiteral("wartosc"))});
    return lines;
}

// Sums the stored line values rather than the caller's, so Wartosc agrees with FakturaProPoz. It
// must follow every writeLines or line delete.
Money ProForma::storeTotal(qint64 idfp)
{
    Money total;
    for (const ProFormaLine& l : readLines(idfp))
        total += l.wartosc;
    db_.exec(QStringLiteral("update FakturaPro set Wartosc= :w where idfp= :f"), {{QStringLiteral("w"), total}, {QStringLiteral("f"), idfp}});
    return total;
}

// Only a missing row becomes nullopt; a DbError still propagates.
std::optional<ProFormaRow> ProForma::get(qint64 idfp)
{
    try {
        return read(idfp);
    } catch (const ProFormaRefused&) {
        return std::nullopt;
    }
}

QList<ProFormaRow> ProForma::list(qint64 studentId)
{
    QList<ProFormaRow> rows;
    Query q(db_, QStringLiteral("select ") + columns + QStringLiteral(" from FakturaPro where idstudenta= :s order by Data, idfp"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        rows << rowFrom(q);
    return rows;
}

// Builds the fields of a new pro-forma from the student row, with the date defaulting to today.
ProFormaFields ProForma::defaults(const NewProForma& p)
{
    Query s(db_, QStringLiteral("select Imie, Nazwisko, AdresZameldowania, KodZameldowania, MiastoZameldowania, konto, idplatnika from studenci where ID= :s"));
    s.bind(QStringLiteral("s"), p.studentId).exec();
    if (!s.next())
        throw ProFormaRefused(QStringLiteral("Nie ma studenta o numerze %1.").arg(p.studentId));
    ProFormaFields f;
    f.data = p.data.isValid() ? p.data : Clock::today();
    f.termin = p.termin;
    f.lcid = p.lcid;
    const QString konto = s.text(QStringLiteral("konto")).trimmed();
    // A student with no account number gets a fixed placeholder text instead.
    f.rachunek = konto.isEmpty() ? QStringLiteral("<Brak>") : konto;
    f.first.tytul = QStringLiteral("Nabywca");
    f.second.tytul = QStringLiteral("Płatnik");
    // A buyer given in `p` overrides the student's own idplatnika. When the result is above 0 the
    // register's party is used; otherwise the student's name and registered address are used, with
    // an empty NIP.
    const qint64 payer = p.buyer.value_or(s.toInt64(QStringLiteral("idplatnika")));
    if (payer > 0) {
        const std::optional<Party> party = PayerRegister(db_).get(payer);
        if (!party)
            throw ProFormaRefused(QStringLiteral("Nie ma płatnika o numerze %1.").arg(payer));
        f.first.block = *party;
    } else {
        f.first.block = {s.text(QStringLiteral("Imie")) + QLatin1Char(' ') + s.text(QStringLiteral("Nazwisko")), s.text(QStringLiteral("AdresZameldowania")),
                         s.text(QStringLiteral("KodZameldowania")), s.text(QStringLiteral("MiastoZameldowania")), QString()};
    }
    // The second party gets only its title, so fieldsRefused skips it.
    f.lines = p.lines;
    return f;
}

void ProForma::writeLines(qint64 idfp, const QList<ProFormaLine>& lines)
{
    QList<qint64> kept;
    for (const ProFormaLine& l : lines)
        if (l.idfpoz > 0)
            kept << l.idfpoz;
    for (const ProFormaLine& stored : readLines(idfp))
        if (!kept.contains(stored.idfpoz))
            db_.exec(QStringLiteral("delete from FakturaProPoz where idfpoz= :p"), {{QStringLiteral("p"), stored.idfpoz}});
    for (const ProFormaLine& l : lines) {
        // Each value is recomputed from quantity and price, so the caller's wartosc is ignored.
        const Money value = lineValue(l.ilosc, l.kwota);
        if (l.idfpoz > 0) {
            // Zero rows means the line is gone or belongs to another pro-forma (the idfp
            // condition). The throw leaves the transaction uncommitted.
            if (db_.exec(QStringLiteral("update FakturaProPoz set opis= :o, ilosc= :i, kwota= :k, wartosc= :w where idfpoz= :p and idfp= :f"),
                         {{QStringLiteral("o"), l.opis}, {QStringLiteral("i"), l.ilosc}, {QStringLiteral("k"), l.kwota}, {QStringLiteral("w"), value},
                          {QStringLiteral("p"), l.idfpoz}, {QStringLiteral("f"), idfp}})
                == 0)
                throw ProFormaRefused(QStringLiteral("Pozycja %1 została w międzyczasie usunięta na innym stanowisku.").arg(l.idfpoz));
        } else {
            db_.exec(QStringLiteral("insert into FakturaProPoz (idfp, opis, ilosc, kwota, wartosc) values (:f, :o, :i, :k, :w)"),
                     {{QStringLiteral("f"), idfp}, {QStringLiteral("o"), l.opis}, {QStringLiteral("i"), l.ilosc}, {QStringLiteral("k"), l.kwota},
                      {QStringLiteral("w"), value}});
        }
    }
}

ProFormaRow ProForma::add(const NewProForma& p)
{
    return add(p.studentId, defaults(p));
}

// Creates a pro-forma numbered within its year and returns it as stored, with its line keys.
ProFormaRow ProForma::add(qint64 studentId, const ProFormaFields& f)
{
    checkFields(f);
    Transaction tx(db_);
    const QVariant album = db_.scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), studentId}});
    // The scalar is invalid when no student row exists.
    if (!album.isValid())
        throw ProFormaRefused(QStringLiteral("Nie ma studenta o numerze %1 (mógł zostać usunięty na innym stanowisku).").arg(studentId));
    // The series is the year of creation, which numerFull keeps whatever the
    // date becomes later; its lock holds until the commit.
    const int year = f.data.year();
    // The same series lock lockNamedSeries takes, under the name "FakturaPro/<year>"; a dialect
    // without one skips it.
    if (const QString lock = db_.dialect().seriesLock(); !lock.isEmpty())
        db_.exec(lock, {{QStringLiteral("r"), QStringLiteral("FakturaPro/%1").arg(year)}});
    // The year is matched by the numerFull suffix "/<year>", not by Data. An empty year yields 1
    // through coalesce; a highest of 7 yields 8.
    const int numer = db_.scalar(QStringLiteral("select coalesce(max(numer),0)+1 from FakturaPro where numerFull like :y"),
                                 {{QStringLiteral("y"), QStringLiteral("%/") + QString::number(year)}})
                          .toInt();
    // Wartosc is inserted as 0; storeTotal sets it once the lines are written.
    Query insert(db_, db_.dialect().returningKey(
                          QStringLiteral("insert into FakturaPro (idstudenta, Zaplacona, Kto, numer, numerFull, Nazwa, Adres, Kod, Miasto, NIP, Termin, Data, "
                                         "Sposob, tytul1, tytul2, lcid, rachunek, Wartosc, oNazwa, oAdres, oKod, oMiasto, oNIP) values (:s, :z, :kto, :n, "
                                         ":nf, :na, :ad, :ko, :mi, :nip, :te, :d, :sp, :t1, :t2, :l, :r, 0, :ona, :oad, :oko, :omi, :onip)"),
                          QStringLiteral("idfp")));
    insert
        .bind({{QStringLiteral("s"), studentId}, {QStringLiteral("z"), f.zaplacona}, {QStringLiteral("kto"), who_}, {QStringLiteral("n"), numer},
               {QStringLiteral("nf"), proFormaFullNumber(numer, album.toString(), year)}, {QStringLiteral("na"), f.first.block.nazwa},
               {QStringLiteral("ad"), f.first.block.adres}, {QStringLiteral("ko"), f.first.block.kod}, {QStringLiteral("mi"), f.first.block.miasto},
               {QStringLiteral("nip"), f.first.block.nip}, {QStringLiteral("te"), f.termin}, {QStringLiteral("d"), f.data},
               {QStringLiteral("sp"), f.sposob}, {QStringLiteral("t1"), f.first.tytul}, {QStringLiteral("t2"), f.second.tytul},
               {QStringLiteral("l"), f.lcid}, {QStringLiteral("r"), f.rachunek}, {QStringLiteral("ona"), f.second.block.nazwa},
               {QStringLiteral("oad"), f.second.block.adres}, {QStringLiteral("oko"), f.second.block.kod}, {QStringLiteral("omi"), f.second.block.miasto},
               {QStringLiteral("onip"), f.second.block.nip}})
        .exec();
    const qint64 idfp = insert.insertedKey();
    // A pro-forma created as paid is stamped with the current time.
    if (f.zaplacona)
        db_.exec(QStringLiteral("update FakturaPro set DataZaplaty= :n where idfp= :f"), {{QStringLiteral("n"), Clock::now()}, {QStringLiteral("f"), idfp}});
    writeLines(idfp, f.lines);
    storeTotal(idfp);
    ProFormaRow row = read(idfp);
    tx.commit();
    return row;
}

// Rewrites every editable column and all lines. numer, numerFull and idstudenta are left as they
// are.
ProFormaRow ProForma::change(qint64 idfp, const ProFormaFields& f)
{
    checkFields(f);
    Transaction tx(db_);
    // Called only for its throw when the row is gone.
    read(idfp);
    const bool second = !f.second.block.nazwa.trimmed().isEmpty();
    const Party none;
    // A blank second party clears all the o-columns through an empty Party.
    const Party& o = second ? f.second.block : none;
    // Student, Platnik and Odbiorca are reset to NULL on every change, as attachParties does for
    // faktury.
    db_.exec(QStringLiteral("update FakturaPro set Data= :d, Termin= :te, Sposob= :sp, lcid= :l, rachunek= :r, Zaplacona= :z, "
                            "tytul1= :t1, Nazwa= :na, Adres= :ad, Kod= :ko, Miasto= :mi, NIP= :nip, "
                            "tytul2= :t2, oNazwa= :ona, oAdres= :oad, oKod= :oko, oMiasto= :omi, oNIP= :onip, "
                            "Student=null, Platnik=null, Odbiorca=null where idfp= :f"),
             {{QStringLiteral("d"), f.data}, {QStringLiteral("te"), f.termin}, {QStringLiteral("sp"), f.sposob}, {QStringLiteral("l"), f.lcid},
              {QStringLiteral("r"), f.rachunek}, {QStringLiteral("z"), f.zaplacona}, {QStringLiteral("t1"), f.first.tytul},
              {QStringLiteral("na"), f.first.block.nazwa}, {QStringLiteral("ad"), f.first.block.adres}, {QStringLiteral("ko"), f.first.block.kod},
              {QStringLiteral("mi"), f.first.block.miasto}, {QStringLiteral("nip"), f.first.block.nip}, {QStringLiteral("t2"), f.second.tytul},
              {QStringLiteral("ona"), o.nazwa}, {QStringLiteral("oad"), o.adres}, {QStringLiteral("oko"), o.kod},
              {QStringLiteral("omi"), o.miasto}, {QStringLiteral("onip"), o.nip}, {QStringLiteral("f"), idfp}});
    // Ticked by hand it is paid from now; unticked it is unpaid again.
    db_.exec(QStringLiteral("update FakturaPro set DataZaplaty= :n where idfp= :f and Zaplacona<>0 and DataZaplaty is null"),
             {{QStringLiteral("n"), Clock::now()}, {QStringLiteral("f"), idfp}});
    // Runs after the stamping update: a date already stamped stays while Zaplacona stays set, and
    // is cleared only when it is unset.
    db_.exec(QStringLiteral("update FakturaPro set DataZaplaty=null where idfp= :f and Zaplacona=0"), {{QStringLiteral("f"), idfp}});
    writeLines(idfp, f.lines);
    storeTotal(idfp);
    ProFormaRow row = read(idfp);
    tx.commit();
    return row;
}

// Returns whether the pro-forma row existed; false still commits the empty deletes.
bool ProForma::remove(qint64 idfp)
{
    Transaction tx(db_);
    // The lines go with it: nothing else reads them.
    db_.exec(QStringLiteral("delete from FakturaProPoz where idfp= :f"), {{QStringLiteral("f"), idfp}});
    const bool deleted = db_.exec(QStringLiteral("delete from FakturaPro where idfp= :f"), {{QStringLiteral("f"), idfp}}) > 0;
    tx.commit();
    return deleted;
}

// Returns the line's idfp and throws when the line is gone: an invalid result means no row, a null
// one means a row without idfp.
qint64 ProForma::studentOfLine(qint64 idfpoz)
{
    const QVariant idfp = db_.scalar(QStringLiteral("select idfp from FakturaProPoz where idfpoz= :p"), {{QStringLiteral("p"), idfpoz}});
    if (!idfp.isValid() || idfp.isNull())
        throw ProFormaRefused(QStringLiteral("Pozycja %1 została w międzyczasie usunięta na innym stanowisku.").arg(idfpoz));
    return idfp.toLongLong();
}

// The line is checked before the transaction opens. Its key is forced to 0 so writeLines inserts
// it, while the existing lines are re-sent with their keys and updated with recomputed values.
ProFormaRow ProForma::addLine(qint64 idfp, const ProFormaLine& line)
{
    if (const QString refused = checkProFormaLine(line.opis, line.ilosc, line.kwota); !refused.isEmpty())
        throw ProFormaRefused(refused);
    Transaction tx(db_);
    ProFormaRow row = read(idfp);
    ProFormaLine added = line;
    added.idfpoz = 0;
    row.fields.lines << added;
    writeLines(idfp, row.fields.lines);
    storeTotal(idfp);
    row = read(idfp);
    tx.commit();
    return row;
}

ProFormaRow ProForma::changeLine(qint64 idfpoz, const ProFormaLine& line)
{
    if (const QString refused = checkProFormaLine(line.opis, line.ilosc, line.kwota); !refused.isEmpty())
        throw ProFormaRefused(refused);
    Transaction tx(db_);
    const qint64 idfp = studentOfLine(idfpoz);
    ProFormaRow row = read(idfp);
    // The empty Money is ignored by writeLines, which recomputes the value.
    for (ProFormaLine& l : row.fields.lines)
        if (l.idfpoz == idfpoz)
            l = {idfpoz, line.opis, line.ilosc, line.kwota, Money()};
    writeLines(idfp, row.fields.lines);
    storeTotal(idfp);
    row = read(idfp);
    tx.commit();
    return row;
}

// Deletes directly without writeLines, then recomputes the total.
ProFormaRow ProForma::deleteLine(qint64 idfpoz)
{
    Transaction tx(db_);
    const qint64 idfp = studentOfLine(idfpoz);
    db_.exec(QStringLiteral("delete from FakturaProPoz where idfpoz= :p"), {{QStringLiteral("p"), idfpoz}});
    storeTotal(idfp);
    ProFormaRow row = read(idfp);
    tx.commit();
    return row;
}

// Every distinct non-NULL line description of all pro-formas, sorted.
QStringList ProForma::descriptions()
{
    QStringList list;
    Query q(db_, QStringLiteral("select distinct opis from FakturaProPoz where opis is not null order by opis"));
    q.exec();
    while (q.next())
        list << q.text(QStringLiteral("opis"));
    return list;
}

// Case-insensitive match on all five fields, with NULL compared as empty; the lowest matching
// idplatnika wins. With no match, a new register entry is added.
qint64 ProForma::findOrAddParty(const Party& party)
{
    Query q(db_, QStringLiteral("select idplatnika from platnicy where lower(coalesce(nazwa,''))=lower(:n) and lower(coalesce(adres,''))=lower(:a) "
                                "and lower(coalesce(kod,''))=lower(:k) and lower(coalesce(miasto,''))=lower(:m) and lower(coalesce(nip,''))=lower(:p) "
                                "order by idplatnika"));
    q.bind({{QStringLiteral("n"), party.nazwa}, {QStringLiteral("a"), party.adres}, {QStringLiteral("k"), party.kod},
            {QStringLiteral("m"), party.miasto}, {QStringLiteral("p"), party.nip}})
        .exec();
    if (q.next())
        return q.toInt64(QStringLiteral("idplatnika"));
    return PayerRegister(db_).add(party);
}

// The first party always becomes the payer. The recipient is 0 when the second party's name is
// blank.
void ProForma::attachParties(qint64 idw, const ProFormaRow& p)
{
    const ProFormaFields& f = p.fields;
    const qint64 payer = findOrAddParty(f.first.block);
    const bool second = !f.second.block.nazwa.trimmed().isEmpty();
    const qint64 recipient = second ? findOrAddParty(f.second.block) : 0;
    // Titles are stored as positions in proFormaRoles; indexOf gives -1 for a title not in the
    // list.
    db_.exec(QStringLiteral("update wplaty set tytulPlatnik= :tp, tytulOdbiorca= :to, idplatnika= :p, idodbiorcy= :o where IDW= :w"),
             {{QStringLiteral("tp"), int(proFormaRoles.indexOf(f.first.tytul))},
              {QStringLiteral("to"), int(proFormaRoles.indexOf(f.second.tytul))},
              {QStringLiteral("p"), payer},
              {QStringLiteral("o"), recipient},
              {QStringLiteral("w"), idw}});
    // The lists take the parties afresh.
    db_.exec(QStringLiteral("update faktury set Student=null, Platnik=null, Odbiorca=null where IDWplaty= :w"), {{QStringLiteral("w"), idw}});
}

// Anything other than exactly one updated row, whether already paid or gone, throws. Inside issue
// and bind the throw comes before the commit.
void ProForma::markPaid(qint64 idfp)
{
    // Only an unpaid one: a second conversion of it finds nothing to mark.
    if (db_.exec(QStringLiteral("update FakturaPro set Zaplacona= :t, DataZaplaty= :n where idfp= :f and coalesce(Zaplacona,0)=0"),
                 {{QStringLiteral("t"), true}, {QStringLiteral("n"), Clock::now()}, {QStringLiteral("f"), idfp}})
        != 1)
        throw ProFormaRefused(alreadyPaid);
}

// Turns an unpaid pro-forma into an invoice payment of its currency. The charges come either from
// `chosen` or from matching the open charges against the lines and total, with charges created
// first when the student has none open.
ProFormaIssued ProForma::issue(qint64 idfp, const QList<qint64>& chosen, bool dryRun)
{
    Transaction tx(db_);
    const ProFormaRow p = read(idfp);
    if (p.fields.zaplacona)
        throw ProFormaRefused(alreadyPaid);
    const QList<ProFormaLine>& lines = p.fields.lines;
    if (lines.isEmpty())
        throw ProFormaRefused(QStringLiteral("Faktura pro-forma nie ma pozycji."));
    Money total;
    for (const ProFormaLine& l : lines)
        total += l.wartosc;

    ProFormaIssued result;
    // Only the pro-forma's currency: a charge in another one cannot be paid
    // by it, and one payment has one currency.
    auto unsettled = [&] {
        QList<OpenCharge> open;
        for (const OpenCharge& c : openCharges(db_, p.idstudenta))
            if (c.lcid == p.fields.lcid)
                open << c;
        return open;
    };
    QList<OpenCharge> open = unsettled();
    const QDate today = Clock::today();
    // Only with nothing chosen and nothing open: one charge per line, with the line's value and
    // description, due today. The open list is then read again so the match sees them.
    if (chosen.isEmpty() && open.isEmpty()) {
        for (const ProFormaLine& l : lines) {
            Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, "
                                                                   "IDW, idtranszy, lcid) values (:s, :k, :z, :d, :a, :b, 0, 0, :l)"),
                                                    QStringLiteral("IDObciazenia")));
            q.bind({{QStringLiteral("s"), p.idstudenta}, {QStringLiteral("k"), l.wartosc}, {QStringLiteral("z"), l.opis}, {QStringLiteral("d"), today},
                    {QStringLiteral("a"), false}, {QStringLiteral("b"), false}, {QStringLiteral("l"), p.fields.lcid}})
                .exec();
            result.createdCharges << q.insertedKey();
        }
        open = unsettled();
    }

    QList<qint64> settle;
    QString title;
    bool pair = false;
    if (!chosen.isEmpty()) {
        // Every chosen id must be an open charge in the pro-forma's currency. They are settled in
        // the given order, with no pairing and no title.
        for (qint64 id : chosen)
            if (std::none_of(open.cbegin(), open.cend(), [id](const OpenCharge& c) { return c.id == id; }))
                throw ProFormaRefused(QStringLiteral("Obciążenie %1 nie jest niezapłaconym obciążeniem studenta w walucie pro-formy.").arg(id));
        settle = chosen;
    } else {
        QList<OpenAmount> amounts;
        for (const OpenCharge& c : open)
            amounts.append({c.id, c.kwota});
        // Matches the open amounts against the number of lines and the total.
        const ProFormaMatch match = matchProForma(amounts, int(lines.size()), total);
        if (match.kind == ProFormaMatch::Kind::None) {
            // Nothing is written without a match, not even charges.
            result.proposal = match.charges;
            result.message = notCreated;
            return result;
        }
        settle = match.charges;
        pair = true;
        QStringList titles;
        for (const OpenCharge& c : open)
            if (settle.contains(c.id))
                titles << c.zaco;
        // A Whole match joins all titles with "; " plus a trailing "; ", so A and B give "A; B; ".
        // Any other match takes the first title.
        title = match.kind == ProFormaMatch::Kind::Whole ? titles.join(QStringLiteral("; ")) + QStringLiteral("; ") : titles.value(0);
    }

    NewPayment payment;
    payment.studentId = p.idstudenta;
    payment.charges = settle;
    payment.date = today;
    payment.sposob = QStringLiteral("Przelew");
    payment.kind = DocumentKind::Invoice;
    // The title is cut to 250 characters.
    if (!title.isEmpty())
        payment.title = title.left(250);
    payment.lcid = p.fields.lcid;
    try {
        // The payment is added inside this transaction. Its refusal is rethrown as ProFormaRefused
        // with the same message.
        result.payment = TWplaty(db_, who_).addWithin(payment);
    } catch (const PaymentRefused& e) {
        throw ProFormaRefused(e.message());
    }
    result.settled = settle;
    // The i-th settled charge gets the i-th line's description, for as many as the shorter list
    // holds.
    if (pair)
        for (int i = 0; i < settle.size() && i < lines.size(); ++i)
            db_.exec(QStringLiteral("update obciazenia set TytulFaktura= :t where IDObciazenia= :o"),
                     {{QStringLiteral("t"), lines[i].opis}, {QStringLiteral("o"), settle[i]}});
    attachParties(result.payment.idw, p);
    markPaid(idfp);
    result.created = true;
    result.message = created;
    // With dryRun the transaction is left uncommitted, while the result is returned as for a real
    // run.
    if (!dryRun)
        tx.commit();
    return result;
}

// The student's plain invoices (status NULL or empty), ordered by payment date and key, each with
// its charges.
QList<BindableInvoice> ProForma::bindable(qint64 studentId)
{
    QList<BindableInvoice> list;
    const QString album = db_.scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), studentId}}).toString();
    Query q(db_, QStringLiteral("select w.IDW, w.Kwota, w.lcid, w.DataZaplaty, f.Numer from wplaty w inner join faktury f on f.IDWplaty=w.IDW "
                                "where w.IDStudenta= :s and (f.status is null or f.status='') order by w.DataZaplaty, w.IDW"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next()) {
        BindableInvoice b;
        b.idw = q.toInt64(QStringLiteral("IDW"));
        // Rows of one payment are adjacent under this order, so only its first invoice row is
        // kept.
        if (!list.isEmpty() && list.last().idw == b.idw)
            continue;
        b.kwota = q.money(QStringLiteral("Kwota"));
        // Number 12, album "1234" and a payment year Y give "12 /1234/P/Y " followed by the
        // formatted amount.
        b.text = QString::number(q.toInt(QStringLiteral("Numer"))) + QStringLiteral(" /") + album + QStringLiteral("/P/")
            + QString::number(q.date(QStringLiteral("DataZaplaty")).year()) + QLatin1Char(' ')
            + CurrFormatFromLCID(normaliseLcid(q.value(QStringLiteral("lcid"))), b.kwota);
        list << b;
    }
    for (BindableInvoice& b : list)
        b.charges = paymentCharges(db_, b.idw);
    return list;
}

// Empty when the charge count equals the line count and the payment amount equals the lines'
// total; the count is checked first.
QString ProForma::bindingMismatch(const ProFormaRow& proforma, const BindableInvoice& invoice)
{
    if (invoice.charges.size() != proforma.fields.lines.size())
        return linesDiffer;
    Money total;
    for (const ProFormaLine& l : proforma.fields.lines)
        total += l.wartosc;
    if (invoice.kwota != total)
        return valueDiffers;
    return {};
}

// Binds an unpaid pro-forma to one of its student's invoice payments found by bindable, after the
// same count and value checks as bindingMismatch.
void ProForma::bind(qint64 idfp, qint64 idw, const QStringList& descriptions)
{
    Transaction tx(db_);
    const ProFormaRow p = read(idfp);
    if (p.fields.zaplacona)
        throw ProFormaRefused(alreadyPaid);
    const QList<BindableInvoice> invoices = bindable(p.idstudenta);
    const auto it = std::find_if(invoices.cbegin(), invoices.cend(), [idw](const BindableInvoice& b) { return b.idw == idw; });
    if (it == invoices.cend())
        throw ProFormaRefused(QStringLiteral("Wpłata %1 nie jest fakturą tego studenta (mogła zostać usunięta na innym stanowisku).").arg(idw));
    if (const QString mismatch = bindingMismatch(p, *it); !mismatch.isEmpty())
        throw ProFormaRefused(mismatch);
    // With no descriptions given, the lines' descriptions are used. Either way there must be one
    // per charge.
    QStringList titles = descriptions;
    if (titles.isEmpty())
        for (const ProFormaLine& l : p.fields.lines)
            titles << l.opis;
    if (titles.size() != it->charges.size())
        throw ProFormaRefused(linesDiffer);
    attachParties(idw, p);
    // The i-th charge of the payment gets the i-th title.
    for (int i = 0; i < it->charges.size(); ++i)
        db_.exec(QStringLiteral("update obciazenia set TytulFaktura= :t where IDObciazenia= :o"),
                 {{QStringLiteral("t"), titles[i]}, {QStringLiteral("o"), it->charges[i].id}});
    markPaid(idfp);
    tx.commit();
}
