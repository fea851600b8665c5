/*
 * Reads, adds, changes, pastes and copies tuition schemes. These are instalment rows in raty for
 * two families: a non-standard family keyed by specialisation ID, and a standard family keyed by
 * NazwaSpec, NazwaKier, NazwaTryb, kind and promotion code. Incidental schemes keep their rows in
 * RatyInne and are named in RatyInneOpis. Every read goes through read and rataFromRow in
 * date-then-id order. Additions validate with check, expand a series, apply the family's title
 * rule and insert all rows in one transaction. A DbError is logged by failed and returned as the
 * message.
 */
#include "core/tuition/schemes.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/charge_rules.h"
#include "core/util/log_file.h"

#include <QSqlRecord>

namespace {
// A null QString binds as NULL, which equals nothing: the scheme without
// promotion is stored and found under the empty text.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The incidental list has idi where the other has idspecjalnosci; rataFromRow tells the two row
// shapes apart by that column.
const QString rataColumns = QStringLiteral(
    "idraty, idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, NazwaTryb, TytulFaktury, kod");
const QString incidentalColumns = QStringLiteral("idraty, idi, czesne, data, tytul, lcid, TytulFaktury");

// The order in which a paste or "Kopiuj do" takes the kinds.
const int pasteOrderNonStandard[] = {TuitionRules::Semester, TuitionRules::Yearly, TuitionRules::Monthly};
// The standard order also has Raty6; pasteStandard skips it when the source is non-standard.
const int pasteOrderStandard[] = {TuitionRules::Semester, TuitionRules::Yearly, TuitionRules::Raty6, TuitionRules::Monthly};
}

Rata rataFromRow(const Query& q)
{
    Rata r;
    r.idraty = q.toInt64(QStringLiteral("idraty"));
    r.czesne = q.money(QStringLiteral("czesne"));
    r.data = q.date(QStringLiteral("data"));
    r.tytul = q.text(QStringLiteral("tytul"));
    if (!q.isNull(QStringLiteral("lcid")))
        r.lcid = q.toInt(QStringLiteral("lcid"));
    r.tytulFaktury = q.text(QStringLiteral("TytulFaktury"));
    const QSqlRecord rec = const_cast<Query&>(q).raw().record();
    // Only raty rows carry idspecjalnosci. An incidental row has no kind, names or code, and its
    // idi goes into the idspecjalnosci field.
    if (rec.indexOf(QStringLiteral("idspecjalnosci")) >= 0) {
        r.idspecjalnosci = q.toInt64(QStringLiteral("idspecjalnosci"));
        r.rodzaj = q.toInt(QStringLiteral("rodzaj"));
        r.nazwaSpec = q.text(QStringLiteral("NazwaSpec"));
        r.nazwaKier = q.text(QStringLiteral("NazwaKier"));
        r.nazwaTryb = q.text(QStringLiteral("NazwaTryb"));
        r.kod = q.text(QStringLiteral("kod"));
    } else {
        r.idspecjalnosci = q.toInt64(QStringLiteral("idi"));
    }
    return r;
}

TSchematy::TSchematy(Database& db, QString who) : db_(db), who_(std::move(who)) {}

Schemat TSchematy::read(Query& q)
{
    Schemat out;
    // The caller binds; read executes and collects every row.
    q.exec();
    while (q.next())
        out.append(rataFromRow(q));
    return out;
}

Schemat TSchematy::nonStandard(qint64 specialisation, int kind)
{
    // coalesce makes a NULL rodzaj count as kind 0.
    Query q(db_, QStringLiteral("select %1 from raty where idspecjalnosci= :s and coalesce(rodzaj,0)= :k order by data, idraty")
                     .arg(rataColumns));
    q.bind({{QStringLiteral("s"), specialisation}, {QStringLiteral("k"), kind}});
    return read(q);
}

Schemat TSchematy::standard(const StandardNames& n, int kind, const QString& code)
{
    // Together with text(), coalesce(kod,'') makes a NULL kod and an empty kod both match the
    // scheme without promotion.
    Query q(db_, QStringLiteral("select %1 from raty where NazwaSpec= :s and NazwaKier= :k and NazwaTryb= :t "
                                "and coalesce(rodzaj,0)= :r and coalesce(kod,'')= :c order by data, idraty")
                     .arg(rataColumns));
    q.bind({{QStringLiteral("s"), text(n.specjalnosc)}, {QStringLiteral("k"), text(n.kierunek)}, {QStringLiteral("t"), text(n.tryb)},
            {QStringLiteral("r"), kind}, {QStringLiteral("c"), text(code)}});
    return read(q);
}

StandardNames TSchematy::namesOf(qint64 specialisation)
{
    // The left joins keep a specialisation without a kierunek or tryb, which then gives null
    // names. An unknown ID gives empty names.
    Query q(db_, QStringLiteral("select s.NazwaSpecjalnosci, k.NazwaKierunku, t.NazwaTrybu from specjalnosci s "
                                "left join kierunki k on k.IDKierunku=s.Kierunek left join tryby t on t.IDTrybu=k.Tryb "
                                "where s.IDSpecjalnosci= :s"));
    q.bind(QStringLiteral("s"), specialisation).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("NazwaSpecjalnosci")), q.text(QStringLiteral("NazwaKierunku")), q.text(QStringLiteral("NazwaTrybu"))};
}

QString TSchematy::check(const NewInstalments& what)
{
    // The checks run in order: amount, date, then the series count (only for a series), then the
    // title. The first refusal found is returned.
    if (QString refused = ChargeRules::checkAmount(what.kwota); !refused.isEmpty())
        return refused;
    if (!what.data.isValid())
        return QStringLiteral("Podaj datę raty.");
    if (what.seria)
        if (QString refused = TuitionRules::checkSeriesCount(what.ileMiesiecy); !refused.isEmpty())
            return refused;
    return TuitionRules::checkTitle(what.tytul);
}

namespace {
// The instalments "Dodaj" makes, titles as typed (the family's rule comes after).
QList<Rata> expand(const NewInstalments& what)
{
    QList<Rata> out;
    // A series is split by TuitionRules::series into dated titles; otherwise there is one
    // instalment. Each item gets the same amount and lcid.
    const auto items = what.seria ? TuitionRules::series(what.tytul, what.data, what.ileMiesiecy)
                                  : QList<TuitionRules::SeriesItem>{{what.tytul, what.data}};
    for (const auto& item : items) {
        Rata r;
        r.tytul = item.title;
        r.data = item.date;
        r.czesne = what.kwota;
        r.lcid = what.lcid;
        out.append(r);
    }
    return out;
}
}

QString TSchematy::addNonStandard(qint64 specialisation, int kind, const NewInstalments& what, int* written)
{
    if (QString refused = check(what); !refused.isEmpty())
        return refused;
    // Input is validated before the specialisation, so an invalid amount is reported even when
    // none is selected.
    if (specialisation <= 0)
        return QStringLiteral("Wybierz specjalność.");
    QList<Rata> rows = expand(what);
    for (Rata& r : rows) {
        r.idspecjalnosci = specialisation;
        r.rodzaj = kind;
        // The family's title rule is applied to each expanded title, after the series has numbered
        // them.
        r.tytul = TuitionRules::nonStandardTitle(r.tytul);
    }
    return write(rows, written);
}

QString TSchematy::addStandard(const StandardNames& names, const QString& code, int kind, const NewInstalments& what,
                               int* written)
{
    if (QString refused = check(what); !refused.isEmpty())
        return refused;
    if (names.specjalnosc.isEmpty())
        return QStringLiteral("Wybierz specjalność.");
    QList<Rata> rows = expand(what);
    for (Rata& r : rows) {
        r.rodzaj = kind;
        r.nazwaSpec = names.specjalnosc;
        r.nazwaKier = names.kierunek;
        r.nazwaTryb = names.tryb;
        // Standard rows keep idspecjalnosci at 0 and are found by the three names plus kind and
        // code.
        r.kod = code;
        r.tytul = TuitionRules::standardTitle(r.tytul);
    }
    return write(rows, written);
}

void TSchematy::insert(const Rata& r)
{
    // Unset names and an unset TytulFaktury are stored as empty text, not NULL, so the standard
    // lookup can still match them.
    db_.exec(QStringLiteral("insert into raty (idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, NazwaTryb, "
                            "TytulFaktury, kod) values (:s, :c, :d, :t, :l, :r, :ns, :nk, :nt, :tf, :kod)"),
             {{QStringLiteral("s"), r.idspecjalnosci},
              {QStringLiteral("c"), r.czesne},
              {QStringLiteral("d"), r.data},
              {QStringLiteral("t"), r.tytul},
              {QStringLiteral("l"), r.lcid ? SqlValue(*r.lcid) : SqlValue()},
              {QStringLiteral("r"), r.rodzaj},
              {QStringLiteral("ns"), text(r.nazwaSpec)},
              {QStringLiteral("nk"), text(r.nazwaKier)},
              {QStringLiteral("nt"), text(r.nazwaTryb)},
              {QStringLiteral("tf"), text(r.tytulFaktury)},
              {QStringLiteral("kod"), text(r.kod)}});
}

QString TSchematy::write(const QList<Rata>& rows, int* written)
{
    try {
        // All rows go in one transaction, so a failed insert writes none of the batch. The count
        // is reported only after commit.
        Transaction tx(db_);
        for (const Rata& r : rows)
            insert(r);
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    if (written)
        *written = int(rows.size());
    return {};
}

QString TSchematy::failed(const std::exception& e)
{
    const QString text = QString::fromStdString(e.what());
    const auto* db = dynamic_cast<const DbError*>(&e);
    SaveErrorLog(db_, db ? db->fullText() : text, QStringLiteral("DbError"), who_);
    WriteLog(QStringLiteral("Schematy czesnego: %1").arg(db ? db->fullText() : text));
    return db ? db->message() : text;
}

// Both families keep their instalments in tables of one shape; `table` is
// always one of the two names above, never outside input.
QString TSchematy::changeRow(const QString& table, const Rata& r)
{
    // Only the amount and the title are checked. The update sets just amount, date, title and
    // lcid, so the row keeps its family, kind and code; an unset lcid is stored as 1045.
    if (QString refused = ChargeRules::checkAmount(r.czesne); !refused.isEmpty())
        return refused;
    if (QString refused = TuitionRules::checkTitle(r.tytul); !refused.isEmpty())
        return refused;
    try {
        db_.exec(QStringLiteral("update %1 set czesne= :c, data= :d, tytul= :t, lcid= :l where idraty= :i").arg(table),
                 {{QStringLiteral("c"), r.czesne},
                  {QStringLiteral("d"), r.data},
                  {QStringLiteral("t"), r.tytul},
                  {QStringLiteral("l"), r.lcid.value_or(1045)},
                  {QStringLiteral("i"), r.idraty}});
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TSchematy::removeRow(const QString& table, qint64 idraty)
{
    try {
        // Deleting an ID that no longer exists changes nothing and still returns success.
        db_.exec(QStringLiteral("delete from %1 where idraty= :i").arg(table), {{QStringLiteral("i"), idraty}});
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TSchematy::change(const Rata& r)
{
    return changeRow(QStringLiteral("raty"), r);
}

QString TSchematy::remove(qint64 idraty)
{
    return removeRow(QStringLiteral("raty"), idraty);
}

QString TSchematy::pasteNonStandard(const SchemeClipboard& from, qint64 specialisation, const QString& code, int* written)
{
    if (from.isEmpty())
        return QStringLiteral("Najpierw skopiuj schemat.");
    if (specialisation <= 0)
        return QStringLiteral("Wybierz specjalność.");
    // A paste back onto the specialisation it was copied from is refused.
    if (from.specialisation == specialisation)
        return QStringLiteral("Nie można wkleić schematu do specjalności, z której został skopiowany.");
    QList<Rata> rows;
    for (int kind : pasteOrderNonStandard) {
        // A positive clipboard specialisation reads the non-standard scheme; otherwise the
        // standard scheme is read by the clipboard's names and the given code. For example,
        // specialisation 7 pasted into 9 inserts 7's semester, yearly and monthly rows under 9.
        const Schemat source = from.specialisation > 0 ? nonStandard(from.specialisation, kind) : standard(from.names, kind, code);
        for (Rata r : source) {
            r.idspecjalnosci = specialisation;
            // Only NazwaSpec is cleared; kind, NazwaKier, NazwaTryb and kod are carried over as
            // read.
            r.nazwaSpec.clear();
            rows.append(r);
        }
    }
    return write(rows, written);
}

QString TSchematy::pasteStandard(const SchemeClipboard& from, const StandardNames& to, const QString& code, int* written)
{
    if (from.isEmpty())
        return QStringLiteral("Najpierw skopiuj schemat.");
    if (to.specjalnosc.isEmpty())
        return QStringLiteral("Wybierz specjalność.");
    // The same-source refusal applies only when from.specialisation is negative and all three
    // names match the target.
    if (from.specialisation < 0 && from.names.specjalnosc == to.specjalnosc && from.names.kierunek == to.kierunek && from.names.tryb == to.tryb)
        return QStringLiteral("Nie można wkleić schematu do specjalności, z której został skopiowany.");
    QList<Rata> rows;
    for (int kind : pasteOrderStandard) {
        if (from.specialisation > 0 && kind == TuitionRules::Raty6)
            continue; // the non-standard family has no "Raty 6"
        const Schemat source = from.specialisation > 0 ? nonStandard(from.specialisation, kind) : standard(from.names, kind, code);
        for (Rata r : source) {
            // Each pasted row takes the target names and code, and its idspecjalnosci is reset to
            // 0.
            r.idspecjalnosci = 0;
            r.nazwaSpec = to.specjalnosc;
            r.nazwaKier = to.kierunek;
            r.nazwaTryb = to.tryb;
            r.kod = code;
            rows.append(r);
        }
    }
    return write(rows, written);
}

QString TSchematy::copyTo(const StandardNames& source, const QString& code, const QString& kier, const QString& tryb,
                          const QStringList& specialisations, int* written)
{
    int count = 0;
    try {
        // One transaction covers every listed specialisation, so a failure copies nothing. The
        // source itself is skipped when listed.
        Transaction tx(db_);
        for (const QString& specjalnosc : specialisations) {
            const StandardNames target{specjalnosc, kier, tryb};
            if (target.specjalnosc == source.specjalnosc && target.kierunek == source.kierunek && target.tryb == source.tryb)
                continue;
            for (int kind : pasteOrderStandard) {
                // Read inside the transaction: a kind added meanwhile elsewhere is not doubled.
                if (!standard(target, kind, code).isEmpty())
                    continue;
                for (Rata r : standard(source, kind, code)) {
                    r.idspecjalnosci = 0;
                    r.nazwaSpec = specjalnosc;
                    r.nazwaKier = kier;
                    r.nazwaTryb = tryb;
                    insert(r);
                    ++count;
                }
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    if (written)
        *written = count;
    return {};
}

// ---- incidental schemes -----------------------------------------------------

QList<TSchematy::Incidental> TSchematy::incidentalSchemes()
{
    QList<Incidental> out;
    // Incidental schemes in idi order, each with its description.
    Query q(db_, QStringLiteral("select idi, opis from RatyInneOpis order by idi"));
    q.exec();
    while (q.next())
        out.append({q.toInt64(QStringLiteral("idi")), q.text(QStringLiteral("opis"))});
    return out;
}

Schemat TSchematy::incidental(qint64 idi)
{
    // rataFromRow puts each row's idi into idspecjalnosci, since these rows have no
    // specialisation.
    Query q(db_, QStringLiteral("select %1 from RatyInne where idi= :i order by data, idraty").arg(incidentalColumns));
    q.bind(QStringLiteral("i"), idi);
    return read(q);
}

namespace {
QString checkSchemeName(Database& db, const QString& opis, qint64 self)
{
    // The emptiness and duplicate tests use the trimmed name, but the length test counts the name
    // as given. `self` excludes the scheme's own row when it is renamed.
    if (opis.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę schematu.");
    if (opis.size() > TuitionRules::titleWidth)
        return QStringLiteral("Nazwa schematu może mieć najwyżej %1 znaków.").arg(TuitionRules::titleWidth);
    // The scheme is chosen by its name when charges are generated: two of one name could not be told apart.
    if (db.scalar(QStringLiteral("select count(*) from RatyInneOpis where opis= :o and idi<> :i"),
                  {{QStringLiteral("o"), opis.trimmed()}, {QStringLiteral("i"), self}})
            .toInt() > 0)
        return QStringLiteral("Schemat o tej nazwie już istnieje.");
    return {};
}
}

QString TSchematy::addIncidentalScheme(const QString& opis, qint64* idi)
{
    try {
        Transaction tx(db_);
        // The name check and the insert share one transaction, and the name is stored trimmed.
        if (QString refused = checkSchemeName(db_, opis, 0); !refused.isEmpty())
            return refused;
        Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into RatyInneOpis (opis) values (:o)"), QStringLiteral("idi")));
        q.bind(QStringLiteral("o"), opis.trimmed()).exec();
        const qint64 id = q.insertedKey();
        tx.commit();
        if (idi)
            *idi = id;
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TSchematy::renameIncidentalScheme(qint64 idi, const QString& opis)
{
    try {
        Transaction tx(db_);
        if (QString refused = checkSchemeName(db_, opis, idi); !refused.isEmpty())
            return refused;
        db_.exec(QStringLiteral("update RatyInneOpis set opis= :o where idi= :i"), {{QStringLiteral("o"), opis.trimmed()}, {QStringLiteral("i"), idi}});
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TSchematy::removeIncidentalScheme(qint64 idi)
{
    try {
        // The instalments are deleted before their description, in one transaction, so neither is
        // left without the other.
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from RatyInne where idi= :i"), {{QStringLiteral("i"), idi}});
        db_.exec(QStringLiteral("delete from RatyInneOpis where idi= :i"), {{QStringLiteral("i"), idi}});
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TSchematy::addIncidental(qint64 idi, const NewInstalments& what, int* written)
{
    if (QString refused = check(what); !refused.isEmpty())
        return refused;
    if (idi <= 0)
        return QStringLiteral("Wybierz schemat.");
    const QList<Rata> rows = expand(what);
    try {
        Transaction tx(db_);
        // Incidental instalments keep their titles as typed with no family rule, and store an
        // empty TytulFaktury. An unset lcid becomes 1045.
        for (const Rata& r : rows)
            db_.exec(QStringLiteral("insert into RatyInne (idi, lcid, czesne, data, tytul, TytulFaktury) values (:i, :l, :c, :d, :t, '')"),
                     {{QStringLiteral("i"), idi},
                      {QStringLiteral("l"), r.lcid.value_or(1045)},
                      {QStringLiteral("c"), r.czesne},
                      {QStringLiteral("d"), r.data},
                      {QStringLiteral("t"), r.tytul}});
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    if (written)
        *written = int(rows.size());
    return {};
}

QString TSchematy::changeIncidental(const Rata& r)
{
    // Same validation and update as scheme rows, applied to RatyInne.
    return changeRow(QStringLiteral("RatyInne"), r);
}

QString TSchematy::removeIncidental(qint64 idraty)
{
    // Deletes one incidental instalment by its idraty, leaving its scheme description.
    return removeRow(QStringLiteral("RatyInne"), idraty);
}
