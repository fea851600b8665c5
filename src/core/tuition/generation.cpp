/*
 * Generates a student's tuition charges from payment schemes in three ways: Seryjne for one
 * student from the scheme that choose picks, Incydentalne from a chosen incidental scheme, and
 * Nalicz for every active student of a specialisation. Each path reads the student and, through a
 * callback, asks whether existing charges should go. It then opens a transaction, checks that the
 * charges are still as they were when asked, writes history and charges through TObciazenia, and
 * commits. A DbError is logged by failed and returned as a message rather than thrown. ZmienRodzaj
 * stores a new payment kind and then runs Seryjne.
 */
#include "core/tuition/generation.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/settings.h"
#include "core/data/transaction.h"
#include "core/ledger/charges.h"
#include "core/ledger/recalculation_service.h"
#include "core/history/history_writer.h"
#include "core/tuition/promotion_codes.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

#include <algorithm>

TuitionBranches TuitionBranches::fromSettings()
{
    TuitionBranches b;
    // Branch names are separated by ';'. Each name is trimmed and blank parts are dropped, so " A
    // ; ;B" gives A and B.
    for (const QString& name : Settings::text(QStringLiteral("Czesne/OddzialyOdDzisiaj")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            b.countFromToday << name.trimmed();
    b.promotion = Settings::text(QStringLiteral("Czesne/OddzialPromocyjny")).trimmed();
    b.summerEdition = Settings::text(QStringLiteral("Czesne/OddzialLetni")).trimmed();
    return b;
}

struct TNaliczanie::Student {
    qint64 id = 0;
    QString imie, nazwisko;
    QDateTime dataUmowy;
    QVariant rodzaj;
    qint64 plan = 0, specjalnosc = 0;
    QString kodprom;
    bool premium = false, swiaeng = false;
    QVariant lcid;
    QString branch;

    // A null payment kind counts as kind 0.
    int kind() const { return rodzaj.isNull() ? 0 : rodzaj.toInt(); }
    QString name() const { return imie + QStringLiteral(" ") + nazwisko; }
};

TNaliczanie::TNaliczanie(Database& db, QString who, TuitionBranches branches)
    : db_(db), who_(std::move(who)), branches_(std::move(branches))
{
}

std::optional<TNaliczanie::Student> TNaliczanie::readStudent(qint64 id)
{
    // The branch is the city of the student's plan, reached through two left joins; with no plan
    // or no city it is empty.
    Query q(db_, QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.DataUmowy, s.RodzajPlatnosci, s.Plan, s.Specjalnosc, s.kodprom, "
                                "s.premium, s.swiaeng, s.lcid, m.miasto from studenci s left join plany p on p.IDPlanu=s.Plan "
                                "left join miasta m on m.id=p.idMiasta where s.ID= :i"));
    q.bind(QStringLiteral("i"), id).exec();
    if (!q.next())
        return std::nullopt;
    Student s;
    s.id = id;
    s.imie = q.text(QStringLiteral("Imie"));
    s.nazwisko = q.text(QStringLiteral("Nazwisko"));
    // A null contract date leaves dataUmowy invalid, which Seryjne treats as a missing contract.
    if (!q.isNull(QStringLiteral("DataUmowy")))
        s.dataUmowy = q.dateTime(QStringLiteral("DataUmowy"));
    s.rodzaj = q.value(QStringLiteral("RodzajPlatnosci"));
    s.plan = q.toInt64(QStringLiteral("Plan"));
    s.specjalnosc = q.toInt64(QStringLiteral("Specjalnosc"));
    s.kodprom = q.text(QStringLiteral("kodprom"));
    s.premium = q.flag(QStringLiteral("premium"));
    s.swiaeng = q.flag(QStringLiteral("swiaeng"));
    s.lcid = q.value(QStringLiteral("lcid"));
    s.branch = q.text(QStringLiteral("miasto"));
    return s;
}

TNaliczanie::Chosen TNaliczanie::choose(const Student& s, bool)
{
    TSchematy schemes(db_, who_);
    Chosen c;
    c.kind = s.kind();
    // A kind outside 0..Raty6 returns a Chosen with no rows, which callers report as having no
    // scheme.
    if (c.kind < 0 || c.kind > TuitionRules::Raty6)
        return c;
    // For any kind except Raty6, a non-standard scheme of the specialisation wins when it has
    // rows; Raty6 always uses the standard schemes.
    if (c.kind != TuitionRules::Raty6) {
        c.rows = schemes.nonStandard(s.specjalnosc, c.kind);
        if (!c.rows.isEmpty())
            return c;
    }
    c.standard = true;
    const StandardNames names = schemes.namesOf(s.specjalnosc);
    // The promotion code is resolved from the student and kodprom, and the standard scheme is
    // first looked up with it.
    c.code = resolvePromotionCode(db_, s.id, s.kodprom);
    c.rows = schemes.standard(names, c.kind, c.code);
    if (c.rows.isEmpty() && !c.code.isEmpty()) {
        // No instalment under the promotion: the scheme without one.
        c.code.clear();
        c.rows = schemes.standard(names, c.kind, c.code);
    }
    return c;
}

std::optional<TNaliczanie::Chosen> TNaliczanie::schemeForStudent(qint64 studentId)
{
    const auto s = readStudent(studentId);
    if (!s)
        return std::nullopt;
    return choose(*s, false);
}

void TNaliczanie::history(qint64 studentId, const QString& text)
{
    DodajHis(db_, who_, text, studentId);
}

QString TNaliczanie::failed(const std::exception& e)
{
    // A DbError writes its full text to the error log and the log file but returns only its short
    // message; any other exception logs and returns what().
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString text = db ? db->fullText() : QString::fromStdString(e.what());
    SaveErrorLog(db_, text, QStringLiteral("DbError"), who_);
    WriteLog(QStringLiteral("Naliczanie obciążeń: %1").arg(text));
    return db ? db->message() : text;
}

void TNaliczanie::storeLcid(const Student& s, int lcid)
{
    // The update is skipped when the stored lcid already equals the value; a null stored lcid is
    // always written.
    if (!s.lcid.isNull() && s.lcid.toInt() == lcid)
        return;
    db_.exec(QStringLiteral("update studenci set lcid= :l where ID= :i"), {{QStringLiteral("l"), lcid}, {QStringLiteral("i"), s.id}});
}

namespace {
QList<qint64> chargeIds(Database& db, qint64 studentId, bool unpaidOnly)
{
    QList<qint64> ids;
    // coalesce counts a null zaplacone as unpaid. Ordering by id makes two reads of the same
    // charges compare equal with != later.
    Query q(db, unpaidOnly ? QStringLiteral("select IDObciazenia from obciazenia where idstudenta= :s and coalesce(zaplacone,0)=0 order by IDObciazenia")
                           : QStringLiteral("select IDObciazenia from obciazenia where idstudenta= :s order by IDObciazenia"));
    q.bind(QStringLiteral("s"), studentId).exec();
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

QString chargesQuestion(const QString& name, bool incidental)
{
    return QStringLiteral("Na koncie studenta ") + name
        + (incidental ? QStringLiteral(" są obciążenia. Czy chcesz je usunąć, zanim naliszczy nowe?")
                      : QStringLiteral(" są obciążenia. Czy chcesz je usunąć, zanim naliczysz nowe?"));
}
}

GenerationResult TNaliczanie::Seryjne(qint64 studentId, const Ask& deleteUnpaid)
{
    GenerationResult result;
    try {
        std::optional<Student> s = readStudent(studentId);
        if (!s) {
            result.message = QStringLiteral("Nie znaleziono studenta %1.").arg(studentId);
            return result;
        }
        // With no contract date, or (below) with an empty scheme, only the lcid is set to 1045,
        // outside any transaction, and no charge is written.
        if (!s->dataUmowy.isValid()) {
            storeLcid(*s, 1045);
            result.message = noContractDate;
            return result;
        }
        const Chosen scheme = choose(*s, false);
        if (scheme.rows.isEmpty()) {
            storeLcid(*s, 1045);
            result.message = noScheme;
            return result;
        }
        const QList<qint64> unpaid = chargeIds(db_, studentId, true);
        // The question is asked only when unpaid charges exist and a callback is given; with no
        // callback they are kept.
        const bool replace = !unpaid.isEmpty() && deleteUnpaid && deleteUnpaid(chargesQuestion(s->name(), false));

        const QDateTime c = s->dataUmowy;
        const bool fromToday = branches_.countFromToday.contains(s->branch);
        // Due dates are measured from a base date taken from the contract date, the current time,
        // and whether the student's branch counts from today.
        const QDateTime b = TuitionRules::baseDate(c, fromToday, Clock::now());
        // An empty branch is always Ordinary, so an empty promotion or summer setting never
        // matches a student without a city.
        const auto branch = !s->branch.isEmpty() && s->branch == branches_.promotion ? TuitionRules::BranchKind::Promotion
            : !s->branch.isEmpty() && s->branch == branches_.summerEdition         ? TuitionRules::BranchKind::SummerEdition
                                                                                    : TuitionRules::BranchKind::Ordinary;
        const TuitionRules::Offsets offsets = TuitionRules::offsetsFor(branch);

        Transaction tx(db_);
        // What the question was about must still hold: another workstation
        // may have generated or settled in between.
        if (chargeIds(db_, studentId, true) != unpaid) {
            result.message = changedMeanwhile;
            return result;
        }
        history(studentId, QStringLiteral("[*] Nowe naliczanie obciążeń"));
        history(studentId, QStringLiteral("Początek przeliczania obciążeń"));
        if (scheme.standard && scheme.kind != TuitionRules::Raty6)
            history(studentId, QStringLiteral("Początek przeliczania obciążeń"));
        // Only unpaid charges are deleted; result.deleted holds the row count the delete reported.
        if (replace)
            result.deleted = db_.exec(QStringLiteral("delete from obciazenia where idstudenta= :s and coalesce(zaplacone,0)=0"),
                                      {{QStringLiteral("s"), studentId}});
        TObciazenia charges(db_, who_);
        // The premium package and the English certificate fall due 14 days after the contract
        // date; a contract signed on 1 March gives 15 March.
        const QDate extraDue = c.date().addDays(14);
        if (s->premium) {
            charges.Wstaw({studentId, QStringLiteral("Pakiet Premium Executive Education"), Money::fromWhole(950), extraDue, 1045, 0, -7});
            ++result.written;
        }
        if (s->swiaeng) {
            charges.Wstaw({studentId, QStringLiteral("Świadectwo studiów podyplomowych w języku angielskim "), Money::fromWhole(100),
                           extraDue, 1045, 0, -7});
            ++result.written;
        }
        int lcid = 1045;
        int done = 0;
        for (const Rata& r : scheme.rows) {
            // Standard rows get a due date computed from the title, the kind, the contract and
            // base dates and the branch offsets; non-standard rows keep their stored date.
            const QDate due = scheme.standard ? TuitionRules::serialDueDate(r.tytul, scheme.kind, c, b, offsets, r.data) : r.data;
            charges.Wstaw({studentId, r.tytul, r.czesne, due, r.lcid.value_or(1045), 0, -7});
            ++result.written;
            if (instalmentProgress_)
                instalmentProgress_(++done, int(scheme.rows.size()));
            // The student's lcid becomes that of the last row that has one, or stays 1045; rows
            // without one are written with 1045.
            if (r.lcid)
                lcid = *r.lcid;
        }
        storeLcid(*s, lcid);
        tx.commit();
    } catch (const DbError& e) {
        // On a DbError the counts are reset, so the caller sees only the message and never a
        // partial count.
        result = {};
        result.message = failed(e);
    }
    return result;
}

GenerationResult TNaliczanie::ZmienRodzaj(qint64 studentId, int kind, const Ask& deleteUnpaid)
{
    // An out-of-range kind is refused before anything is written. Otherwise the kind and its
    // history line are written outside Seryjne's transaction, so they stay even if Seryjne then
    // stops.
    if (kind < 0 || kind > TuitionRules::Raty6)
        return {QStringLiteral("Nieznany rodzaj płatności.")};
    try {
        db_.exec(QStringLiteral("update studenci set rodzajplatnosci= :rp where id= :i"), {{QStringLiteral("rp"), kind}, {QStringLiteral("i"), studentId}});
        history(studentId, QStringLiteral("Zmiana schematu - przeliczanie obciążeń"));
    } catch (const DbError& e) {
        return {failed(e)};
    }
    return Seryjne(studentId, deleteUnpaid);
}

GenerationResult TNaliczanie::Incydentalne(qint64 studentId, qint64 idi, const Ask& deleteCharges)
{
    GenerationResult result;
    try {
        const std::optional<Student> s = readStudent(studentId);
        if (!s) {
            result.message = QStringLiteral("Nie znaleziono studenta %1.").arg(studentId);
            return result;
        }
        // Checked before anything is deleted: an empty scheme would only take charges away.
        const Schemat scheme = TSchematy(db_, who_).incidental(idi);
        if (scheme.isEmpty()) {
            result.message = QStringLiteral("Wybrany schemat nie ma rat do naliczenia.");
            return result;
        }
        // Here every charge, paid or not, decides whether to ask, and the same full list is
        // compared again inside the transaction.
        const QList<qint64> all = chargeIds(db_, studentId, false);
        const bool replace = !all.isEmpty() && deleteCharges && deleteCharges(chargesQuestion(s->name(), true));

        Transaction tx(db_);
        if (chargeIds(db_, studentId, false) != all) {
            result.message = changedMeanwhile;
            return result;
        }
        history(studentId, QStringLiteral("Początek naliczania obciążeń incydentalnych"));
        if (replace) {
            history(studentId, QStringLiteral("Usuwanie obciążeń"));
            // A settled charge stays: deleting it would leave its payment settling nothing.
            result.deleted = db_.exec(QStringLiteral("delete from obciazenia where idstudenta= :s and coalesce(zaplacone,0)=0"),
                                      {{QStringLiteral("s"), studentId}});
            // What the delete left are the settled charges: 5 charges of which 2 are paid give
            // deleted 3 and keptSettled 2.
            result.keptSettled = int(all.size()) - result.deleted;
        }
        TObciazenia charges(db_, who_);
        int done = 0;
        for (const Rata& r : scheme) {
            charges.Wstaw({studentId, r.tytul, r.czesne, r.data, r.lcid.value_or(1045), 0, -7});
            ++result.written;
            if (instalmentProgress_)
                instalmentProgress_(++done, int(scheme.size()));
        }
        history(studentId, QStringLiteral("Koniec przeliczania obciążeń"));
        tx.commit();
    } catch (const DbError& e) {
        result = {};
        result.message = failed(e);
    }
    return result;
}

NaliczCounts TNaliczanie::Nalicz(const NaliczSnapshot& snap, BalanceRecalculation* recalc, const Progress& progress)
{
    NaliczCounts counts;
    TSchematy schemes(db_, who_);
    // The schemes as the page showed them at the start; the page may change meanwhile.
    Schemat nonStandard[3], standard[4];
    for (int k = 0; k < 4; ++k) {
        if (k < 3)
            nonStandard[k] = schemes.nonStandard(snap.specialisation, k);
        standard[k] = schemes.standard(snap.names, k, snap.code);
    }
    struct Row {
        qint64 id;
        QString name;
        QDateTime contract;
        int kind;
    };
    QList<Row> students;
    {
        // Only students with status 0 in this specialisation, in id order; a null payment kind
        // reads as 0.
        Query q(db_, QStringLiteral("select ID, Imie, Nazwisko, DataUmowy, RodzajPlatnosci from studenci where status=0 and specjalnosc= :s "
                                    "order by ID"));
        q.bind(QStringLiteral("s"), snap.specialisation).exec();
        while (q.next())
            students.append({q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")) + QStringLiteral(" ") + q.text(QStringLiteral("Nazwisko")),
                             q.isNull(QStringLiteral("DataUmowy")) ? QDateTime() : q.dateTime(QStringLiteral("DataUmowy")),
                             q.isNull(QStringLiteral("RodzajPlatnosci")) ? 0 : q.toInt(QStringLiteral("RodzajPlatnosci"))});
    }
    TObciazenia charges(db_, who_);
    QList<qint64> toRecalculate;
    auto flush = [&] {
        if (recalc && !toRecalculate.isEmpty())
            recalc->recalculateStudents(toRecalculate);
        toRecalculate.clear();
    };
    int done = 0;
    for (const Row& st : students) {
        const Schemat* scheme = nullptr;
        int key = 0;
        // Kinds 0 to 2 use the non-standard scheme when it has rows and the standard one
        // otherwise; Raty6 uses only the standard. Any other kind leaves scheme null, and the
        // student is skipped with a message.
        if (st.kind >= 0 && st.kind < 3) {
            const bool useStandard = nonStandard[st.kind].isEmpty();
            scheme = useStandard ? &standard[st.kind] : &nonStandard[st.kind];
            // key names the grid whose selected instalment applies when only selected rows are
            // generated.
            key = NaliczSnapshot::gridKey(useStandard, st.kind);
        } else if (st.kind == TuitionRules::Raty6) {
            scheme = &standard[TuitionRules::Raty6];
            key = NaliczSnapshot::gridKey(true, st.kind);
        }
        if (!scheme || scheme->isEmpty()) {
            ++counts.skipped;
            counts.messages << QStringLiteral("Brak schematu czesnego do naliczenia dla studenta ") + st.name;
        } else {
            try {
                Transaction tx(db_);
                // Decided here, under the write lock: a student another
                // workstation has just written is left alone.
                if (db_.scalar(QStringLiteral("select count(*) from obciazenia where idstudenta= :s"), {{QStringLiteral("s"), st.id}}).toInt() > 0) {
                    ++counts.skipped;
                } else {
                    const std::optional<QDate> contract = st.contract.isValid() ? std::optional<QDate>(st.contract.date()) : std::nullopt;
                    int written = 0;
                    // With onlySelected, one charge is written per student: the instalment
                    // selected for this grid, or the scheme's first row when nothing is selected
                    // or the selected id is not in the scheme. It keeps its stored date.
                    if (snap.onlySelected) {
                        const qint64 wanted = snap.selected.value(key, 0);
                        const auto it = std::find_if(scheme->begin(), scheme->end(), [wanted](const Rata& r) { return r.idraty == wanted; });
                        const Rata& r = it != scheme->end() ? *it : scheme->first();
                        charges.Wstaw({st.id, r.tytul, r.czesne, r.data, r.lcid.value_or(1045), 0, std::nullopt});
                        written = 1;
                    } else {
                        for (const Rata& r : *scheme) {
                            // Otherwise every row is written, its due date derived from the tab,
                            // the title, the contract date (none when unset) and the stored date.
                            charges.Wstaw({st.id, r.tytul, r.czesne, TuitionRules::naliczDueDate(snap.tab, r.tytul, contract, r.data),
                                           r.lcid.value_or(1045), 0, std::nullopt});
                            ++written;
                        }
                    }
                    history(st.id, QStringLiteral("Naliczono obciążenia ze schematu czesnego (%1)").arg(written));
                    tx.commit();
                    ++counts.generated;
                    // Only committed students are queued for recalculation.
                    toRecalculate.append(st.id);
                }
            } catch (const DbError& e) {
                // A failed student is counted and reported, and the loop goes on with the next
                // one.
                ++counts.failed;
                counts.messages << st.name + QStringLiteral(": ") + failed(e);
            }
        }
        ++done;
        // Balances are recalculated in batches of 100 students and once more after the loop, so a
        // stopped run still recalculates every student written so far.
        if (toRecalculate.size() >= 100)
            flush();
        // A progress callback returning false stops the loop before the next student; students
        // already committed stay written.
        if (progress && !progress(done, int(students.size())))
            break;
    }
    flush();
    return counts;
}
