/*
 * Records a student's payment against chosen charges, deletes a payment, and reads payments, open
 * charges and list colours. Adding first checks the input, the student and the office month. It
 * then re-reads the chosen charges and checks their student, settlement and currency, and checks
 * the student's month. Only after all of that does it issue the document number, insert the
 * payment and its document row, and settle each charge. Every step runs in the caller's
 * transaction, so any refusal thrown on the way leaves nothing committed. Deleting releases the
 * charges before it removes the document and payment rows.
 */
#include "core/ledger/payments.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering.h"
#include "core/ledger/months.h"
#include "core/ledger/charges.h"
#include "core/util/clock.h"

namespace {
// A chosen charge as read inside the transaction; `settled` mirrors Zaplacone and makes the
// payment refuse the charge.
struct ChosenCharge {
    qint64 id = 0;
    qint64 student = 0;
    Money kwota;
    QString zaco;
    int lcid = 1045;
    qint64 idtranszy = 0;
    bool settled = false;
    QDate due;
};
}

// Joins the charge titles with "; " and removes the space just inside brackets, e.g. "Opłata ( A
// )" and "B" become "Opłata (A); B".
QString paymentTitle(const QStringList& chargeTitles)
{
    QString title = chargeTitles.join(QStringLiteral("; "));
    title.replace(QStringLiteral("( "), QStringLiteral("("));
    title.replace(QStringLiteral(" )"), QStringLiteral(")"));
    return title;
}

// `who_` is written as KtoWys on new documents and passed on to the ledger events, numbering and
// charge updates.
TWplaty::TWplaty(Database& db, QString who) : db_(db), who_(std::move(who)) {}

// Throws DbError when the student is missing. A negative payer id is stored as 0. Data and
// DataZaplaty both get `data`, the recipient and InvSend start at 0, and termin is 0 unless
// `zterminem` is set. One faktury row is written with the same title, number and date.
qint64 TWplaty::Dodaj(qint64 idstudenta, int numerf, const QDate& data, const QString& sposob, const QString& zaco, int lcid,
                      qint64 idtranszy, const Money& kwota, bool zterminem, int termin, const QString& status)
{
    Query student(db_, QStringLiteral("select idplatnika, StudentNeedInv from studenci where ID= :s"));
    student.bind(QStringLiteral("s"), idstudenta).exec();
    if (!student.next())
        throw DbError(QStringLiteral("Nie ma studenta o numerze %1.").arg(idstudenta));
    const int payer = std::max(0, student.toInt(QStringLiteral("idplatnika")));
    const bool needInv = student.flag(QStringLiteral("StudentNeedInv"));

    // Both the payment and its document row receive the title cut to 250 characters.
    const QString title = zaco.left(250);
    Query insert(db_, db_.dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, "
                                                                "idplatnika, idodbiorcy, idtranszy, lcid, zterminem, termin, NeedInv, InvSend) "
                                                                "values (:s, :z, :d, :k, :sp, :d2, :p, 0, :t, :l, :zt, :te, :ni, 0)"),
                                                 QStringLiteral("IDW")));
    insert
        .bind({{QStringLiteral("s"), idstudenta}, {QStringLiteral("z"), title}, {QStringLiteral("d"), data}, {QStringLiteral("k"), kwota},
               {QStringLiteral("sp"), sposob}, {QStringLiteral("d2"), data}, {QStringLiteral("p"), payer}, {QStringLiteral("t"), idtranszy},
               {QStringLiteral("l"), lcid}, {QStringLiteral("zt"), zterminem}, {QStringLiteral("te"), zterminem ? termin : 0},
               {QStringLiteral("ni"), needInv}})
        .exec();
    const qint64 idw = insert.insertedKey();

    const DocumentKind kind = kindOfNewPayment(status);
    db_.exec(QStringLiteral("insert into faktury (IDWplaty, Tytulem, Numer, data, status, KtoWys) values (:id, :tyt, :nr, :da, :stat, :kto)"),
             {{QStringLiteral("id"), idw}, {QStringLiteral("tyt"), title}, {QStringLiteral("nr"), numerf}, {QStringLiteral("da"), data},
              {QStringLiteral("stat"), statusOf(kind)}, {QStringLiteral("kto"), who_}});
    return idw;
}

// Commits only when addWithin returns; a PaymentRefused or database exception propagates before
// commit.
AddedPayment TWplaty::add(const NewPayment& p)
{
    Transaction tx(db_);
    AddedPayment added = addWithin(p);
    tx.commit();
    return added;
}

// For callers that already hold a transaction.
AddedPayment TWplaty::addWithin(const NewPayment& p)
{
    if (p.charges.isEmpty())
        throw PaymentRefused(QStringLiteral("Nie wybrano żadnego obciążenia do opłacenia."));
    if (!p.date.isValid() || !Clock::isPlausible(p.date))
        throw PaymentRefused(QStringLiteral("Nieprawidłowa data wpłaty."));
    if (!paymentMethods.contains(p.sposob))
        throw PaymentRefused(QStringLiteral("Nieznana forma płatności: %1.").arg(p.sposob));
    if (p.zterminem && p.termin < 0)
        throw PaymentRefused(QStringLiteral("Termin płatności nie może być ujemny."));
    if (p.kind != DocumentKind::Invoice && p.kind != DocumentKind::Note && p.kind != DocumentKind::Credit)
        throw PaymentRefused(QStringLiteral("Wpłata otrzymuje fakturę, notę odsetkową albo notę uznaniową."));
    if (p.number && *p.number < 1)
        throw PaymentRefused(numberNotPositiveMessage);
    // Removes duplicates and keeps first-occurrence order, e.g. [5, 3, 5] becomes [5, 3], so the
    // IN list and the per-id checks see each charge once.
    QList<qint64> chosen;
    for (qint64 id : p.charges)
        if (!chosen.contains(id))
            chosen << id;

    Query student(db_, QStringLiteral("select NumerAlbumu, rozliczone from studenci where ID= :s"));
    student.bind(QStringLiteral("s"), p.studentId).exec();
    if (!student.next())
        throw PaymentRefused(QStringLiteral("Nie ma studenta o numerze %1.").arg(p.studentId));
    const QString album = student.text(QStringLiteral("NumerAlbumu"));
    if (student.flag(QStringLiteral("rozliczone")))
        throw PaymentRefused(QStringLiteral("Konto rozliczone"));
    // The office month refuses in every mode; the student's own closed month below is bypassed in
    // operator mode.
    if (officeMonthClosed(db_, p.date.year(), p.date.month()))
        throw PaymentRefused(closedMonthMessage);

    // The charges as they are now: another workstation may have settled or
    // deleted one since the list was shown.
    QList<ChosenCharge> charges;
    {
        // Ordered by due date, then id, so the titles, the first charge's currency and the chosen
        // tranche follow that order rather than the order of `p.charges`.
        Query q(db_, QStringLiteral("select IDObciazenia, IDStudenta, Kwota, ZaCo, lcid, idtranszy, Zaplacone, DataWymagalnosci "
                                    "from obciazenia where IDObciazenia in (")
                         + Dialect::inList(QStringLiteral("c"), int(chosen.size()))
                         + QStringLiteral(") order by DataWymagalnosci, IDObciazenia"));
        q.bindList(QStringLiteral("c"), chosen).exec();
        while (q.next())
            charges.append({q.toInt64(QStringLiteral("IDObciazenia")), q.toInt64(QStringLiteral("IDStudenta")),
                            q.money(QStringLiteral("Kwota")), q.text(QStringLiteral("ZaCo")), normaliseLcid(q.value(QStringLiteral("lcid"))),
                            q.toInt64(QStringLiteral("idtranszy")), q.flag(QStringLiteral("Zaplacone")), q.date(QStringLiteral("DataWymagalnosci"))});
    }
    // A charge that belongs to another student gets the same "does not exist" refusal as a deleted
    // one.
    for (qint64 id : chosen) {
        const auto it = std::find_if(charges.cbegin(), charges.cend(), [id](const ChosenCharge& c) { return c.id == id; });
        if (it == charges.cend() || it->student != p.studentId)
            throw PaymentRefused(QStringLiteral("Obciążenie %1 nie istnieje (mogło zostać usunięte na innym stanowisku).").arg(id));
        if (it->settled)
            throw PaymentRefused(QStringLiteral("Obciążenie \"%1\" jest już opłacone.").arg(it->zaco));
    }
    // Every charge must share the first one's lcid. The tranche is the last positive idtranszy in
    // due order, e.g. tranches 0, 7, 9 give 9.
    Money total;
    QStringList titles;
    qint64 tranche = 0;
    for (const ChosenCharge& c : charges) {
        if (c.lcid != charges.first().lcid)
            throw PaymentRefused(QStringLiteral("Wybrane obciążenia są w różnych walutach; jedna wpłata ma jedną walutę."));
        total += c.kwota;
        titles << c.zaco;
        if (c.idtranszy > 0)
            tranche = c.idtranszy;
    }
    if (!p.operatorMode
        && db_.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and rok= :r and miesiac= :m and zamkniety<>0"),
                      {{QStringLiteral("s"), p.studentId}, {QStringLiteral("r"), p.date.year()}, {QStringLiteral("m"), p.date.month()}})
                   .toLongLong()
            > 0)
        throw PaymentRefused(monthClosedMessage);

    // The number is issued only after every refusal above; a NumberRefused message is passed on
    // unchanged as a PaymentRefused.
    DocumentNumbering numbering(db_, who_);
    int numer = 0;
    try {
        numer = numbering.issue(p.kind, p.date, p.number, p.reservedNumber);
    } catch (const NumberRefused& e) {
        throw PaymentRefused(e.message());
    }

    AddedPayment added;
    // An explicit title or currency in the request overrides the joined charge titles or the first
    // charge's lcid.
    added.zaco = p.title.value_or(paymentTitle(titles));
    added.kwota = total;
    added.lcid = p.lcid.value_or(charges.first().lcid);
    added.numer = numer;
    added.fullNumber = fullNumber(numer, p.kind, album, p.date.year());
    added.idw = Dodaj(p.studentId, numer, p.date, p.sposob, added.zaco, added.lcid, tranche, total, p.zterminem, p.termin, statusOf(p.kind));
    TObciazenia settling(db_, who_);
    // The guarded update fails when another workstation settled the charge after the re-read; the
    // throw means add() never commits.
    for (const ChosenCharge& c : charges)
        if (!settling.UstawObciazenie(c.id, added.idw, true, p.studentId))
            throw PaymentRefused(QStringLiteral("Obciążenie \"%1\" zostało opłacone na innym stanowisku.").arg(c.zaco));
    ensureOfficeMonth(db_, p.date.year(), p.date.month());
    ensureStudentMonth(db_, p.studentId, p.date.year(), p.date.month());
    // Only invoices write the "Dodanie wpłaty" ledger event.
    if (p.kind == DocumentKind::Invoice)
        writeLedgerEvent(db_, who_, p.studentId, QStringLiteral("Dodanie wpłaty"));
    return added;
}

// Returns false when no payment with this id belongs to the student. A compensation payment,
// matched after trimming Sposob, is refused unless `compensationAllowed` is set. The event is
// written first and the charges released before the document and payment rows go, all in one
// transaction.
bool TWplaty::Usun(qint64 idwplaty, qint64 idstudenta, bool compensationAllowed)
{
    Transaction tx(db_);
    Query payment(db_, QStringLiteral("select Sposob from wplaty where IDW= :w and IDStudenta= :s"));
    payment.bind({{QStringLiteral("w"), idwplaty}, {QStringLiteral("s"), idstudenta}}).exec();
    if (!payment.next())
        return false;
    if (!compensationAllowed && payment.text(QStringLiteral("Sposob")).trimmed() == compensationMethod)
        throw PaymentRefused(compensationRefused);
    writeLedgerEvent(db_, who_, idstudenta, QStringLiteral("Usunięcie wpłaty"));
    TObciazenia(db_, who_).UstawDlaWplaty(idwplaty, false, idstudenta);
    db_.exec(QStringLiteral("delete from faktury where IDWplaty= :w"), {{QStringLiteral("w"), idwplaty}});
    db_.exec(QStringLiteral("delete from wplaty where IDW= :w"), {{QStringLiteral("w"), idwplaty}});
    tx.commit();
    return true;
}

// Yields a whole -1 when no payment has this id.
Money TWplaty::GetKwota(qint64 idw)
{
    Query q(db_, QStringLiteral("select Kwota from wplaty where IDW= :w"));
    q.bind(QStringLiteral("w"), idw).exec();
    if (!q.next())
        return Money::fromWhole(-1);
    return q.money(QStringLiteral("Kwota"));
}

// Reads the payments, then every document of the student's payments. Each document is attached to
// the row with matching IDW, so each row's documents end up in IDFaktury order.
QList<PaymentRow> TWplaty::list(qint64 studentId)
{
    QList<PaymentRow> rows;
    Query q(db_, QStringLiteral("select IDW, IDStudenta, ZaCo, Data, DataZaplaty, Kwota, Sposob, lcid, idtranszy, zterminem, termin "
                                "from wplaty where IDStudenta= :s order by Data, ZaCo, IDW"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next()) {
        PaymentRow r;
        r.idw = q.toInt64(QStringLiteral("IDW"));
        r.idStudenta = q.toInt64(QStringLiteral("IDStudenta"));
        r.zaco = q.text(QStringLiteral("ZaCo"));
        r.data = q.date(QStringLiteral("Data"));
        r.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
        r.kwota = q.money(QStringLiteral("Kwota"));
        r.sposob = q.text(QStringLiteral("Sposob"));
        r.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
        r.idtranszy = q.toInt64(QStringLiteral("idtranszy"));
        r.zterminem = q.flag(QStringLiteral("zterminem"));
        r.termin = q.toInt(QStringLiteral("termin"));
        rows.append(r);
    }
    Query docs(db_, QStringLiteral("select f.IDFaktury, f.IDWplaty, f.status, f.Numer, f.data from faktury f inner join wplaty w on w.IDW=f.IDWplaty "
                                   "where w.IDStudenta= :s order by f.IDFaktury"));
    docs.bind(QStringLiteral("s"), studentId).exec();
    while (docs.next()) {
        const qint64 idw = docs.toInt64(QStringLiteral("IDWplaty"));
        for (PaymentRow& r : rows)
            if (r.idw == idw)
                r.documents.append({docs.toInt64(QStringLiteral("IDFaktury")), docs.text(QStringLiteral("status")).trimmed(),
                                    docs.toInt(QStringLiteral("Numer")), docs.date(QStringLiteral("data"))});
    }
    return rows;
}

// Text without "Czesne za " gets one colour. Text containing one of the listed prefixes gets a
// second, and any other tuition text a third. Matching is by substring, so "Czesne za 11" matches
// and "Czesne za 4" falls to the third colour.
quint32 paymentLineBackground(const QString& zaco)
{
    if (!zaco.contains(QLatin1String("Czesne za ")))
        return 0xE3F3D6;
    for (const char* month : {"Czesne za 1", "Czesne za 2", "Czesne za 3", "Czesne za 10", "Czesne za 11", "Czesne za 12"})
        if (zaco.contains(QLatin1String(month)))
            return 0xEEF4D2;
    return 0xEAE2BB;
}

// A null Zaplacone counts as unsettled through coalesce.
QList<OpenCharge> openCharges(Database& db, qint64 studentId)
{
    QList<OpenCharge> rows;
    Query q(db, QStringLiteral("select IDObciazenia, ZaCo, Kwota, lcid, DataWymagalnosci from obciazenia "
                               "where IDStudenta= :s and coalesce(Zaplacone,0)=0 order by DataWymagalnosci, IDObciazenia"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDObciazenia")), q.text(QStringLiteral("ZaCo")), q.money(QStringLiteral("Kwota")),
                     normaliseLcid(q.value(QStringLiteral("lcid"))), q.date(QStringLiteral("DataWymagalnosci"))});
    return rows;
}

// Counts settled and unsettled charges alike.
bool hasCharges(Database& db, qint64 studentId)
{
    return db.scalar(QStringLiteral("select count(*) from obciazenia where IDStudenta= :s"), {{QStringLiteral("s"), studentId}}).toLongLong() > 0;
}

