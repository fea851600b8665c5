/*
 * Awards, lists, changes and deletes student scholarships. awardOne does the work for both award
 * and awardGroup: after checkParams it opens a transaction and re-checks the tranche, the student
 * and the closed month. It then collects the student's unlinked, unpaid złoty tuition charges,
 * lets AwardRules::cover divide the money, and writes the stypendia row. Each covered charge is
 * shrunk to its covered part under a linked title and its remainder is inserted as a new charge;
 * the event is logged and the transaction committed. A dry run stops before the commit, and after
 * a real compensating award the student's balance is recalculated.
 */
#include "core/scholarship/awards.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/charges.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/ledger_values.h"
#include "core/ledger/months.h"
#include "core/ledger/recalculation_service.h"
#include "core/scholarship/award_rules.h"
#include "core/scholarship/tranches.h"
#include "core/util/clock.h"

#include <QHash>

namespace {
// A refusal found inside the award's transaction: it rolls back.
struct Refused {
    // Thrown rather than returned so the writes already made in the try block are left
    // uncommitted. It does not derive from std::exception, so it has its own catch clause.
    QString message;
};

// The same rule as Reports::lcidExpression, applied in code: null, 0 or 99 give 1045, and 1031
// stays 1031.
int lcidOf(const QVariant& v)
{
    const int code = v.isNull() ? 0 : v.toInt();
    return code < 100 ? 1045 : code;
}
}

ScholarshipAwards::ScholarshipAwards(Database& db, QString who) : db_(db), who_(std::move(who)) {}
ScholarshipAwards::~ScholarshipAwards() = default;

// Checks amount, months, start date and tranche in that order and returns the first refusal. It
// reads no database, so awardOne runs it before opening a transaction.
QString ScholarshipAwards::checkParams(const AwardParams& p)
{
    if (QString refused = LedgerValues::checkAmount(p.monthly, QStringLiteral("stypendium")); !refused.isEmpty())
        return refused;
    if (QString refused = AwardRules::checkMonths(p.months); !refused.isEmpty())
        return refused;
    if (!p.from.isValid() || !Clock::isPlausible(p.from))
        return QStringLiteral("Nieprawidłowa data początku stypendium.");
    if (p.trancheId <= 0)
        return QStringLiteral("Wybierz transzę stypendium.");
    return {};
}

// Works on a local result and copies it out only when the caller passed one, so a null result
// pointer is accepted.
QString ScholarshipAwards::award(qint64 studentId, const AwardParams& params, AwardResult* result, bool dryRun)
{
    AwardResult r;
    QString refused = awardOne(studentId, params, r, dryRun);
    if (result)
        *result = r;
    return refused;
}

// Each student gets a separate awardOne call, so a refusal for one student does not stop the rest.
// done is called for every student, with an empty text on success; the return value counts the
// successes.
int ScholarshipAwards::awardGroup(const QList<qint64>& students, const AwardParams& params, const Done& done, bool dryRun)
{
    int awarded = 0;
    for (qint64 id : students) {
        AwardResult r;
        const QString refused = awardOne(id, params, r, dryRun);
        if (refused.isEmpty())
            ++awarded;
        if (done)
            done(id, refused, r);
    }
    return awarded;
}

QString ScholarshipAwards::awardOne(qint64 studentId, const AwardParams& p, AwardResult& result, bool dryRun)
{
    // Reset first so nothing from a previous student remains.
    result = {};
    result.studentId = studentId;
    if (QString refused = checkParams(p); !refused.isEmpty())
        return refused;
    try {
        Transaction tx(db_);
        // The tranche is read inside the transaction, so its active state is current when the
        // award is written.
        const auto tranche = TrancheRegister(db_).find(p.trancheId);
        if (!tranche)
            return TrancheRegister::noTranche;
        if (!tranche->active())
            return QStringLiteral("Transza \"%1\" jest nieaktywna.").arg(tranche->nazwa);
        Query student(db_, QStringLiteral("select rozliczone from studenci where ID= :s"));
        student.bind(QStringLiteral("s"), studentId).exec();
        if (!student.next())
            return QStringLiteral("Nie ma studenta o numerze %1.").arg(studentId);
        if (student.flag(QStringLiteral("rozliczone")))
            return QStringLiteral("Konto rozliczone");
        // Only the month of p.from is tested against the student's closed months.
        if (db_.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and rok= :r and miesiac= :m and zamkniety<>0"),
                       {{QStringLiteral("s"), studentId}, {QStringLiteral("r"), p.from.year()}, {QStringLiteral("m"), p.from.month()}})
                .toLongLong()
            > 0)
            return monthClosedMessage;

        // The candidates as they are now, inside the transaction: another
        // workstation's award of this student has either committed or waits.
        QList<AwardRules::Candidate> candidates;
        struct Row {
            QString zaco;
            std::optional<int> idwez;
        };
        QHash<qint64, Row> rows;
        // Without compensate no charges are read, candidates stays empty, and only the award row
        // and the ledger event are written.
        if (p.compensate) {
            // Keeps only unpaid charges not yet tied to a tranche, due on or after the start and
            // titled Czesne…, ordered by due date and then id, which is the order cover relies on.
            Query q(db_, QStringLiteral("select IDObciazenia, Kwota, ZaCo, DataWymagalnosci, lcid, idwez from obciazenia "
                                        "where IDStudenta= :ids and ((idtranszy=0) or (idtranszy is null)) and coalesce(Zaplacone,0)=0 "
                                        "and DataWymagalnosci>= :d and ZaCo like 'Czesne%' order by DataWymagalnosci, IDObciazenia"));
            q.bind({{QStringLiteral("ids"), studentId}, {QStringLiteral("d"), p.from}}).exec();
            while (q.next()) {
                // A charge in another currency is counted in otherCurrency and left out, because
                // the charges rewritten below are all 1045.
                if (lcidOf(q.value(QStringLiteral("lcid"))) != 1045) {
                    ++result.otherCurrency;
                    continue;
                }
                const qint64 ido = q.toInt64(QStringLiteral("IDObciazenia"));
                candidates.append({ido, q.money(QStringLiteral("Kwota")), Money(), q.date(QStringLiteral("DataWymagalnosci"))});
                // rows keeps each charge's title and idwez by id for the rewrite and split below;
                // a null idwez stays nullopt.
                rows.insert(ido, {q.text(QStringLiteral("ZaCo")),
                                  q.isNull(QStringLiteral("idwez")) ? std::nullopt : std::optional<int>(q.toInt(QStringLiteral("idwez")))});
            }
            AwardRules::cover(candidates, p.monthly, p.months, p.from);
            // Every rewritten title is checked before anything is written, so an overlong title
            // refuses the whole award instead of stopping half way.
            for (const AwardRules::Candidate& c : candidates) {
                if (c.kwotastyp <= Money())
                    continue;
                const QString title = AwardRules::linkedTitle(rows[c.ido].zaco, tranche->nazwa);
                if (title.size() > ChargeRules::titleWidth)
                    return QStringLiteral("Tytuł obciążenia \"%1\" (nr %2) z nazwą transzy miałby %3 znaków, a może mieć najwyżej %4. "
                                          "Stypendium nie zostało naliczone.")
                        .arg(rows[c.ido].zaco)
                        .arg(c.ido)
                        .arg(title.size())
                        .arg(ChargeRules::titleWidth);
            }
        }

        // The dialect wraps the insert so insertedKey can return the new idstyp.
        Query insert(db_, db_.dialect().returningKey(
                              QStringLiteral("insert into stypendia (idstudenta, stypendium, kwota, polon, kompensata, idTranszyStyp, DataOd, DataDo) "
                                             "values (:s, :o, :k, :p, :c, :t, :od, :do)"),
                              QStringLiteral("idstyp")));
        // kwota stores the monthly amount, and DataDo is the last day given by
        // AwardRules::lastDay.
        insert.bind({{QStringLiteral("s"), studentId},
                     {QStringLiteral("o"), AwardRules::description(tranche->nazwa, p.from, p.months)},
                     {QStringLiteral("k"), p.monthly},
                     {QStringLiteral("p"), p.polon},
                     {QStringLiteral("c"), p.compensate},
                     {QStringLiteral("t"), p.trancheId},
                     {QStringLiteral("od"), p.from},
                     {QStringLiteral("do"), AwardRules::lastDay(p.from, p.months)}})
            .exec();
        result.idstyp = insert.insertedKey();

        TObciazenia charges(db_, who_);
        for (const AwardRules::Candidate& c : candidates) {
            if (c.kwotastyp <= Money())
                continue;
            const Row& row = rows[c.ido];
            // Records the charge id, a split id set below, the covered part, the rest, and the
            // original title and due date.
            LinkedCharge link{c.ido, 0, c.kwotastyp, c.kwota - c.kwotastyp, row.zaco, c.data};
            // Only the charge as it was read: unchanged, unsettled, unlinked.
            const int changed = db_.exec(QStringLiteral("update obciazenia set Kwota= :k, ZaCo= :z, idtranszy= :t "
                                                        "where IDObciazenia= :o and IDStudenta= :s and Kwota= :was "
                                                        "and coalesce(Zaplacone,0)=0 and coalesce(idtranszy,0)=0"),
                                         {{QStringLiteral("k"), c.kwotastyp},
                                          {QStringLiteral("z"), AwardRules::linkedTitle(row.zaco, tranche->nazwa)},
                                          {QStringLiteral("t"), p.trancheId},
                                          {QStringLiteral("o"), c.ido},
                                          {QStringLiteral("s"), studentId},
                                          {QStringLiteral("was"), c.kwota}});
            // Zero rows means the charge was paid, linked or changed after it was read. Throwing
            // Refused leaves the award row and every charge already rewritten uncommitted.
            if (changed != 1)
                throw Refused{TObciazenia::goneMessage};
            // The uncovered rest becomes a new 1045 charge with the original title, due date and
            // idwez. Example: an 800 charge covered by 700 becomes 700 under the linked title, and
            // a new 100 charge keeps the old title.
            if (link.rest > Money())
                link.splitId = charges.Wstaw({studentId, row.zaco, link.rest, c.data, 1045, 0, row.idwez});
            result.linked += c.kwotastyp;
            result.links.append(link);
        }
        writeLedgerEvent(db_, who_, studentId, QStringLiteral("Naliczono stypendium ") + tranche->nazwa);
        // A dry run fills the result just as a real award would, but skips the commit.
        if (dryRun) {
            // The transaction rolls back: no key written here exists.
            result.idstyp = 0;
            for (LinkedCharge& link : result.links)
                link.splitId = 0;
            return {};
        }
        tx.commit();
    } catch (const Refused& r) {
        // A refusal discards the partial result and keeps only the student id.
        result = {};
        result.studentId = studentId;
        return r.message;
    } catch (const std::exception& e) {
        // A DbError gives its full text to the error log and its short message to the user; any
        // other exception uses what() for both.
        const auto* dbError = dynamic_cast<const DbError*>(&e);
        SaveErrorLog(db_, QStringLiteral("Naliczenie stypendium studenta %1: ").arg(studentId) + (dbError ? dbError->fullText() : QString::fromUtf8(e.what())),
                     QStringLiteral("ScholarshipAwards"), who_);
        result = {};
        result.studentId = studentId;
        return QStringLiteral("Naliczenie stypendium nie powiodło się: %1").arg(dbError ? dbError->message() : QString::fromUtf8(e.what()));
    }
    // Every report reads the stored balance: it follows the links at once.
    if (p.compensate && !result.links.isEmpty()) {
        // Reached only after a commit, because the dry run and every refusal return earlier. The
        // recalculation service is created on first need and kept for later awards by this object.
        if (!recalculation_)
            recalculation_ = std::make_unique<BalanceRecalculation>(db_, who_, holidayCalendar());
        recalculation_->recalculate(studentId);
    }
    return {};
}

// The awards of one student, earliest start first, with idstyp breaking ties.
QList<Award> ScholarshipAwards::list(qint64 studentId)
{
    QList<Award> rows;
    Query q(db_, QStringLiteral("select idstyp, idstudenta, stypendium, kwota, polon, kompensata, idTranszyStyp, DataOd, DataDo "
                                "from stypendia where idstudenta= :s order by DataOd, idstyp"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idstyp")), q.toInt64(QStringLiteral("idstudenta")), q.text(QStringLiteral("stypendium")),
                     q.money(QStringLiteral("kwota")), q.flag(QStringLiteral("polon")), q.flag(QStringLiteral("kompensata")),
                     q.toInt64(QStringLiteral("idTranszyStyp")), q.date(QStringLiteral("DataOd")), q.date(QStringLiteral("DataDo"))});
    return rows;
}

// Looks up the student first, then picks the award out of that student's list, so the row is
// mapped exactly as in list. An invalid value from scalar is taken as no such award.
std::optional<Award> ScholarshipAwards::find(qint64 idstyp)
{
    const QVariant student = db_.scalar(QStringLiteral("select idstudenta from stypendia where idstyp= :i"), {{QStringLiteral("i"), idstyp}});
    if (!student.isValid())
        return std::nullopt;
    for (const Award& a : list(student.toLongLong()))
        if (a.idstyp == idstyp)
            return a;
    return std::nullopt;
}

// These checks run before the transaction. The tranche only has to exist, not be active, and the
// description is stored trimmed.
QString ScholarshipAwards::change(const Award& a)
{
    if (QString refused = LedgerValues::checkAmount(a.kwota, QStringLiteral("stypendium")); !refused.isEmpty())
        return refused;
    if (!a.dataOd.isValid() || !a.dataDo.isValid() || a.dataDo < a.dataOd || !Clock::isPlausible(a.dataOd) || !Clock::isPlausible(a.dataDo))
        return QStringLiteral("Nieprawidłowy okres stypendium.");
    if (a.stypendium.trimmed().isEmpty())
        return QStringLiteral("Podaj opis stypendium.");
    try {
        Transaction tx(db_);
        if (!TrancheRegister(db_).find(a.trancheId))
            return TrancheRegister::noTranche;
        // No updated row means the id is unknown; returning here leaves the transaction
        // uncommitted.
        if (db_.exec(QStringLiteral("update stypendia set stypendium= :o, kwota= :k, polon= :p, kompensata= :c, idTranszyStyp= :t, "
                                    "DataOd= :od, DataDo= :do where idstyp= :i"),
                     {{QStringLiteral("o"), a.stypendium.trimmed()},
                      {QStringLiteral("k"), a.kwota},
                      {QStringLiteral("p"), a.polon},
                      {QStringLiteral("c"), a.kompensata},
                      {QStringLiteral("t"), a.trancheId},
                      {QStringLiteral("od"), a.dataOd},
                      {QStringLiteral("do"), a.dataDo},
                      {QStringLiteral("i"), a.idstyp}})
            == 0)
            return QStringLiteral("Nie ma takiego stypendium.");
        tx.commit();
    } catch (const DbError& e) {
        // Only DbError is caught here; the full text goes to the log and the short message to the
        // user.
        SaveErrorLog(db_, QStringLiteral("Zmiana stypendium: ") + e.fullText(), QStringLiteral("ScholarshipAwards"), who_);
        return QStringLiteral("Zmiana stypendium nie powiodła się: %1").arg(e.message());
    }
    return {};
}

QString ScholarshipAwards::remove(qint64 idstyp)
{
    try {
        // A single statement with no Transaction of its own; zero deleted rows is reported as an
        // unknown award.
        if (db_.exec(QStringLiteral("delete from stypendia where idstyp= :i"), {{QStringLiteral("i"), idstyp}}) == 0)
            return QStringLiteral("Nie ma takiego stypendium.");
    } catch (const DbError& e) {
        SaveErrorLog(db_, QStringLiteral("Usunięcie stypendium: ") + e.fullText(), QStringLiteral("ScholarshipAwards"), who_);
        return QStringLiteral("Usunięcie stypendium nie powiodło się: %1").arg(e.message());
    }
    return {};
}
