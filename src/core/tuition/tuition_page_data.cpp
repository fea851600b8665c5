/*
 * Reads the data behind the tuition page and writes its per-semester tuition rows. It supplies the
 * cascaded plan, mode, field and specialisation choices, the active students of the narrowest
 * chosen level, one student's charges, and the per-semester tuition of a specialisation or a
 * student. Each function runs one query on the given Database. The anonymous helpers `choices` and
 * `tuition` turn rows into the small structs. `save` runs `check` before it inserts or updates,
 * for both tuition tables.
 */
#include "core/tuition/tuition_page_data.h"

#include "core/data/database.h"

namespace TuitionPageData {
namespace {
// Binds `:p` only when the SQL contains it, so `plans`, whose query has no parameter, can pass an
// unused 0. Column 0 becomes the id and column 1 the trimmed name, so every query passed here must
// select them in that order.
QList<Choice> choices(Database& db, const QString& sql, qint64 parent)
{
    QList<Choice> out;
    Query q(db, sql);
    if (sql.contains(QLatin1String(":p")))
        q.bind(QStringLiteral("p"), parent);
    q.exec();
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    return out;
}

// Reads the key by position (column 0) because its name differs between the two tables (`idsc`,
// `idstc`). The other columns are read by name, and `:o` is always bound.
QList<SemesterTuition> tuition(Database& db, const QString& sql, qint64 owner)
{
    QList<SemesterTuition> out;
    Query q(db, sql);
    q.bind(QStringLiteral("o"), owner).exec();
    while (q.next())
        out.append({q.value(0).toLongLong(), q.text(QStringLiteral("semestr")), q.money(QStringLiteral("CzesneM")),
                    q.money(QStringLiteral("CzesneS")), q.money(QStringLiteral("CzesneR"))});
    return out;
}

// Returns the first refusal found. `semestr` must equal one of the six strings in `semesters`
// exactly, so "i" or "VII" is refused. Zero amounts pass, and only amounts below an empty Money
// are refused.
QString check(const SemesterTuition& row)
{
    if (!semesters.contains(row.semestr))
        return QStringLiteral("Wybierz semestr (I-VI).");
    for (const Money& m : {row.czesneM, row.czesneS, row.czesneR})
        if (m < Money())
            return QStringLiteral("Kwota czesnego nie może być ujemna.");
    return {};
}
}

QList<Choice> plans(Database& db)
{
    // `coalesce` treats a null `ukryj` as 0, so plans with no value set are listed.
    return choices(db, QStringLiteral("select IDPlanu, NazwaPlanu from plany where coalesce(ukryj,0)=0 order by NazwaPlanu"), 0);
}
QList<Choice> modes(Database& db, qint64 plan)
{
    return choices(db, QStringLiteral("select IDTrybu, NazwaTrybu from tryby where Plan= :p order by NazwaTrybu"), plan);
}
QList<Choice> fields(Database& db, qint64 mode)
{
    return choices(db, QStringLiteral("select IDKierunku, NazwaKierunku from kierunki where Tryb= :p order by NazwaKierunku"), mode);
}
QList<Choice> specialisations(Database& db, qint64 field)
{
    // As in `plans`, a null `NiePokazuj` counts as shown.
    return choices(db, QStringLiteral("select IDSpecjalnosci, NazwaSpecjalnosci from specjalnosci where Kierunek= :p "
                                      "and coalesce(NiePokazuj,0)=0 order by NazwaSpecjalnosci"),
                   field);
}

// SQL `sum` over no rows is NULL, so a student of the plan with no `Obciazenia` rows gets a null
// `SumaObciazen`, not 0.
int updateSumaObciazen(Database& db, qint64 plan)
{
    return db.exec(QStringLiteral("update studenci set SumaObciazen=(select sum(kwota) from Obciazenia where Obciazenia.IDStudenta=Studenci.ID) "
                                  "where Studenci.[plan]=:idp"),
                   {{QStringLiteral("idp"), plan}});
}

// The narrowest chosen level wins. For example, plan 3, mode 0 and specialisation 7 filters on
// `Specjalnosc= 7`. Plan 3, mode 5 and specialisation 0 filters on `Tryb= 5`. Only fixed text is
// joined into the SQL, and the key is always bound as `:k`.
QList<PreviewStudent> students(Database& db, qint64 plan, qint64 mode, qint64 specialisation)
{
    QString where;
    qint64 key = 0;
    if (specialisation > 0) {
        where = QStringLiteral("Specjalnosc= :k");
        key = specialisation;
    } else if (mode > 0) {
        where = QStringLiteral("Tryb= :k");
        key = mode;
    } else {
        where = QStringLiteral("[plan]= :k");
        key = plan;
    }
    Query q(db, QStringLiteral("select ID, Nazwisko, Imie, Saldo, SumaObciazen from studenci where status=0 and ") + where
                    + QStringLiteral(" order by Nazwisko, Imie"));
    q.bind(QStringLiteral("k"), key).exec();
    QList<PreviewStudent> out;
    while (q.next())
        out.append({q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("Imie")),
                    q.money(QStringLiteral("Saldo")), q.money(QStringLiteral("SumaObciazen"))});
    return out;
}

QList<ChargeRow> charges(Database& db, qint64 student)
{
    QList<ChargeRow> out;
    // `IDObciazenia` orders charges that share a due date by their key.
    Query q(db, QStringLiteral("select %1 from obciazenia where IDStudenta= :s order by DataWymagalnosci, IDObciazenia").arg(chargeColumns));
    q.bind(QStringLiteral("s"), student).exec();
    while (q.next())
        out.append(chargeFromRow(q));
    return out;
}

QList<SemesterTuition> specialisationTuition(Database& db, qint64 specialisation)
{
    return tuition(db, QStringLiteral("select idsc, semestr, CzesneM, CzesneS, CzesneR from CzesneSpecjalnosc where idspec= :o order by idsc"),
                   specialisation);
}
QList<SemesterTuition> studentTuition(Database& db, qint64 student)
{
    return tuition(db, QStringLiteral("select idstc, semestr, CzesneM, CzesneS, CzesneR from CzesneStudent where idstudent= :o order by idstc"),
                   student);
}

namespace {
// Nothing is written when `check` refuses. A non-zero id updates only when both the key and the
// owner column match, so an id of another owner changes nothing. Id 0 inserts a new row for
// `owner`. The result of `db.exec` is not inspected, so success is reported as an empty string
// even if no row matched.
QString save(Database& db, const QString& table, const QString& key, const QString& ownerColumn, qint64 owner, const SemesterTuition& r)
{
    if (QString refused = check(r); !refused.isEmpty())
        return refused;
    if (r.id)
        db.exec(QStringLiteral("update %1 set semestr= :s, CzesneM= :m, CzesneS= :se, CzesneR= :r where %2= :i and %3= :o")
                    .arg(table, key, ownerColumn),
                {{QStringLiteral("o"), owner}, {QStringLiteral("s"), r.semestr}, {QStringLiteral("m"), r.czesneM},
                 {QStringLiteral("se"), r.czesneS}, {QStringLiteral("r"), r.czesneR}, {QStringLiteral("i"), r.id}});
    else
        db.exec(QStringLiteral("insert into %1 (%2, semestr, CzesneM, CzesneS, CzesneR) values (:o, :s, :m, :se, :r)").arg(table, ownerColumn),
                {{QStringLiteral("o"), owner}, {QStringLiteral("s"), r.semestr}, {QStringLiteral("m"), r.czesneM},
                 {QStringLiteral("se"), r.czesneS}, {QStringLiteral("r"), r.czesneR}});
    return {};
}
}

// The table, key column and owner column passed here are the ones `specialisationTuition` reads.
QString saveSpecialisationTuition(Database& db, qint64 specialisation, const SemesterTuition& r)
{
    return save(db, QStringLiteral("CzesneSpecjalnosc"), QStringLiteral("idsc"), QStringLiteral("idspec"), specialisation, r);
}
QString saveStudentTuition(Database& db, qint64 student, const SemesterTuition& r)
{
    return save(db, QStringLiteral("CzesneStudent"), QStringLiteral("idstc"), QStringLiteral("idstudent"), student, r);
}
// Deletes by key alone, with no owner column in the condition.
void removeSpecialisationTuition(Database& db, qint64 id)
{
    db.exec(QStringLiteral("delete from CzesneSpecjalnosc where idsc= :i"), {{QStringLiteral("i"), id}});
}
void removeStudentTuition(Database& db, qint64 id)
{
    db.exec(QStringLiteral("delete from CzesneStudent where idstc= :i"), {{QStringLiteral("i"), id}});
}
}
