/*
 * Creates, reads, changes and deletes the correction of a payment. The corrected state of each
 * charge lives on its `obciazenia` row (`IloscKor`, `KwotaKor`), and the correction's own
 * `faktury` row holds the number, date, reason and a stored total. linesToCorrect and correctable
 * decide whether a payment may be corrected from its documents. add, changeLine, changeDate and
 * remove each run in a Transaction, and the first three finish by calling readCorrection so the
 * view they return matches what was written. Refusals are thrown as CorrectionRefused, including
 * number refusals passed on from DocumentNumbering.
 */
#include "core/invoicing/corrections.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering.h"
#include "core/ledger/months.h"
#include "core/util/clock.h"

struct Corrections::PaymentState {
    qint64 studentId = 0;
    QString album;
    QList<PaymentDocument> documents;
};

// Keeps a reference to the database, which must outlive this object, and the operator's name,
// which is stored on documents and history entries.
Corrections::Corrections(Database& db, QString who) : db_(db), who_(std::move(who)) {}

// Throws `paymentGone` when the payment row does not exist. The left join lets a payment whose
// student is missing still be read, with an empty album number.
Corrections::PaymentState Corrections::readPayment(qint64 idw)
{
    Query q(db_, QStringLiteral("select w.IDStudenta, s.NumerAlbumu from wplaty w left join studenci s on s.ID=w.IDStudenta where w.IDW= :w"));
    q.bind(QStringLiteral("w"), idw).exec();
    if (!q.next())
        throw CorrectionRefused(paymentGone);
    PaymentState p;
    p.studentId = q.toInt64(QStringLiteral("IDStudenta"));
    p.album = q.text(QStringLiteral("NumerAlbumu"));
    Query docs(db_, QStringLiteral("select IDFaktury, status, Numer, data from faktury where IDWplaty= :w order by IDFaktury"));
    docs.bind(QStringLiteral("w"), idw).exec();
    while (docs.next())
        p.documents.append({docs.toInt64(QStringLiteral("IDFaktury")), docs.text(QStringLiteral("status")).trimmed(), docs.toInt(QStringLiteral("Numer")),
                            docs.date(QStringLiteral("data"))});
    return p;
}

QList<CorrectionLine> Corrections::readLines(qint64 idw)
{
    QList<CorrectionLine> lines;
    Query q(db_, QStringLiteral("select IDObciazenia, ZaCo, TytulFaktura, Kwota, IloscKor, KwotaKor, lcid from obciazenia where IDW= :w order by IDObciazenia"));
    q.bind(QStringLiteral("w"), idw).exec();
    while (q.next()) {
        CorrectionLine l;
        l.ido = q.toInt64(QStringLiteral("IDObciazenia"));
        l.zaco = q.text(QStringLiteral("ZaCo"));
        // A line with a blank invoice title uses its ZaCo text instead.
        l.title = q.text(QStringLiteral("TytulFaktura")).trimmed().isEmpty() ? l.zaco : q.text(QStringLiteral("TytulFaktura"));
        l.kwota = q.money(QStringLiteral("Kwota"));
        // A line never corrected reads as uncorrected.
        l.iloscKor = q.isNull(QStringLiteral("IloscKor")) ? 1 : q.toInt(QStringLiteral("IloscKor"));
        l.kwotaKor = q.optionalMoney(QStringLiteral("KwotaKor")).value_or(l.kwota);
        l.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
        lines << l;
    }
    return lines;
}

namespace {
// The payment's base document kind and whether it already has a correction.
struct Documents {
    std::optional<DocumentKind> base;
    bool corrected = false;
};
// Any K or NK row marks the payment as already corrected. The base document is chosen in the order
// invoice, then note, then credit note. pickDocument returns a negative index when nothing
// matches.
Documents documentsOf(const QList<PaymentDocument>& rows)
{
    Documents d;
    for (const PaymentDocument& row : rows) {
        const DocumentKind k = kindOfStatus(row.status);
        if (k == DocumentKind::Correction || k == DocumentKind::NoteCorrection)
            d.corrected = true;
    }
    // The invoice before the note, as the document locator finds them.
    if (pickDocument(rows, std::nullopt) >= 0)
        d.base = DocumentKind::Invoice;
    else if (pickDocument(rows, QStringLiteral("N")) >= 0)
        d.base = DocumentKind::Note;
    else if (pickDocument(rows, QStringLiteral("U")) >= 0)
        d.base = DocumentKind::Credit;
    return d;
}

// A correction has one currency, so every line must have the first line's LCID. No lines at all is
// refused with `noCharges`.
void checkLines(const QList<CorrectionLine>& lines)
{
    if (lines.isEmpty())
        throw CorrectionRefused(Corrections::noCharges);
    for (const CorrectionLine& l : lines)
        if (l.lcid != lines.first().lcid)
            throw CorrectionRefused(QStringLiteral("Wpłata rozlicza obciążenia w różnych walutach; korekta ma jedną walutę."));
}
}

// The checks run in a fixed order: already corrected, then no base document, then a credit-note
// base, then the lines themselves. The returned lines are reset to quantity 1 and their original
// amounts, so a new correction starts clean even when `obciazenia` still holds values from a
// correction that was removed.
QList<CorrectionLine> Corrections::linesToCorrect(qint64 idw)
{
    const PaymentState p = readPayment(idw);
    const Documents d = documentsOf(p.documents);
    if (d.corrected)
        throw CorrectionRefused(alreadyCorrected);
    if (!d.base)
        throw CorrectionRefused(QStringLiteral("Wpłata nie ma faktury ani noty odsetkowej."));
    if (!correctionKindFor(*d.base))
        throw CorrectionRefused(QStringLiteral("Do noty uznaniowej nie wystawia się korekty."));
    QList<CorrectionLine> lines = readLines(idw);
    checkLines(lines);
    for (CorrectionLine& l : lines) {
        l.iloscKor = 1;
        l.kwotaKor = l.kwota;
    }
    return lines;
}

// Returns no value, instead of throwing, for a payment that is already corrected or has no base
// document. A missing payment still throws from readPayment.
std::optional<DocumentKind> Corrections::correctable(qint64 idw)
{
    const PaymentState p = readPayment(idw);
    const Documents d = documentsOf(p.documents);
    if (d.corrected || !d.base)
        return std::nullopt;
    return correctionKindFor(*d.base);
}

// Operator mode skips this check. Otherwise the date is refused when any `MiesiaceStudenci` row
// for that student, month and year is marked closed.
void Corrections::refuseClosedMonth(qint64 studentId, const QDate& d, bool operatorMode)
{
    if (operatorMode)
        return;
    if (db_.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and miesiac= :m and rok= :r and zamkniety<>0"),
                   {{QStringLiteral("s"), studentId}, {QStringLiteral("m"), d.month()}, {QStringLiteral("r"), d.year()}})
            .toLongLong()
        > 0)
        throw CorrectionRefused(monthClosedMessage);
}

void Corrections::storeTotal(qint64 idFaktury, const Money& total)
{
    db_.exec(QStringLiteral("update faktury set KwotaKor= :k where IDFaktury= :f"), {{QStringLiteral("k"), total}, {QStringLiteral("f"), idFaktury}});
}

CorrectionView Corrections::add(const NewCorrection& c)
{
    // An invalid date means today.
    const QDate date = c.date.isValid() ? c.date : Clock::today();
    if (!Clock::isPlausible(date))
        throw CorrectionRefused(QStringLiteral("Nieprawidłowa data korekty."));
    if (c.reason.size() > correctionReasonWidth)
        throw CorrectionRefused(QStringLiteral("Podstawa korekty może mieć najwyżej %1 znaków.").arg(correctionReasonWidth));
    if (c.number && *c.number < 1)
        throw CorrectionRefused(numberNotPositiveMessage);

    Transaction tx(db_);
    // Read again under the write lock: another workstation may have corrected
    // or deleted the payment since the dialog was filled.
    QList<CorrectionLine> lines = linesToCorrect(c.idw);
    // The payment is read again only for its student and base kind. linesToCorrect has already
    // refused a payment without a correctable base, so both dereferences hold here.
    const PaymentState p = readPayment(c.idw);
    const DocumentKind kind = *correctionKindFor(*documentsOf(p.documents).base);
    // An `ido` that is not among this payment's lines refuses the whole correction.
    auto lineOf = [&](qint64 ido) -> CorrectionLine& {
        for (CorrectionLine& l : lines)
            if (l.ido == ido)
                return l;
        throw CorrectionRefused(QStringLiteral("Obciążenie %1 nie jest rozliczone tą wpłatą.").arg(ido));
    };
    // Withdrawals are applied before repricing, so a charge listed in both lists is caught as a
    // withdrawn line being repriced.
    for (qint64 ido : c.withdraw)
        lineOf(ido).iloscKor = 0;
    for (const auto& [ido, amount] : c.reprice) {
        CorrectionLine& l = lineOf(ido);
        if (l.iloscKor == 0)
            throw CorrectionRefused(withdrawOrRepriceMessage);
        l.kwotaKor = amount;
    }
    // Every line is checked, including the ones left untouched.
    for (const CorrectionLine& l : lines)
        if (const QString refused = checkCorrectionLine(l.kwota, l.iloscKor, l.kwotaKor); !refused.isEmpty())
            throw CorrectionRefused(refused);
    // The closed-month check runs after the line checks and before a number is taken.
    refuseClosedMonth(p.studentId, date, c.operatorMode);

    int numer = 0;
    try {
        // An explicit number is passed through. With no number, the numbering picks one. Its
        // refusal is turned into a CorrectionRefused with the same message.
        numer = DocumentNumbering(db_, who_).issue(kind, date, c.number);
    } catch (const NumberRefused& e) {
        throw CorrectionRefused(e.message());
    }
    // Every line is written, so untouched lines are stored with quantity 1 and their original
    // amount.
    for (const CorrectionLine& l : lines)
        db_.exec(QStringLiteral("update obciazenia set IloscKor= :i, KwotaKor= :k where IDObciazenia= :o"),
                 {{QStringLiteral("i"), l.iloscKor}, {QStringLiteral("k"), l.kwotaKor}, {QStringLiteral("o"), l.ido}});
    const Money total = correctionTotal(lines);
    // The payment method is fixed as "Przelew", and the total is stored along with the row.
    Query insert(db_, db_.dialect().returningKey(QStringLiteral("insert into faktury (IDWplaty, Tytulem, Numer, status, data, podstawa, spos, KtoWys, KwotaKor) "
                                                                "values (:w, :t, :n, :st, :d, :p, 'Przelew', :kto, :k)"),
                                                 QStringLiteral("IDFaktury")));
    insert
        .bind({{QStringLiteral("w"), c.idw}, {QStringLiteral("t"), correctionTitle(kind)}, {QStringLiteral("n"), numer},
               {QStringLiteral("st"), statusOf(kind)}, {QStringLiteral("d"), date}, {QStringLiteral("p"), c.reason},
               {QStringLiteral("kto"), who_}, {QStringLiteral("k"), total}})
        .exec();
    insert.insertedKey();
    writeLedgerEvent(db_, who_, p.studentId, correctionHistoryEntry(kind));
    // Read before commit, inside the same transaction, so the returned view includes the new
    // document.
    std::optional<CorrectionView> made = readCorrection(c.idw);
    tx.commit();
    return *made;
}

// When several correction rows exist, the first K by `IDFaktury` is taken, or else the first NK.
// The inner join ignores documents whose payment is gone. The total is recomputed from the lines,
// and the currency defaults to 1045 when there are none.
std::optional<CorrectionView> Corrections::readCorrection(qint64 idw)
{
    Query q(db_, QStringLiteral("select f.IDFaktury, f.status, f.Numer, f.data, f.podstawa, f.spos, f.uwagik, f.KontoDruk, f.datawyplaty, f.KwotaKor, "
                                "w.IDStudenta, w.Sposob, s.NumerAlbumu from faktury f inner join wplaty w on w.IDW=f.IDWplaty "
                                "left join studenci s on s.ID=w.IDStudenta where f.IDWplaty= :w order by f.IDFaktury"));
    q.bind(QStringLiteral("w"), idw).exec();
    std::optional<CorrectionView> k, nk;
    while (q.next()) {
        const DocumentKind kind = kindOfStatus(q.text(QStringLiteral("status")));
        // Any non-correction kind falls into `nk` here, but is skipped on the next line before
        // `slot` is used.
        std::optional<CorrectionView>& slot = kind == DocumentKind::Correction ? k : nk;
        if ((kind != DocumentKind::Correction && kind != DocumentKind::NoteCorrection) || slot)
            continue;
        CorrectionView v;
        v.idw = idw;
        v.idFaktury = q.toInt64(QStringLiteral("IDFaktury"));
        v.studentId = q.toInt64(QStringLiteral("IDStudenta"));
        v.kind = kind;
        v.numer = q.toInt(QStringLiteral("Numer"));
        v.data = q.date(QStringLiteral("data"));
        // The full number is built from the number, the kind, the student's album number and the
        // year of the correction's own date.
        v.fullNumber = fullNumber(v.numer, kind, q.text(QStringLiteral("NumerAlbumu")), v.data.year());
        v.podstawa = q.text(QStringLiteral("podstawa"));
        v.spos = q.text(QStringLiteral("spos"));
        v.uwagik = q.text(QStringLiteral("uwagik"));
        v.kontoDruk = q.text(QStringLiteral("KontoDruk"));
        v.datawyplaty = q.date(QStringLiteral("datawyplaty"));
        v.paymentSposob = q.text(QStringLiteral("Sposob"));
        v.storedTotal = q.optionalMoney(QStringLiteral("KwotaKor"));
        slot = v;
    }
    std::optional<CorrectionView> v = k ? k : nk;
    if (!v)
        return v;
    v->lines = readLines(idw);
    v->total = correctionTotal(v->lines);
    v->lcid = v->lines.isEmpty() ? 1045 : v->lines.first().lcid;
    return v;
}

std::optional<CorrectionView> Corrections::show(qint64 idw)
{
    return readCorrection(idw);
}

// The line must belong to this payment's correction and pass the same per-line check as add. After
// the update, the correction is read again and the recomputed total is saved as the stored total.
CorrectionView Corrections::changeLine(qint64 idw, qint64 ido, int iloscKor, const Money& kwotaKor)
{
    Transaction tx(db_);
    std::optional<CorrectionView> v = readCorrection(idw);
    if (!v)
        throw CorrectionRefused(noCorrection);
    const auto line = std::find_if(v->lines.cbegin(), v->lines.cend(), [ido](const CorrectionLine& l) { return l.ido == ido; });
    if (line == v->lines.cend())
        throw CorrectionRefused(QStringLiteral("Obciążenie %1 nie jest rozliczone tą wpłatą.").arg(ido));
    if (const QString refused = checkCorrectionLine(line->kwota, iloscKor, kwotaKor); !refused.isEmpty())
        throw CorrectionRefused(refused);
    // `IDW` limits the update to a charge of this payment.
    db_.exec(QStringLiteral("update obciazenia set IloscKor= :i, KwotaKor= :k where IDObciazenia= :o and IDW= :w"),
             {{QStringLiteral("i"), iloscKor}, {QStringLiteral("k"), kwotaKor}, {QStringLiteral("o"), ido}, {QStringLiteral("w"), idw}});
    v = readCorrection(idw);
    storeTotal(v->idFaktury, v->total);
    v->storedTotal = v->total;
    tx.commit();
    return *v;
}

// The number is kept when the date stays in the same year and no different number is asked for.
// Moving the correction into another year, or asking for another number, takes a new one from
// DocumentNumbering. Only the date and number change, so the stored total is not touched.
CorrectionView Corrections::changeDate(qint64 idw, const QDate& date, std::optional<int> number, bool operatorMode)
{
    if (!date.isValid() || !Clock::isPlausible(date))
        throw CorrectionRefused(QStringLiteral("Nieprawidłowa data korekty."));
    if (number && *number < 1)
        throw CorrectionRefused(numberNotPositiveMessage);
    Transaction tx(db_);
    std::optional<CorrectionView> v = readCorrection(idw);
    if (!v)
        throw CorrectionRefused(noCorrection);
    refuseClosedMonth(v->studentId, date, operatorMode);
    int numer = v->numer;
    const bool sameSeries = date.year() == v->data.year();
    if (!sameSeries || (number && *number != v->numer)) {
        DocumentNumbering numbering(db_, who_);
        try {
            if (number) {
                numer = numbering.issue(v->kind, date, number);
            } else {
                // The number it has, while the new year's series leaves it free;
                // otherwise the next one there.
                try {
                    // First tries to keep the current number in the new year's series. If that
                    // number is taken there, the next free one is used.
                    numer = numbering.issue(v->kind, date, v->numer);
                } catch (const NumberRefused&) {
                    numer = numbering.issue(v->kind, date, std::nullopt);
                }
            }
        } catch (const NumberRefused& e) {
            throw CorrectionRefused(e.message());
        }
    }
    db_.exec(QStringLiteral("update faktury set data= :d, Numer= :n where IDFaktury= :f"),
             {{QStringLiteral("d"), date}, {QStringLiteral("n"), numer}, {QStringLiteral("f"), v->idFaktury}});
    v = readCorrection(idw);
    tx.commit();
    return *v;
}

// Returns false when the payment has no correction. The history entry is written before the
// document is deleted. The charges keep their `IloscKor` and `KwotaKor` values, which
// linesToCorrect resets when a new correction is started.
bool Corrections::remove(qint64 idw)
{
    Transaction tx(db_);
    const std::optional<CorrectionView> v = readCorrection(idw);
    if (!v)
        return false;
    writeLedgerEvent(db_, who_, v->studentId, QStringLiteral("Usunięcie korekty"));
    db_.exec(QStringLiteral("delete from faktury where IDFaktury= :f"), {{QStringLiteral("f"), v->idFaktury}});
    tx.commit();
    return true;
}
