/*
 * Loads a payment with its documents and settled charges for the change window, and applies that
 * window's changes. The changes cover the payment and its invoice or note, releasing and assigning
 * charges, and the due dates of charges. Each PaymentChanges operation runs in one transaction and
 * matches the payment key together with the student, returning paymentGone when the stored rows no
 * longer match. Values are judged only where they differ from the stored ones. Document numbers
 * are rechecked through DocumentNumbering before anything is written, and any exception is logged
 * and turned into changeFailed.
 */
#include "core/ledger/payment_change.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charges.h"
#include "core/ledger/ledger_values.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/register/payers.h"
#include "core/util/clock.h"

namespace {
bool isCorrection(DocumentKind kind)
{
    // Both correction kinds count here, the invoice correction and the note correction.
    return kind == DocumentKind::Correction || kind == DocumentKind::NoteCorrection;
}

QList<DocumentFields> documentsOf(Database& db, qint64 idw)
{
    QList<DocumentFields> rows;
    // Rows are ordered by IDFaktury, so splitDocuments takes the oldest document of each kind.
    Query q(db, QStringLiteral("select IDFaktury, status, Numer, data, KontoDruk, podstawa, datawyplaty, spos, uwagik from faktury "
                               "where IDWplaty= :w order by IDFaktury"));
    q.bind(QStringLiteral("w"), idw).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDFaktury")), kindOfStatus(q.text(QStringLiteral("status"))), q.toInt(QStringLiteral("Numer")),
                     q.date(QStringLiteral("data")), q.text(QStringLiteral("KontoDruk")), q.text(QStringLiteral("podstawa")),
                     q.date(QStringLiteral("datawyplaty")), q.text(QStringLiteral("spos")), q.text(QStringLiteral("uwagik"))});
    return rows;
}

// The base document is the first that is no correction, the correction the
// first that is one, as the document locator finds them.
void splitDocuments(const QList<DocumentFields>& docs, PaymentEdit& edit)
{
    // A later document of a kind already taken is ignored. For example, documents 5 (invoice), 7
    // (correction) and 9 (correction) give base 5 and correction 7.
    for (const DocumentFields& d : docs) {
        if (isCorrection(d.kind)) {
            if (!edit.correction)
                edit.correction = d;
        } else if (!edit.base) {
            edit.base = d;
        }
    }
}

QString amountText(const Money& m)
{
    // Amounts are always formatted with currency code 1045, whatever the payment's own lcid is.
    return CurrFormatFromLCID(1045, m);
}
}

std::optional<PaymentForChange> loadPaymentForChange(Database& db, qint64 idw, qint64 studentId)
{
    // The join and the IDStudenta condition mean that the key of another student's payment gives
    // nullopt.
    Query q(db, QStringLiteral("select w.IDW, w.IDStudenta, w.Kwota, w.ZaCo, w.DataZaplaty, w.DataWystawieniaFaktury, w.Sposob, w.idtranszy, "
                               "w.zterminem, w.termin, w.lcid, w.idodbiorcy, s.NumerAlbumu, s.konto from wplaty w join studenci s on s.ID=w.IDStudenta "
                               "where w.IDW= :w and w.IDStudenta= :s"));
    q.bind({{QStringLiteral("w"), idw}, {QStringLiteral("s"), studentId}}).exec();
    if (!q.next())
        return std::nullopt;
    PaymentForChange p;
    PaymentEdit& e = p.edit;
    e.idw = idw;
    e.studentId = studentId;
    e.kwota = q.money(QStringLiteral("Kwota"));
    e.zaco = q.text(QStringLiteral("ZaCo"));
    e.dataZaplaty = q.date(QStringLiteral("DataZaplaty"));
    e.wystawiona = q.date(QStringLiteral("DataWystawieniaFaktury"));
    // A payment stored without an issue date shows today's date.
    if (!e.wystawiona.isValid())
        e.wystawiona = Clock::today();
    e.sposob = q.text(QStringLiteral("Sposob"));
    e.idtranszy = q.toInt64(QStringLiteral("idtranszy"));
    e.zterminem = q.flag(QStringLiteral("zterminem"));
    // termin is read only for a payment with a term; otherwise it is shown as 0.
    e.termin = e.zterminem ? q.toInt(QStringLiteral("termin")) : 0;
    p.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
    p.album = q.text(QStringLiteral("NumerAlbumu"));
    p.odbiorca = partyName(db, studentId, q.toInt64(QStringLiteral("idodbiorcy")));
    // base and correction are filled only from documents found for this payment; a payment without
    // documents leaves both empty.
    splitDocuments(documentsOf(db, idw), e);
    // A document printed without its own account shows the student's.
    if (e.base && e.base->kontodruk.trimmed().isEmpty())
        e.base->kontodruk = q.text(QStringLiteral("konto"));
    // Only the charges this payment marks as paid are listed.
    p.charges = paymentCharges(db, idw);
    return p;
}

QStringList paymentDetailLines(Database& db, qint64 idw, qint64 studentId)
{
    static const QStringList roles = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};
    // role takes the stored title index, and an index outside 0..2 falls back to that line's own
    // default. For example, tytulPlatnik 7 still shows "Płatnik".
    const auto role = [](int index, int fallback) { return roles.value(index, roles[fallback]); };
    const PaymentParties parties = loadPaymentParties(db, idw);
    const qint64 tranche = db.scalar(QStringLiteral("select idtranszy from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}}).toLongLong();
    // Only a positive tranche key is looked up; 0 shows "Wpłata własna".
    const QString trancheName = tranche > 0 ? ChargeCatalog::trancheName(db, tranche).trimmed() : QString();
    return {role(parties.tytulPlatnik, 0) + QStringLiteral(": ") + partyName(db, studentId, parties.idplatnika.value_or(0)),
            role(parties.tytulOdbiorca, 1) + QStringLiteral(": ") + partyName(db, studentId, parties.idodbiorcy.value_or(0)),
            QLatin1Char('[') + (trancheName.isEmpty() ? QStringLiteral("Wpłata własna") : trancheName) + QLatin1Char(']')};
}

QList<PaymentCharge> paymentCharges(Database& db, qint64 idw)
{
    QList<PaymentCharge> rows;
    // A payment without a key has no charges and gets an empty list without a query.
    if (idw <= 0)
        return rows;
    // Only charges with a nonzero Zaplacone are listed, a null counting as 0. They are ordered by
    // due date, then by key.
    Query q(db, QStringLiteral("select IDObciazenia, ZaCo, TytulFaktura, Kwota, lcid, DataWymagalnosci from obciazenia where IDW= :w "
                               "and coalesce(Zaplacone,0)<>0 order by DataWymagalnosci, IDObciazenia"));
    q.bind(QStringLiteral("w"), idw).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("IDObciazenia")), q.text(QStringLiteral("ZaCo")), q.text(QStringLiteral("TytulFaktura")),
                     q.money(QStringLiteral("Kwota")), normaliseLcid(q.value(QStringLiteral("lcid"))), q.date(QStringLiteral("DataWymagalnosci"))});
    return rows;
}

QString chargesMismatch(Database& db, qint64 idw)
{
    const QVariant paid = db.scalar(QStringLiteral("select Kwota from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}});
    // A payment row that is missing or has an empty amount counts as 0.
    const Money payment = db.dialect().moneyFromDb(paid).value_or(Money());
    Money charges;
    for (const PaymentCharge& c : paymentCharges(db, idw))
        charges += c.kwota;
    // For example, a payment of 300.00 with charges of 200.00 and 100.00 gives an empty string. A
    // payment of 250.00 with the same charges gives the message showing both sums.
    if (payment == charges)
        return {};
    return QStringLiteral("Kwota obciążeń i wpłaty nie zgadza się (wp.:") + amountText(payment) + QStringLiteral("/ob.:") + amountText(charges);
}

QString PaymentChanges::changedValuesRefused(const PaymentEdit& e, const Money& storedAmount, qint64 storedTranche, const PaymentEdit& stored)
{
    // The amount is judged only when it differs from the stored one, so an old amount that fails
    // today's rules can stay.
    if (e.kwota != storedAmount) {
        if (const QString refused = LedgerValues::checkPaymentAmount(e.kwota); !refused.isEmpty())
            return refused;
        // A payment settles its charges whole: a new amount must still be their sum.
        const QList<PaymentCharge> settled = paymentCharges(db_, e.idw);
        Money charges;
        for (const PaymentCharge& c : settled)
            charges += c.kwota;
        // A payment that settles no charges may take any valid amount. With charges of 200.00 and
        // 100.00, only 300.00 passes.
        if (!settled.isEmpty() && e.kwota != charges)
            return QStringLiteral("Kwota wpłaty (%1) nie jest równa sumie obciążeń, które wpłata rozlicza (%2). "
                                  "Najpierw zmień obciążenia we wpłacie.")
                .arg(amountText(e.kwota), amountText(charges));
    }
    // The tranche is looked up only when it changes.
    if (e.idtranszy != storedTranche)
        if (const QString refused = LedgerValues::checkTranche(db_, e.idtranszy); !refused.isEmpty())
            return refused;
    // Each edited document is paired with its stored one. change() has already refused any edit
    // whose set of documents differs from the stored set, so the stored side is filled whenever
    // the edited side is.
    const std::pair<const std::optional<DocumentFields>*, const std::optional<DocumentFields>*> documents[] = {
        {&e.base, &stored.base}, {&e.correction, &stored.correction}};
    // A number below 1 is refused only when it differs from the stored one, so an old 0 that was
    // never changed passes.
    for (const auto& [now, before] : documents)
        if (*now && (*now)->numer != (*before)->numer && (*now)->numer < 1)
            return numberNotPositiveMessage;
    return {};
}

PaymentChanges::PaymentChanges(Database& db, QString who) : db_(db), who_(std::move(who)) {}

QString PaymentChanges::failed(const QString& operation, const std::exception& e)
{
    // A DbError contributes fullText(); any other exception contributes what(). The caller always
    // receives changeFailed.
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    SaveErrorLog(db_, operation + QStringLiteral(": ") + (dbe ? dbe->fullText() : QString::fromUtf8(e.what())), QStringLiteral("DbError"), who_);
    return changeFailed;
}

QString PaymentChanges::change(const PaymentEdit& e, bool operatorMode)
{
    // Length is counted in UTF-16 units of the QString, and a title of blanks only counts as
    // empty.
    if (e.zaco.trimmed().isEmpty())
        return QStringLiteral("Podaj tytuł wpłaty.");
    if (e.zaco.size() > 250)
        return QStringLiteral("Tytuł wpłaty może mieć najwyżej 250 znaków.");
    // Both dates must be valid and pass Clock::isPlausible; either one failing gives the same
    // message.
    if (!e.dataZaplaty.isValid() || !Clock::isPlausible(e.dataZaplaty) || !e.wystawiona.isValid() || !Clock::isPlausible(e.wystawiona))
        return QStringLiteral("Nieprawidłowa data.");
    if (!paymentMethods.contains(e.sposob))
        return QStringLiteral("Nieznana forma płatności: %1.").arg(e.sposob);
    if (e.zterminem && e.termin < 0)
        return QStringLiteral("Termin płatności nie może być ujemny.");
    if (e.correction && (!e.correction->data.isValid() || !Clock::isPlausible(e.correction->data)))
        return QStringLiteral("Nieprawidłowa data korekty.");
    // Every read and write below shares this transaction. The early returns leave without reaching
    // commit.
    try {
        Transaction tx(db_);
        // The stored payment is reread inside the transaction and must still belong to the same
        // student.
        Query storedPayment(db_, QStringLiteral("select DataZaplaty, Kwota, idtranszy, Sposob from wplaty where IDW= :w and IDStudenta= :s"));
        storedPayment.bind({{QStringLiteral("w"), e.idw}, {QStringLiteral("s"), e.studentId}}).exec();
        if (!storedPayment.next())
            return paymentGone;
        const QDate storedDate = storedPayment.date(QStringLiteral("DataZaplaty"));
        if (!storedDate.isValid())
            return paymentGone;
        // Whatever window asks: a compensation is the scholarship settlement's.
        if (!operatorMode && storedPayment.text(QStringLiteral("Sposob")).trimmed() == compensationMethod)
            return TWplaty::compensationRefused;
        PaymentEdit stored;
        splitDocuments(documentsOf(db_, e.idw), stored);
        // The documents must be exactly those that were loaded, both in presence and in IDFaktury.
        // For example, a correction added or deleted by another workstation since loading gives
        // paymentGone.
        if (bool(stored.base) != bool(e.base) || bool(stored.correction) != bool(e.correction)
            || (e.base && stored.base->idFaktury != e.base->idFaktury)
            || (e.correction && stored.correction->idFaktury != e.correction->idFaktury))
            return paymentGone;
        // The values are judged where they change: a payment stored before
        // these rules can still have its title or date corrected.
        if (const QString refused = changedValuesRefused(e, storedPayment.money(QStringLiteral("Kwota")), storedPayment.toInt64(QStringLiteral("idtranszy")), stored);
            !refused.isEmpty())
            return refused;

        // A number is checked as when it was issued, while the document still
        // stands in its old series, so that it does not collide with itself.
        DocumentNumbering numbering(db_, who_);
        // A document is rechecked only when its number or its series year changed. It then goes
        // through numbering.issue in its new series and, outside operator mode, is refused when
        // the student's month of that date is closed.
        auto recheck = [&](const DocumentFields& now, const DocumentFields& before, const QDate& seriesDate, const QDate& storedSeriesDate) {
            // An unchanged number in the same year belongs to the document itself. For example,
            // number 12 moved from March to May of the same year skips both checks.
            if (now.numer == before.numer && seriesDate.year() == storedSeriesDate.year())
                return;
            numbering.issue(now.kind, seriesDate, now.numer);
            if (!operatorMode
                && db_.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and rok= :r and miesiac= :m and zamkniety<>0"),
                              {{QStringLiteral("s"), e.studentId}, {QStringLiteral("r"), seriesDate.year()}, {QStringLiteral("m"), seriesDate.month()}})
                           .toLongLong()
                    > 0)
                throw NumberRefused(monthClosedMessage);
        };
        try {
            // In operator mode no recheck runs, and the numbers are written as given.
            if (e.base && !operatorMode)
                recheck(*e.base, *stored.base, e.dataZaplaty, storedDate);
            if (e.correction && !operatorMode)
                recheck(*e.correction, *stored.correction, e.correction->data, stored.correction->data);
        } catch (const NumberRefused& refused) {
            return refused.message();
        }

        // The history entry goes in before the updates, inside the same transaction.
        writeLedgerEvent(db_, who_, e.studentId, QStringLiteral("Modyfikacja faktury/noty"));
        if (e.base) {
            const DocumentFields& b = *e.base;
            // A Credit document stores every field. Any other base kind stores only its number,
            // issue date and account.
            if (b.kind == DocumentKind::Credit)
                db_.exec(QStringLiteral("update faktury set Numer= :n, data= :d, KontoDruk= :k, podstawa= :p, datawyplaty= :dw, spos= :sp, "
                                        "uwagik= :u where IDFaktury= :f"),
                         {{QStringLiteral("n"), b.numer}, {QStringLiteral("d"), e.wystawiona},
                          {QStringLiteral("k"), b.kontodruk}, {QStringLiteral("p"), b.podstawa},
                          {QStringLiteral("dw"), b.datawyplaty.isValid() ? SqlValue(b.datawyplaty) : SqlValue()},
                          {QStringLiteral("sp"), b.spos}, {QStringLiteral("u"), b.uwagik.trimmed()}, {QStringLiteral("f"), b.idFaktury}});
            else
                db_.exec(QStringLiteral("update faktury set Numer= :n, data= :d, KontoDruk= :k where IDFaktury= :f"),
                         {{QStringLiteral("n"), b.numer}, {QStringLiteral("d"), e.wystawiona}, {QStringLiteral("k"), b.kontodruk},
                          {QStringLiteral("f"), b.idFaktury}});
        }
        if (e.correction) {
            // The correction keeps its own number: the invoice's would put a
            // number of another series into the correction series.
            const DocumentFields& c = *e.correction;
            // A correction gets the invoice's account when there is a base document; otherwise it
            // keeps its own.
            db_.exec(QStringLiteral("update faktury set Numer= :n, data= :d, KontoDruk= :k, podstawa= :p, datawyplaty= :dw, spos= :sp, "
                                    "uwagik= :u where IDFaktury= :f"),
                     {{QStringLiteral("n"), c.numer}, {QStringLiteral("d"), c.data}, {QStringLiteral("k"), e.base ? e.base->kontodruk : c.kontodruk},
                      {QStringLiteral("p"), c.podstawa}, {QStringLiteral("dw"), c.datawyplaty.isValid() ? SqlValue(c.datawyplaty) : SqlValue()},
                      {QStringLiteral("sp"), c.spos}, {QStringLiteral("u"), c.uwagik.trimmed()}, {QStringLiteral("f"), c.idFaktury}});
        }
        // Data and DataZaplaty both take the payment date, and termin is stored as 0 when the
        // payment has no term.
        db_.exec(QStringLiteral("update wplaty set Kwota= :k, ZaCo= :z, DataZaplaty= :d, Data= :d2, DataWystawieniaFaktury= :wy, zterminem= :zt, "
                                "termin= :te, Sposob= :sp, idtranszy= :t where IDW= :w and IDStudenta= :s"),
                 {{QStringLiteral("k"), e.kwota}, {QStringLiteral("z"), e.zaco}, {QStringLiteral("d"), e.dataZaplaty},
                  {QStringLiteral("d2"), e.dataZaplaty}, {QStringLiteral("wy"), e.wystawiona}, {QStringLiteral("zt"), e.zterminem},
                  {QStringLiteral("te"), e.zterminem ? e.termin : 0}, {QStringLiteral("sp"), e.sposob}, {QStringLiteral("t"), e.idtranszy},
                  {QStringLiteral("w"), e.idw}, {QStringLiteral("s"), e.studentId}});
        // Every charge of this payment takes the payment's tranche.
        db_.exec(QStringLiteral("update obciazenia set idtranszy= :t where IDW= :w and IDStudenta= :s"),
                 {{QStringLiteral("t"), e.idtranszy}, {QStringLiteral("w"), e.idw}, {QStringLiteral("s"), e.studentId}});
        // A payment moved into another month makes that month's rows.
        ensureOfficeMonth(db_, e.dataZaplaty.year(), e.dataZaplaty.month());
        // The student's month of the new date is created in the same transaction, just after the
        // office's month.
        ensureStudentMonth(db_, e.studentId, e.dataZaplaty.year(), e.dataZaplaty.month());
        tx.commit();
    } catch (const std::exception& ex) {
        // Any exception, DbError or other, is logged under this operation name and becomes
        // changeFailed.
        return failed(QStringLiteral("Modyfikacja płatności"), ex);
    }
    return {};
}

QString PaymentChanges::release(qint64 idw, qint64 studentId, qint64 ido)
{
    try {
        Transaction tx(db_);
        // Only a charge this payment still settles; another payment's stays.
        if (db_.scalar(QStringLiteral("select count(*) from obciazenia where IDObciazenia= :o and IDW= :w and IDStudenta= :s"),
                       {{QStringLiteral("o"), ido}, {QStringLiteral("w"), idw}, {QStringLiteral("s"), studentId}})
                .toLongLong()
            == 0)
            return paymentGone;
        // The charge is set with 0 and false, and a false result is reported as paymentGone.
        if (!TObciazenia(db_, who_).UstawObciazenie(ido, 0, false, studentId))
            return paymentGone;
        // The history entry is written only after the charge is released.
        writeLedgerEvent(db_, who_, studentId, QStringLiteral("Usunięcie obciążenia z wpłaty"));
        tx.commit();
    } catch (const std::exception& ex) {
        return failed(QStringLiteral("Usunięcie obciążenia z wpłaty"), ex);
    }
    return {};
}

QString PaymentChanges::assign(qint64 idw, qint64 studentId, qint64 replaced, const QList<qint64>& chosen)
{
    // An empty choice is refused before the transaction opens.
    if (chosen.isEmpty())
        return QStringLiteral("Nie wybrano żadnego obciążenia.");
    try {
        Transaction tx(db_);
        Query payment(db_, QStringLiteral("select lcid from wplaty where IDW= :w and IDStudenta= :s"));
        payment.bind({{QStringLiteral("w"), idw}, {QStringLiteral("s"), studentId}}).exec();
        if (!payment.next())
            return paymentGone;
        // The payment's currency is the one every chosen charge must match.
        const int lcid = normaliseLcid(payment.value(QStringLiteral("lcid")));
        TObciazenia charges(db_, who_);
        // The replaced charge must still belong to this payment and be released before any chosen
        // charge is attached. A key of 0 or less skips this step.
        if (replaced > 0) {
            if (db_.scalar(QStringLiteral("select count(*) from obciazenia where IDObciazenia= :o and IDW= :w and IDStudenta= :s"),
                           {{QStringLiteral("o"), replaced}, {QStringLiteral("w"), idw}, {QStringLiteral("s"), studentId}})
                    .toLongLong()
                    == 0
                || !charges.UstawObciazenie(replaced, 0, false, studentId))
                return paymentGone;
        }
        QStringList titles;
        for (qint64 ido : chosen) {
            const auto row = charges.find(ido);
            // Each chosen charge must exist, belong to this student and still be unpaid. The first
            // one that fails returns before commit.
            if (!row || row->studentId != studentId || row->zaplacone)
                return TObciazenia::goneMessage;
            // One payment, one currency.
            if (row->lcid != lcid)
                return QStringLiteral("Obciążenie \"%1\" jest w innej walucie niż wpłata.").arg(row->zaCo);
            if (!charges.UstawObciazenie(ido, idw, true, studentId))
                return TObciazenia::goneMessage;
            titles << row->zaCo;
        }
        // The titles of the chosen charges are joined with spaces and cut to 250 characters. For
        // example, "Czesne" and "Wpis" give "Czesne Wpis".
        const QString title = titles.join(QLatin1Char(' ')).left(250);
        db_.exec(QStringLiteral("update wplaty set ZaCo= :z where IDW= :w"), {{QStringLiteral("z"), title}, {QStringLiteral("w"), idw}});
        // Every document of the payment takes the same title as the payment.
        db_.exec(QStringLiteral("update faktury set Tytulem= :z where IDWplaty= :w"), {{QStringLiteral("z"), title}, {QStringLiteral("w"), idw}});
        writeLedgerEvent(db_, who_, studentId, QStringLiteral("Przypisanie obciążeń do wpłaty"));
        tx.commit();
    } catch (const std::exception& ex) {
        return failed(QStringLiteral("Przypisanie obciążeń do wpłaty"), ex);
    }
    return {};
}

QString PaymentChanges::setDue(qint64 idw, qint64 studentId, qint64 ido, const QDate& due)
{
    // The due date must be valid and pass Clock::isPlausible.
    if (!due.isValid() || !Clock::isPlausible(due))
        return QStringLiteral("Podaj datę wymagalności.");
    try {
        Transaction tx(db_);
        // The update must match the charge, the payment and the student together. Zero changed
        // rows gives paymentGone without commit.
        if (db_.exec(QStringLiteral("update obciazenia set DataWymagalnosci= :d where IDObciazenia= :o and IDW= :w and IDStudenta= :s"),
                     {{QStringLiteral("d"), due}, {QStringLiteral("o"), ido}, {QStringLiteral("w"), idw}, {QStringLiteral("s"), studentId}})
            == 0)
            return paymentGone;
        tx.commit();
    } catch (const std::exception& ex) {
        return failed(QStringLiteral("Zmiana terminu obciążenia"), ex);
    }
    return {};
}
