/*
 * Keeps the PromKody table of promotion codes: listing, adding, renaming, removing, setting flags
 * and number ranges, copying a code with its scheme rows in raty, and reporting which students use
 * a code. Each edit cleans the typed text with TuitionRules::cleanCode and checks it inside the
 * same transaction that writes it. Each edit also turns a DbError into a logged message that it
 * returns. resolvePromotionCode maps a student's kodprom to the active code that standard schemes
 * are stored under, and for numbered codes it also checks the number.
 */
#include "core/tuition/promotion_codes.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/tuition/tuition_rules.h"
#include "core/util/log_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

TPromKody::TPromKody(Database& db, QString who) : db_(db), who_(std::move(who)) {}

QList<PromKod> TPromKody::list()
{
    QList<PromKod> out;
    Query q(db_, QStringLiteral("select idk, kod, active, numerowany, nod, ndo from PromKody order by idk"));
    q.exec();
    while (q.next())
        out.append({q.toInt64(QStringLiteral("idk")), q.text(QStringLiteral("kod")), q.flag(QStringLiteral("active")),
                    q.flag(QStringLiteral("numerowany")), q.toInt(QStringLiteral("nod")), q.toInt(QStringLiteral("ndo"))});
    return out;
}

QString TPromKody::failed(const std::exception& e)
{
    // A DbError gives its full text to the error log and file log but only its short message to
    // the caller. Any other exception gives what() to both.
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString text = db ? db->fullText() : QString::fromStdString(e.what());
    SaveErrorLog(db_, text, QStringLiteral("DbError"), who_);
    WriteLog(QStringLiteral("Kody promocyjne: %1").arg(text));
    return db ? db->message() : text;
}

QString TPromKody::checkNew(const QString& code, qint64 self)
{
    // An empty code is the scheme without promotion: a code cleaned to
    // nothing would merge a promotion into the base scheme.
    if (code.isEmpty())
        return QStringLiteral("Kod promocyjny nie może być pusty.");
    // The limit applies to the cleaned text, so surrounding characters removed by cleanCode do not
    // count.
    if (code.size() > 50)
        return QStringLiteral("Kod promocyjny może mieć najwyżej 50 znaków.");
    // `self` leaves one row out of the duplicate count. change passes the code's own idk, so
    // keeping its own text is not a duplicate; add and copy pass 0.
    if (db_.scalar(QStringLiteral("select count(*) from PromKody where kod= :k and idk<> :i"),
                   {{QStringLiteral("k"), code}, {QStringLiteral("i"), self}})
            .toInt() > 0)
        return QStringLiteral("Kod %1 już istnieje.").arg(code);
    return {};
}

qint64 TPromKody::insert(const QString& code)
{
    // The dialect wraps the insert so it yields the new idk. The new code starts active, not
    // numbered, with the range 0 to 0.
    Query q(db_, db_.dialect().returningKey(
                     QStringLiteral("insert into PromKody (kod, active, numerowany, nod, ndo) values (:k, 1, 0, 0, 0)"), QStringLiteral("idk")));
    q.bind(QStringLiteral("k"), code).exec();
    return q.insertedKey();
}

QString TPromKody::add(const QString& typed, qint64* idk)
{
    const QString code = TuitionRules::cleanCode(typed);
    try {
        Transaction tx(db_);
        // The check runs inside the transaction, so the duplicate test and the insert are
        // committed together. A refusal returns before commit.
        if (QString refused = checkNew(code, 0); !refused.isEmpty())
            return refused;
        const qint64 id = insert(code);
        tx.commit();
        // *idk is set only after a successful commit.
        if (idk)
            *idk = id;
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TPromKody::change(qint64 idk, const QString& typed)
{
    const QString code = TuitionRules::cleanCode(typed);
    try {
        Transaction tx(db_);
        if (QString refused = checkNew(code, idk); !refused.isEmpty())
            return refused;
        // A rename also makes the code active again.
        db_.exec(QStringLiteral("update PromKody set kod= :k, active=1 where idk= :i"), {{QStringLiteral("k"), code}, {QStringLiteral("i"), idk}});
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TPromKody::remove(qint64 idk)
{
    try {
        // Only the PromKody row is deleted; this statement touches no scheme rows in raty.
        db_.exec(QStringLiteral("delete from PromKody where idk= :i"), {{QStringLiteral("i"), idk}});
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TPromKody::setFlags(qint64 idk, bool active, bool numerowany)
{
    try {
        // Booleans are stored as 1 and 0, the form resolvePromotionCode compares active against.
        db_.exec(QStringLiteral("update PromKody set active= :a, numerowany= :n where idk= :i"),
                 {{QStringLiteral("a"), active ? 1 : 0}, {QStringLiteral("n"), numerowany ? 1 : 0}, {QStringLiteral("i"), idk}});
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TPromKody::setRange(qint64 idk, int nod, int ndo)
{
    // Each end must lie in 0..9999; the two ends are not compared with each other.
    if (nod < 0 || ndo < 0 || nod > 9999 || ndo > 9999)
        return QStringLiteral("Numery kodu muszą być z zakresu od 0 do 9999.");
    try {
        db_.exec(QStringLiteral("update PromKody set nod= :o, ndo= :d where idk= :i"),
                 {{QStringLiteral("o"), nod}, {QStringLiteral("d"), ndo}, {QStringLiteral("i"), idk}});
    } catch (const DbError& e) {
        return failed(e);
    }
    return {};
}

QString TPromKody::copy(qint64 idk, const QString& typed, int* rows)
{
    const QString code = TuitionRules::cleanCode(typed);
    int count = 0;
    try {
        Transaction tx(db_);
        if (QString refused = checkNew(code, 0); !refused.isEmpty())
            return refused;
        // The source is found by idk and its schemes by text. An empty result refuses the copy,
        // and everything happens before the new code is inserted.
        const QString from = db_.scalar(QStringLiteral("select kod from PromKody where idk= :i"), {{QStringLiteral("i"), idk}}).toString();
        if (from.isEmpty())
            return QStringLiteral("Wybierz kod do skopiowania.");
        insert(code);
        // Copies every raty row stored under the source text, with kod replaced by the new code.
        // For example, a code with 12 scheme rows gives 12 new rows and reports 12. Rows stored
        // under an older text of the code are not copied.
        count = db_.exec(QStringLiteral("insert into raty (idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, "
                                        "NazwaTryb, TytulFaktury, kod) select idspecjalnosci, czesne, data, tytul, lcid, rodzaj, "
                                        "NazwaSpec, NazwaKier, NazwaTryb, TytulFaktury, :n from raty where kod= :k"),
                         {{QStringLiteral("n"), code}, {QStringLiteral("k"), from}});
        tx.commit();
    } catch (const DbError& e) {
        return failed(e);
    }
    if (rows)
        *rows = count;
    return {};
}

QList<TPromKody::UsingStudent> TPromKody::students(const QString& kod)
{
    QList<UsingStudent> out;
    // Students using exactly this text, newest DataE first.
    Query q(db_, QStringLiteral("select Imie,Nazwisko,NumerAlbumu,DataE from Studenci\nwhere kodprom=:k\norder by DataE desc"));
    q.bind(QStringLiteral("k"), kod).exec();
    while (q.next())
        out.append({q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("NumerAlbumu")),
                    q.dateTime(QStringLiteral("DataE"))});
    return out;
}

QStringList TPromKody::usage(const PromKod& kod)
{
    // A numbered code is held as the code followed by a number: count those.
    const bool numbered = kod.numerowany;
    // For a numbered code the pattern is the escaped code followed by %, and kodprom<>:c leaves
    // out the bare code. For example, for LATO it counts LATO1 and LATO12 but not LATO. Escaping
    // makes % or _ inside the code match only themselves.
    Query q(db_, numbered ? QStringLiteral("select COUNT(*),NazwaSpecjalnosci from Studenci s inner join Specjalnosci ss on "
                                           "ss.IDSpecjalnosci=s.Specjalnosc where kodprom like :k escape '\\' and kodprom<>:c "
                                           "group by NazwaSpecjalnosci")
                          : QStringLiteral("select COUNT(*),NazwaSpecjalnosci from Studenci s inner join Specjalnosci ss on "
                                           "ss.IDSpecjalnosci=s.Specjalnosc where kodprom=:k group by NazwaSpecjalnosci"));
    if (numbered)
        q.bind({{QStringLiteral("k"), Dialect::escapeLike(kod.kod) + QStringLiteral("%")}, {QStringLiteral("c"), kod.kod}});
    else
        q.bind(QStringLiteral("k"), kod.kod);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QStringLiteral(";") + q.value(1).toString();
    return out;
}

QString TPromKody::writeUsage(const PromKod& kod, const QString& folder, QString* error)
{
    QStringList lines;
    try {
        lines = usage(kod);
    } catch (const DbError& e) {
        if (error)
            *error = failed(e);
        return {};
    }
    // mkpath's result is ignored; a folder that cannot be made shows up as a failed open.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(TuitionRules::safeFileName(kod.kod) + QStringLiteral(".csv"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file whole. Lines end in CRLF and are UTF-8.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString& line : lines)
            file.write((line + QStringLiteral("\r\n")).toUtf8());
        if (file.commit())
            return path;
    }
    if (error)
        *error = QStringLiteral("Nie można zapisać pliku %1.").arg(path);
    return {};
}

QString resolvePromotionCode(Database& db, qint64 studentId)
{
    // Reads the student's kodprom and resolves it with the overload below.
    const QString kodprom = db.scalar(QStringLiteral("select kodprom from studenci where ID= :i"), {{QStringLiteral("i"), studentId}}).toString();
    return resolvePromotionCode(db, studentId, kodprom);
}

QString resolvePromotionCode(Database& db, qint64 studentId, const QString& kodprom)
{
    const TuitionRules::CodeParts p = TuitionRules::splitCode(kodprom);
    // Only active rows are found, and a NULL active counts as inactive. Rows come in idk order, so
    // first() is the oldest match.
    auto lookup = [&db](const QString& code) {
        QList<PromKod> rows;
        Query q(db, QStringLiteral("select idk, kod, numerowany, nod, ndo from PromKody where kod=:l and coalesce(active,0)=1 order by idk"));
        q.bind(QStringLiteral("l"), code).exec();
        while (q.next())
            rows.append({q.toInt64(QStringLiteral("idk")), q.text(QStringLiteral("kod")), true, q.flag(QStringLiteral("numerowany")),
                         q.toInt(QStringLiteral("nod")), q.toInt(QStringLiteral("ndo"))});
        return rows;
    };
    QString code = p.k;
    QList<PromKod> found = lookup(p.k);
    // The lookup with p.k is used only when it gives exactly one row; none or several fall back to
    // the lookup with p.l. If both give nothing there is no promotion.
    if (found.size() != 1) {
        code = p.l;
        found = lookup(p.l);
    }
    if (found.isEmpty())
        return {};
    const PromKod& first = found.first();
    // The first row's flag and range decide, even when the code came from the fallback. A numbered
    // code needs p.n of at least 1. When p.n lies in the range and another student already holds
    // the same kodprom, no promotion is given.
    if (first.numerowany) {
        if (p.n < 1)
            return {};
        if (first.nod <= p.n && p.n <= first.ndo
            && db.scalar(QStringLiteral("select count(*) from studenci where kodprom=:k and id<>:i"),
                         {{QStringLiteral("k"), p.k}, {QStringLiteral("i"), studentId}})
                       .toInt() > 0)
            return {};
    }
    return code;
}
