/*
 * `TObciazenia` keeps a `Database`, the user name and an `afterChange` callback. Each clerk
 * operation opens a `Transaction` and re-reads the charge through `openCharge`, so only an unpaid
 * charge of that student is touched. It then changes the row, adds a history line through `event`,
 * and commits. After the commit, `changed` runs the callback; its `DbError` is logged, not
 * reported. Failures inside an operation go through `failed`, which logs them and builds the
 * returned message. The settling and lookup members run single statements without a transaction of
 * their own.
 */
#include "core/ledger/charges.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/student_hooks.h"
#include "core/data/transaction.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/ledger_values.h"
#include "core/history/history_writer.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

// The column list shared by every select that `chargeFromRow` reads from.
const QString chargeColumns = QStringLiteral(
    "IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, idwez, lcid, TytulFaktura");

namespace {
QString moneyText(const Money& amount)
{
    return ChargeRules::amountText(amount);
}
}

// Maps a row selected with `chargeColumns`; `idwez` stays unset when its column is null.
ChargeRow chargeFromRow(const Query& q)
{
    ChargeRow row;
    row.id = q.toInt64(QStringLiteral("IDObciazenia"));
    row.studentId = q.toInt64(QStringLiteral("IDStudenta"));
    row.kwota = q.money(QStringLiteral("Kwota"));
    row.zaCo = q.text(QStringLiteral("ZaCo"));
    row.dataWymagalnosci = q.date(QStringLiteral("DataWymagalnosci"));
    row.dodano = q.flag(QStringLiteral("Dodano"));
    row.zaplacone = q.flag(QStringLiteral("Zaplacone"));
    row.idw = q.toInt64(QStringLiteral("IDW"));
    row.idtranszy = q.toInt64(QStringLiteral("idtranszy"));
    if (!q.isNull(QStringLiteral("idwez")))
        row.idwez = q.toInt(QStringLiteral("idwez"));
    // `lcid` is passed through `normaliseLcid` here, the same way the template lookup handles it.
    row.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
    row.tytulFaktura = q.text(QStringLiteral("TytulFaktura"));
    return row;
}


// The callback may be empty, in which case `changed` does nothing.
TObciazenia::TObciazenia(Database& db, QString who, AfterChange afterChange)
    : db_(db), who_(std::move(who)), afterChange_(std::move(afterChange))
{
}

// The lambda captures `data` by reference, so `data` must outlive this object.
TObciazenia::TObciazenia(TdaneDB& data)
    : TObciazenia(data.adoc(), data.who(), [&data](qint64 studentId) { recalculateStudent(data, studentId); })
{
}

// ---- settling ---------------------------------------------------------------

bool TObciazenia::UstawObciazenie(qint64 ido, qint64 idw, bool flaga, qint64 idstudenta)
{
    // The condition on Zaplacone is what keeps two payments (two workstations,
    // or one statement posted twice) from taking one charge: the second
    // update finds the row settled and changes nothing.
    const QString sql = flaga
        ? QStringLiteral("update obciazenia set Zaplacone=1, IDW= :w where IDObciazenia= :o and IDStudenta= :s "
                         "and coalesce(Zaplacone,0)=0")
        : QStringLiteral("update obciazenia set Zaplacone=0, IDW= :w where IDObciazenia= :o and IDStudenta= :s "
                         "and coalesce(Zaplacone,0)<>0");
    // True only when a row changed. An update that finds the charge already in the requested state
    // reports false.
    return db_.exec(sql, {{QStringLiteral("w"), idw}, {QStringLiteral("o"), ido}, {QStringLiteral("s"), idstudenta}}) > 0;
}

int TObciazenia::UstawDlaWplaty(qint64 idw, bool flaga, qint64 idstudenta)
{
    // Returns the number of rows released or set. `IDW` is reset to 0 whichever way `flaga` goes.
    return db_.exec(QStringLiteral("update obciazenia set Zaplacone= :f, IDW=0 where IDW= :w and IDStudenta= :s"),
                    {{QStringLiteral("f"), flaga ? 1 : 0}, {QStringLiteral("w"), idw}, {QStringLiteral("s"), idstudenta}});
}

// Reads a charge whatever its paid state, unlike `openCharge`.
std::optional<ChargeRow> TObciazenia::find(qint64 ido)
{
    Query q(db_, QStringLiteral("select %1 from obciazenia where IDObciazenia= :o").arg(chargeColumns));
    q.bind(QStringLiteral("o"), ido).exec();
    if (!q.next())
        return std::nullopt;
    return chargeFromRow(q);
}

Money TObciazenia::GetKwota(qint64 ido)
{
    const auto row = find(ido);
    // A missing charge gives the sentinel amount -1; `Getlcid` and `GetZaCo` use 1045 and "-1" in
    // the same way.
    return row ? row->kwota : Money::fromWhole(-1);
}

int TObciazenia::Getlcid(qint64 ido)
{
    const auto row = find(ido);
    return row ? row->lcid : 1045;
}

QString TObciazenia::GetZaCo(qint64 ido)
{
    const auto row = find(ido);
    return row ? row->zaCo : QStringLiteral("-1");
}

// ---- the clerk's operations -----------------------------------------------

std::optional<ChargeRow> TObciazenia::openCharge(qint64 ido, qint64 studentId)
{
    // Returns nothing when the charge is paid, belongs to another student or is gone; callers then
    // answer with `goneMessage`.
    Query q(db_, QStringLiteral("select %1 from obciazenia where IDObciazenia= :o and IDStudenta= :s "
                                "and coalesce(Zaplacone,0)=0")
                     .arg(chargeColumns));
    q.bind({{QStringLiteral("o"), ido}, {QStringLiteral("s"), studentId}}).exec();
    if (!q.next())
        return std::nullopt;
    return chargeFromRow(q);
}

qint64 TObciazenia::insert(const NewCharge& c, bool dodano)
{
    // `returningKey` lets the dialect append whatever retrieves the new key. The row is inserted
    // with `Zaplacone` 0 and `IDW` 0.
    Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, "
                                                           "Zaplacone, IDW, idtranszy, idwez, lcid) values (:s, :k, :z, :d, :dod, 0, 0, :t, :wez, :l)"),
                                            QStringLiteral("IDObciazenia")));
    // The title is cleaned here too, so `Wstaw` and `Rozbij` store the cleaned form.
    q.bind({{QStringLiteral("s"), c.studentId},
            {QStringLiteral("k"), c.kwota},
            {QStringLiteral("z"), ChargeRules::cleanTitle(c.zaCo)},
            {QStringLiteral("d"), c.dataWymagalnosci},
            {QStringLiteral("dod"), dodano ? 1 : 0},
            {QStringLiteral("t"), c.idtranszy},
            {QStringLiteral("wez"), c.idwez ? SqlValue(*c.idwez) : SqlValue()},
            {QStringLiteral("l"), c.lcid}});
    q.exec();
    // The insert's own key: a look for "a charge with the same title and
    // amount" would find an older identical instalment after a failed insert.
    const qint64 id = q.insertedKey();
    // A missing key is turned into `addFailed`, which `failed` then passes through unchanged.
    if (id <= 0)
        throw DbError(addFailed);
    return id;
}

void TObciazenia::event(qint64 studentId, const QString& text)
{
    // Inside the operation's transaction: the history line and the change
    // are stored together or not at all. DodajHis swallows its failure, which
    // inside a transaction would leave a server's transaction aborted while
    // the operation reported success; here a failed line fails the operation.
    db_.exec(QStringLiteral("insert into historia (idstudenta, data, zdarzenie, kto) values (:s, :d, :z, :k)"),
             {{QStringLiteral("s"), studentId},
              {QStringLiteral("d"), Clock::now()},
              {QStringLiteral("z"), text.left(HistoryWidths::zdarzenie)},
              {QStringLiteral("k"), who_.left(HistoryWidths::kto)}});
}

// Runs only after a successful commit, so a failed recalculation cannot undo the stored change.
void TObciazenia::changed(qint64 studentId)
{
    if (!afterChange_)
        return;
    try {
        afterChange_(studentId);
    } catch (const DbError& e) {
        // The change is stored; the figures follow at the next recalculation.
        SaveErrorLog(db_, e.fullText(), QStringLiteral("DbError"), who_);
        WriteLog(QStringLiteral("Nie przeliczono salda studenta %1: %2").arg(studentId).arg(e.fullText()));
    }
}

// Logs the full text, then returns `addFailed` as it stands, or the operation's name followed by
// the short message. Errors that are not `DbError` use `what()` for both.
QString TObciazenia::failed(const QString& operation, const std::exception& e)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString text = db ? db->fullText() : QString::fromUtf8(e.what());
    SaveErrorLog(db_, operation + QStringLiteral(": ") + text, QStringLiteral("DbError"), who_);
    return db && db->message() == addFailed ? addFailed : operation + QStringLiteral(": ") + (db ? db->message() : text);
}

namespace {
// Title length is checked on the cleaned title. An invalid due date is refused, since `isDue`
// would otherwise silently treat it as not due.
QString checkNewCharge(const NewCharge& charge)
{
    if (QString refused = ChargeRules::checkTitle(ChargeRules::cleanTitle(charge.zaCo)); !refused.isEmpty())
        return refused;
    if (QString refused = ChargeRules::checkAmount(charge.kwota); !refused.isEmpty())
        return refused;
    if (!charge.dataWymagalnosci.isValid())
        return QStringLiteral("Podaj datę wymagalności.");
    return {};
}
}

// Unlike `Dodaj`, it throws `DbError` with the refusal and writes neither a history line nor a
// template, nor runs the callback.
qint64 TObciazenia::Wstaw(const NewCharge& charge)
{
    if (QString refused = checkNewCharge(charge); !refused.isEmpty())
        throw DbError(refused);
    return insert(charge, ChargeRules::isDue(charge.dataWymagalnosci, Clock::today()));
}

QString TObciazenia::Dodaj(const NewCharge& charge, qint64* newId, const std::optional<QString>& templateTitle)
{
    const QString title = ChargeRules::cleanTitle(charge.zaCo);
    if (QString refused = checkNewCharge(charge); !refused.isEmpty())
        return refused;
    // The raw typed title must fit as well, since the template is stored under that uncleaned
    // title.
    if (templateTitle) {
        if (QString refused = ChargeRules::checkTitle(charge.zaCo); !refused.isEmpty())
            return refused;
    }
    qint64 id = 0;
    try {
        Transaction tx(db_);
        // Checked inside the transaction, just before the insert.
        if (QString refused = LedgerValues::checkCurrency(db_, charge.lcid); !refused.isEmpty())
            return refused;
        id = insert(charge, ChargeRules::isDue(charge.dataWymagalnosci, Clock::today()));
        event(charge.studentId, QStringLiteral("Dodano obciążenie %1 %2").arg(title, moneyText(charge.kwota)));
        if (templateTitle) {
            // The template is found by its title: the one typed, so that a
            // template saved twice is overwritten rather than listed twice.
            const QString lcid = QString::number(charge.lcid);
            if (db_.exec(QStringLiteral("update ObciazeniaWzorcowe set kwota= :k, lcid= :l where tytul= :t"),
                         {{QStringLiteral("k"), charge.kwota}, {QStringLiteral("l"), lcid}, {QStringLiteral("t"), charge.zaCo}}) == 0)
                db_.exec(QStringLiteral("insert into ObciazeniaWzorcowe (tytul, kwota, lcid) values (:t, :k, :l)"),
                         {{QStringLiteral("t"), charge.zaCo}, {QStringLiteral("k"), charge.kwota}, {QStringLiteral("l"), lcid}});
        }
        tx.commit();
    } catch (const std::exception& e) {
        // The detailed message is only logged; the clerk sees `addFailed`.
        failed(QStringLiteral("Dodanie obciążenia"), e);
        return addFailed;
    }
    // `newId` is set only on success, after the commit.
    if (newId)
        *newId = id;
    changed(charge.studentId);
    return {};
}

// `openCharge` supplies the title and amount for the history line. The delete repeats the unpaid
// condition.
QString TObciazenia::Usun(qint64 ido, qint64 studentId)
{
    try {
        Transaction tx(db_);
        const auto row = openCharge(ido, studentId);
        if (!row)
            return goneMessage;
        db_.exec(QStringLiteral("delete from obciazenia where IDObciazenia= :o and IDStudenta= :s and coalesce(Zaplacone,0)=0"),
                 {{QStringLiteral("o"), ido}, {QStringLiteral("s"), studentId}});
        event(studentId, QStringLiteral("Usunięto obciążenie %1 %2").arg(row->zaCo, moneyText(row->kwota)));
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Usunięcie obciążenia"), e);
    }
    changed(studentId);
    return {};
}

QString TObciazenia::UsunWszystkie(const QList<qint64>& ids, qint64 studentId, int* deleted)
{
    if (deleted)
        *deleted = 0;
    int done = 0;
    try {
        Transaction tx(db_);
        // Ids that are paid, gone or belong to another student are skipped, not treated as errors.
        for (qint64 ido : ids) {
            const auto row = openCharge(ido, studentId);
            if (!row)
                continue;
            db_.exec(QStringLiteral("delete from obciazenia where IDObciazenia= :o and IDStudenta= :s and coalesce(Zaplacone,0)=0"),
                     {{QStringLiteral("o"), ido}, {QStringLiteral("s"), studentId}});
            event(studentId, QStringLiteral("Usunięto obciążenie %1 %2").arg(row->zaCo, moneyText(row->kwota)));
            ++done;
        }
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Usunięcie obciążeń"), e);
    }
    if (deleted)
        *deleted = done;
    // The callback runs only when something was actually deleted.
    if (done > 0)
        changed(studentId);
    // For example, with 5 ids of which 3 are deleted, the message reports 3 deleted and 2
    // remaining.
    if (done < ids.size())
        return QStringLiteral("Usunięto obciążeń: %1. Pozostałe (%2) zostały w międzyczasie zapłacone albo usunięte na innym "
                              "stanowisku.")
            .arg(done)
            .arg(ids.size() - done);
    return {};
}

// Replaces one unpaid charge with two new rows whose amounts add up to the old one.
QString TObciazenia::Rozbij(qint64 ido, qint64 studentId, const Money& first, QList<qint64>* newIds)
{
    QList<qint64> ids;
    try {
        Transaction tx(db_);
        const auto row = openCharge(ido, studentId);
        if (!row)
            return goneMessage;
        // For example, a charge of 300,00 split with a first part of 100,00 leaves 200,00 for the
        // second row.
        if (QString refused = ChargeRules::checkSplit(row->kwota, first); !refused.isEmpty())
            return refused;
        db_.exec(QStringLiteral("delete from obciazenia where IDObciazenia= :o and IDStudenta= :s and coalesce(Zaplacone,0)=0"),
                 {{QStringLiteral("o"), ido}, {QStringLiteral("s"), studentId}});
        // The parts keep what identifies the debt; the tranche link, the
        // origin marker and the invoice title stay with the old row.
        NewCharge part{studentId, row->zaCo, first, row->dataWymagalnosci, row->lcid, 0, std::nullopt};
        // Both parts share the old due date, so they get the same `Dodano`.
        const bool due = ChargeRules::isDue(row->dataWymagalnosci, Clock::today());
        ids << insert(part, due);
        // The second part is whatever remains after `first`, so the two parts always sum to the
        // original amount.
        part.kwota = row->kwota - first;
        ids << insert(part, due);
        event(studentId, QStringLiteral("Rozbito obciążenie %1 %2 na %3 i %4")
                             .arg(row->zaCo, moneyText(row->kwota), moneyText(first), moneyText(row->kwota - first)));
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Rozbicie obciążenia"), e);
    }
    if (newIds)
        *newIds = ids;
    changed(studentId);
    return {};
}

// Checked before the transaction, so a refused amount opens nothing.
QString TObciazenia::ZmienKwote(qint64 ido, qint64 studentId, const Money& kwota)
{
    if (QString refused = ChargeRules::checkAmount(kwota); !refused.isEmpty())
        return refused;
    try {
        Transaction tx(db_);
        const auto row = openCharge(ido, studentId);
        if (!row)
            return goneMessage;
        // `Dodano` is recomputed from the existing due date and today, so the row's due flag
        // matches the current date.
        db_.exec(QStringLiteral("update obciazenia set Kwota= :k, Dodano= :dod where IDObciazenia= :o and IDStudenta= :s "
                                "and coalesce(Zaplacone,0)=0"),
                 {{QStringLiteral("k"), kwota},
                  {QStringLiteral("dod"), ChargeRules::isDue(row->dataWymagalnosci, Clock::today()) ? 1 : 0},
                  {QStringLiteral("o"), ido},
                  {QStringLiteral("s"), studentId}});
        event(studentId, QStringLiteral("Zmieniono kwotę obciążenia %1 z %2 na %3").arg(row->zaCo, moneyText(row->kwota), moneyText(kwota)));
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Zmiana kwoty obciążenia"), e);
    }
    changed(studentId);
    return {};
}

QString TObciazenia::Zmien(qint64 ido, qint64 studentId, const Money& kwota, const QString& zaCo, const QDate& dataWymagalnosci)
{
    const QString title = ChargeRules::cleanTitle(zaCo);
    if (QString refused = ChargeRules::checkTitle(title); !refused.isEmpty())
        return refused;
    if (!dataWymagalnosci.isValid())
        return QStringLiteral("Podaj datę wymagalności.");
    try {
        Transaction tx(db_);
        const auto row = openCharge(ido, studentId);
        if (!row)
            return goneMessage;
        // A generated amount with four decimals stays as it is when only the title or date changes.
        if (kwota != row->kwota) {
            if (QString refused = ChargeRules::checkAmount(kwota); !refused.isEmpty())
                return refused;
        }
        // An unchanged charge returns success without a history line or an update, though the
        // callback still runs after the commit.
        if (row->kwota == kwota && row->zaCo == title && row->dataWymagalnosci == dataWymagalnosci)
            return {};
        db_.exec(QStringLiteral("update obciazenia set Kwota= :k, ZaCo= :z, DataWymagalnosci= :d, Dodano= :dod "
                                "where IDObciazenia= :o and IDStudenta= :s and coalesce(Zaplacone,0)=0"),
                 {{QStringLiteral("k"), kwota},
                  {QStringLiteral("z"), title},
                  {QStringLiteral("d"), dataWymagalnosci},
                  {QStringLiteral("dod"), ChargeRules::isDue(dataWymagalnosci, Clock::today()) ? 1 : 0},
                  {QStringLiteral("o"), ido},
                  {QStringLiteral("s"), studentId}});
        event(studentId, QStringLiteral("Zmieniono obciążenie %1 %2 na %3 %4 z terminem %5")
                             .arg(row->zaCo, moneyText(row->kwota), title, moneyText(kwota),
                                  dataWymagalnosci.toString(QStringLiteral("yyyy-MM-dd"))));
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Zmiana obciążenia"), e);
    }
    changed(studentId);
    return {};
}

// Moves the pay day of a student's unpaid charges whose title contains "Czesne".
QString TObciazenia::ZmienDzien(qint64 studentId, int day, int* changedCount, const std::function<void(int, int)>& progress)
{
    if (changedCount)
        *changedCount = 0;
    if (QString refused = ChargeRules::checkPayDay(day); !refused.isEmpty())
        return refused;
    int moved = 0;
    try {
        Transaction tx(db_);
        QList<ChargeRow> rows;
        {
            Query q(db_, QStringLiteral("select %1 from obciazenia where IDStudenta= :s and coalesce(Zaplacone,0)=0 "
                                        "and ZaCo like :czesne order by DataWymagalnosci, IDObciazenia")
                             .arg(chargeColumns));
            q.bind({{QStringLiteral("s"), studentId}, {QStringLiteral("czesne"), QStringLiteral("%Czesne%")}}).exec();
            while (q.next())
                rows.append(chargeFromRow(q));
        }
        // The history line is written before any row is examined, so it is stored even when no
        // date moves.
        event(studentId, QStringLiteral("Zmiania terminu płatności"));
        const QDate today = Clock::today();
        int done = 0;
        for (const ChargeRow& row : rows) {
            // Progress counts every selected row, including those skipped below.
            if (progress)
                progress(++done, int(rows.size()));
            const QDate due = ChargeRules::withPayDay(row.dataWymagalnosci, day);
            // Rows whose date is invalid or already on that day are skipped.
            if (!due.isValid() || due == row.dataWymagalnosci)
                continue;
            // `moved` adds up the affected-row counts, so a row paid meanwhile by another
            // statement adds 0.
            moved += db_.exec(QStringLiteral("update obciazenia set DataWymagalnosci= :d, Dodano= :dod where IDObciazenia= :o "
                                             "and IDStudenta= :s and coalesce(Zaplacone,0)=0"),
                              {{QStringLiteral("d"), due},
                               {QStringLiteral("dod"), ChargeRules::isDue(due, today) ? 1 : 0},
                               {QStringLiteral("o"), row.id},
                               {QStringLiteral("s"), studentId}});
        }
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Zmiana terminu płatności"), e);
    }
    if (changedCount)
        *changedCount = moved;
    // Runs even when `moved` is 0.
    changed(studentId);
    return {};
}

QString TObciazenia::UstawTransze(qint64 ido, qint64 studentId, qint64 idtranszy)
{
    try {
        Transaction tx(db_);
        const auto row = openCharge(ido, studentId);
        if (!row)
            return goneMessage;
        // Setting the same tranche returns success without writing anything.
        if (row->idtranszy == idtranszy)
            return {};
        db_.exec(QStringLiteral("update obciazenia set idtranszy= :t where IDObciazenia= :o and IDStudenta= :s "
                                "and coalesce(Zaplacone,0)=0"),
                 {{QStringLiteral("t"), idtranszy}, {QStringLiteral("o"), ido}, {QStringLiteral("s"), studentId}});
        // Tranche 0 is recorded as the student's own payment; any other key is written as a
        // number.
        event(studentId, idtranszy == 0 ? QStringLiteral("Obciążenie %1 %2: wpłata własna").arg(row->zaCo, moneyText(row->kwota))
                                        : QStringLiteral("Obciążenie %1 %2: transza %3").arg(row->zaCo, moneyText(row->kwota)).arg(idtranszy));
        tx.commit();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("Zmiana transzy obciążenia"), e);
    }
    changed(studentId);
    return {};
}
