/*
 * Lists the issued invoices and pro-forma invoices of a date range, after first filling in their
 * missing party texts. Each list function runs its fill function in its own transaction and then
 * reads the rows. It then drops the rows whose number does not begin with the typed prefix and
 * sums their amounts per currency code into the list's totals. The private helpers build the
 * party-text SQL from the database dialect, so concatenation follows that dialect. locateByNumber
 * and totalsCaption work on lists that have already been read.
 */
#include "core/documents/issued_documents.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/invoicing/document_kinds.h"

#include <QStringList>

namespace {
// Text expressions joined as the system joins party texts; an empty column
// adds nothing but its separator, as a blank field does in the original.
QString joined(const Dialect& d, const QStringList& parts)
{
    // Pieces that begin with a quote are SQL literals and go in as they are. Every other piece is
    // a column wrapped in coalesce, so a null column adds empty text instead of making the whole
    // result null. The pieces fold to the left: {"a", "' '", "b"} gives
    // concat(concat(coalesce(a,''),' '),coalesce(b,'')) in the dialect's form.
    QString expr;
    for (const QString& p : parts) {
        const QString piece = p.startsWith(QLatin1Char('\'')) ? p : QStringLiteral("coalesce(%1,'')").arg(p);
        expr = expr.isEmpty() ? piece : d.concat(expr, piece);
    }
    return expr;
}

// Joins surname, space, first name, comma, address, comma, postcode, space and city of the student
// alias `s`.
QString studentText(const Dialect& d, const QString& s)
{
    return joined(d, {s + QStringLiteral(".Nazwisko"), QStringLiteral("' '"), s + QStringLiteral(".Imie"), QStringLiteral("', '"),
                      s + QStringLiteral(".AdresZameldowania"), QStringLiteral("', '"), s + QStringLiteral(".KodZameldowania"),
                      QStringLiteral("' '"), s + QStringLiteral(".MiastoZameldowania")});
}

QString partyText(const Dialect& d, const QString& nazwa, const QString& adres, const QString& kod, const QString& miasto)
{
    return joined(d, {nazwa, QStringLiteral("', '"), adres, QStringLiteral("', '"), kod, QStringLiteral("' '"), miasto});
}

int run(Database& db, const QString& sql, const QDate& from, const QDate& to)
{
    // :d2 is the day after `to`, so the condition `< :d2` takes in all of the last day, timestamps
    // included.
    return db.exec(sql, {{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to.addDays(1)}});
}

bool beginsWith(int numer, const QString& typed)
{
    // Compares decimal text, so numer 1234 matches "12" but not "23", and an empty prefix matches
    // every number.
    return QString::number(numer).startsWith(typed);
}
}

// Fills empty or null Student, Platnik and Odbiorca texts of the period's invoices in one
// transaction. It returns the sum of what the three updates report. Text already present,
// including a '-' written by an earlier run, is never replaced.
int fillDocumentPartyTexts(Database& db, const QDate& from, const QDate& to)
{
    const Dialect& d = db.dialect();
    const QString inPeriod = QStringLiteral(" faktury.data >= :d1 and faktury.data < :d2 ");
    Transaction tx(db);
    // The exists guard skips invoices whose payment or student is missing, so the subquery never
    // writes null into such a row.
    int written = run(db,
                      QStringLiteral("update faktury set Student = (select %1 from wplaty w inner join studenci s on s.ID=w.IDStudenta "
                                     "where w.IDW=faktury.IDWplaty) where coalesce(Student,'')='' and")
                              .arg(studentText(d, QStringLiteral("s")))
                          + inPeriod
                          + QStringLiteral("and exists (select 1 from wplaty w inner join studenci s on s.ID=w.IDStudenta where w.IDW=faktury.IDWplaty)"),
                      from, to);
    // Platnik and Odbiorca use the same update with a different key column of wplaty. %1 occurs
    // twice in the query, and arg replaces both occurrences.
    for (const auto& [column, key] : {std::pair{QStringLiteral("Platnik"), QStringLiteral("idplatnika")}, {QStringLiteral("Odbiorca"), QStringLiteral("idodbiorcy")}}) {
        // A payment without that party gives '-' through coalesce, and that '-' then counts as
        // filled.
        written += run(db,
                       QStringLiteral("update faktury set %1 = coalesce((select %2 from wplaty w inner join platnicy p on p.idplatnika=w.%3 "
                                      "where w.IDW=faktury.IDWplaty), '-') where coalesce(%1,'')='' and")
                               .arg(column, partyText(d, QStringLiteral("p.nazwa"), QStringLiteral("p.adres"), QStringLiteral("p.kod"), QStringLiteral("p.miasto")), key)
                           + inPeriod + QStringLiteral("and exists (select 1 from wplaty w where w.IDW=faktury.IDWplaty)"),
                       from, to);
    }
    tx.commit();
    return written;
}

int fillProformaPartyTexts(Database& db, const QDate& from, const QDate& to)
{
    const Dialect& d = db.dialect();
    const QString inPeriod = QStringLiteral(" FakturaPro.Data >= :d1 and FakturaPro.Data < :d2");
    Transaction tx(db);
    int written = run(db,
                      QStringLiteral("update FakturaPro set Student = (select %1 from studenci s where s.ID=FakturaPro.idstudenta) "
                                     "where coalesce(Student,'')='' and exists (select 1 from studenci s where s.ID=FakturaPro.idstudenta) and")
                              .arg(studentText(d, QStringLiteral("s")))
                          + inPeriod,
                      from, to);
    // The payer text comes from the pro-forma's own columns; an empty Nazwa gives '-' even when
    // the address is set.
    written += run(db,
                   QStringLiteral("update FakturaPro set Platnik = case when coalesce(Nazwa,'')='' then '-' else %1 end where coalesce(Platnik,'')='' and")
                           .arg(partyText(d, QStringLiteral("Nazwa"), QStringLiteral("Adres"), QStringLiteral("Kod"), QStringLiteral("Miasto")))
                       + inPeriod,
                   from, to);
    // The recipient is filled the same way from its o-prefixed columns.
    written += run(db,
                   QStringLiteral("update FakturaPro set Odbiorca = case when coalesce(oNazwa,'')='' then '-' else %1 end where coalesce(Odbiorca,'')='' and")
                           .arg(partyText(d, QStringLiteral("oNazwa"), QStringLiteral("oAdres"), QStringLiteral("oKod"), QStringLiteral("oMiasto")))
                       + inPeriod,
                   from, to);
    tx.commit();
    return written;
}

IssuedDocumentList listIssuedDocuments(Database& db, const IssuedDocumentFilter& filter)
{
    // Listing writes first: the period's missing party texts are filled and committed before the
    // select runs.
    fillDocumentPartyTexts(db, filter.from, filter.to);
    IssuedDocumentList list;
    // The inner joins drop invoices without a payment or a student. Rows come with the newest
    // payment date first.
    Query q = db.query(QStringLiteral("select f.IDFaktury, f.IDWplaty, f.Student, f.Platnik, f.Odbiorca, f.Tytulem, f.Numer, f.status, f.KwotaKor, "
                                      "f.data, s.Imie, s.Nazwisko, s.NumerAlbumu, w.IDStudenta, w.Kwota, w.lcid, w.Sposob, w.DataZaplaty, "
                                      "w.DataWystawieniaFaktury from faktury f inner join wplaty w on f.IDWplaty=w.IDW "
                                      "inner join studenci s on s.ID=w.IDStudenta where f.data >= :d1 and f.data < :d2 ")
                       + (filter.onlyWithTerm ? QStringLiteral("and coalesce(w.zterminem,0)=1 ") : QString())
                       + QStringLiteral("order by w.DataZaplaty desc, f.Numer desc, f.IDFaktury desc"));
    q.bind({{QStringLiteral("d1"), filter.from}, {QStringLiteral("d2"), filter.to.addDays(1)}}).exec();
    while (q.next()) {
        IssuedDocumentRow r;
        r.numer = q.toInt(QStringLiteral("Numer"));
        // The prefix filter runs after reading, so the totals count only the rows that pass it.
        if (!filter.numberPrefix.isEmpty() && !beginsWith(r.numer, filter.numberPrefix))
            continue;
        r.idFaktury = q.toInt64(QStringLiteral("IDFaktury"));
        r.idw = q.toInt64(QStringLiteral("IDWplaty"));
        r.idStudenta = q.toInt64(QStringLiteral("IDStudenta"));
        r.student = q.text(QStringLiteral("Student"));
        r.platnik = q.text(QStringLiteral("Platnik"));
        r.odbiorca = q.text(QStringLiteral("Odbiorca"));
        r.imie = q.text(QStringLiteral("Imie"));
        r.nazwisko = q.text(QStringLiteral("Nazwisko"));
        r.numerAlbumu = q.text(QStringLiteral("NumerAlbumu"));
        r.tytulem = q.text(QStringLiteral("Tytulem"));
        // status is trimmed before kindOfStatus sees it, so blanks around the column's value do
        // not change the kind.
        r.status = q.text(QStringLiteral("status")).trimmed();
        r.data = q.date(QStringLiteral("data"));
        r.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
        r.dataWystawienia = q.dateTime(QStringLiteral("DataWystawieniaFaktury"));
        r.sposob = q.text(QStringLiteral("Sposob"));
        r.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
        const DocumentKind kind = kindOfStatus(r.status);
        const bool correction = kind == DocumentKind::Correction || kind == DocumentKind::NoteCorrection;
        // A correction's row carries its own difference: adding the payment's
        // amount again would count the payment twice.
        r.kwota = correction ? q.money(QStringLiteral("KwotaKor")) : q.money(QStringLiteral("Kwota"));
        // The year in the full number comes from the document date or from the payment date,
        // depending on the kind.
        r.fullNumber = fullNumber(r.numer, kind, r.numerAlbumu, yearFromDocumentDate(kind) ? r.data.year() : r.dataZaplaty.year());
        // Totals are keyed by the normalised currency code; operator[] starts each new code from a
        // default-constructed Money.
        list.totals[r.lcid] += r.kwota;
        list.rows << r;
    }
    return list;
}

ProformaList listProformas(Database& db, const QDate& from, const QDate& to, ProformaPaid paid, const QString& numberPrefix)
{
    fillProformaPartyTexts(db, from, to);
    ProformaList list;
    QString condition;
    // Any other ProformaPaid value adds no condition, so paid and unpaid pro-formas are listed
    // alike.
    if (paid == ProformaPaid::Paid)
        condition = QStringLiteral("and coalesce(p.Zaplacona,0)=1 ");
    else if (paid == ProformaPaid::Unpaid)
        condition = QStringLiteral("and coalesce(p.Zaplacona,0)=0 ");
    Query q = db.query(QStringLiteral("select p.idfp, p.idstudenta, p.Student, p.Platnik, p.Odbiorca, p.numer, p.numerFull, p.Wartosc, p.lcid, "
                                      "p.Sposob, p.DataZaplaty, p.Data, p.Zaplacona, s.NumerAlbumu from FakturaPro p "
                                      "inner join studenci s on s.ID=p.idstudenta where p.Data >= :d1 and p.Data < :d2 ")
                       + condition + QStringLiteral("order by p.Data desc, p.numer desc, p.idfp desc"));
    q.bind({{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to.addDays(1)}}).exec();
    while (q.next()) {
        ProformaRow r;
        r.numer = q.toInt(QStringLiteral("numer"));
        if (!numberPrefix.isEmpty() && !beginsWith(r.numer, numberPrefix))
            continue;
        r.idfp = q.toInt64(QStringLiteral("idfp"));
        r.idStudenta = q.toInt64(QStringLiteral("idstudenta"));
        r.student = q.text(QStringLiteral("Student"));
        r.platnik = q.text(QStringLiteral("Platnik"));
        r.odbiorca = q.text(QStringLiteral("Odbiorca"));
        r.numerAlbumu = q.text(QStringLiteral("NumerAlbumu"));
        r.numerFull = q.text(QStringLiteral("numerFull"));
        r.wartosc = q.money(QStringLiteral("Wartosc"));
        r.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
        r.sposob = q.text(QStringLiteral("Sposob"));
        r.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
        r.data = q.date(QStringLiteral("Data"));
        r.zaplacona = q.flag(QStringLiteral("Zaplacona"));
        list.totals[r.lcid] += r.wartosc;
        list.rows << r;
    }
    return list;
}

// Returns the first row, in list order, whose number starts with `typed`, or -1 if none does. An
// empty `typed` gives 0 for any non-empty list.
int locateByNumber(const QList<IssuedDocumentRow>& rows, const QString& typed)
{
    for (int i = 0; i < rows.size(); ++i)
        if (beginsWith(rows[i].numer, typed))
            return i;
    return -1;
}

int locateByNumber(const QList<ProformaRow>& rows, const QString& typed)
{
    for (int i = 0; i < rows.size(); ++i)
        if (beginsWith(rows[i].numer, typed))
            return i;
    return -1;
}

QString totalsCaption(const CurrencyTotals& totals)
{
    QStringList parts;
    // An empty set still shows a zero amount in code 1045, so the caption never reads "Suma: "
    // alone.
    if (totals.isEmpty())
        parts << CurrFormatFromLCID(1045, Money());
    // Code 1045 always comes first. The other codes follow in the container's iteration order,
    // joined by "; ".
    if (totals.contains(1045))
        parts << CurrFormatFromLCID(1045, totals.value(1045));
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        if (it.key() != 1045)
            parts << CurrFormatFromLCID(it.key(), it.value());
    return QStringLiteral("Suma: ") + parts.join(QStringLiteral("; "));
}
