/*
 * Keeps a record of statement lines already posted and flags them when a file is read again.
 * identifyLines gives each line an identity, and loadPostedMarks fetches the standing records for
 * a date span. markEnteredLines matches lines to those records by account, date and identity, then
 * counts equal transfers per student. findPostedMark and recordPostedLine read and write one
 * record. Each database step does nothing when postedLinesKept is false.
 */
#include "core/statements/posted_lines.h"

#include "core/data/database.h"
#include "core/statements/statement_ledger.h"
#include "core/util/clock.h"

#include <QCryptographicHash>
#include <QSet>
#include <algorithm>

namespace {
// Databases compare these texts without regard to case; so does the lookup.
QString identityKey(const QString& rachunek, const QDate& data, const QString& referencja)
{
    return rachunek.toCaseFolded() + QLatin1Char('\n') + data.toString(Qt::ISODate) + QLatin1Char('\n') + referencja.toCaseFolded();
}

QString groupKey(qint64 student, const QDate& data, const Money& kwota)
{
    return QStringLiteral("%1\n%2\n%3").arg(student).arg(data.toString(Qt::ISODate), kwota.toDecimalString());
}

PostedMark readMark(Query& q)
{
    PostedMark m;
    m.rachunek = q.text(QStringLiteral("rachunek"));
    m.data = q.date(QStringLiteral("data"));
    m.referencja = q.text(QStringLiteral("referencja"));
    m.idstudenta = q.toInt64(QStringLiteral("idstudenta"));
    m.kwota = q.money(QStringLiteral("kwota"));
    m.idw = q.toInt64(QStringLiteral("idw"));
    m.idwNoty = q.toInt64(QStringLiteral("idwnoty"));
    m.idPoczekalni = q.toInt64(QStringLiteral("idpoczekalni"));
    m.tytul = q.text(QStringLiteral("tytul"));
    return m;
}

// tytul is the title of the payment idw points to, read in the same query.
const QString markColumns = QStringLiteral("select rachunek, data, referencja, idstudenta, kwota, idw, idwnoty, idpoczekalni, "
                                           "(select w.ZaCo from wplaty w where w.IDW=m.idw) as tytul from WyciagiWprowadzone m ");
// A record stands while what it wrote does: a payment deleted since (by the
// clerk, to post the line anew) leaves the line unposted. Money sent to the
// waiting room stays posted, assigned or not.
const QString standing = QStringLiteral(" and (m.idpoczekalni>0 or exists (select 1 from wplaty w where w.IDW=m.idw) "
                                        "or exists (select 1 from wplaty w where w.IDW=m.idwnoty))");
}

bool postedLinesKept(Database& db)
{
    // Records are read and written only when the database dialect owns its schema.
    return db.dialect().ownsSchema();
}

void identifyLines(QList<TADane>& lines, const QStringList& raw, const QStringList& references, const QString& rachunek)
{
    QHash<QString, int> seen;
    for (int i = 0; i < lines.size(); ++i) {
        TADane& line = lines[i];
        line.rachunek = rachunek;
        const QString reference = references.value(i);
        // A missing or empty bank reference falls back to a digest of the raw text.
        line.referencjaBanku = !reference.isEmpty();
        if (line.referencjaBanku) {
            line.identyfikator = reference;
            continue;
        }
        // Equal lines are equal transfers (a student paying two instalments
        // alike on one day): their places tell them apart.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(raw.value(i).trimmed().toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
        // Two lines with identical raw text become "~d/1" and "~d/2" for the same digest d,
        // numbered in file order.
        line.identyfikator = QStringLiteral("~%1/%2").arg(digest).arg(++seen[digest]);
    }
}

QList<PostedMark> loadPostedMarks(Database& db, const QDate& from, const QDate& to)
{
    QList<PostedMark> marks;
    if (!postedLinesKept(db) || !from.isValid() || !to.isValid())
        return marks;
    Query q(db, markColumns + QStringLiteral("where data>= :od and data< :do") + standing);
    // The upper bound is the day after `to`, so lines dated `to` are included.
    q.bind({{QStringLiteral("od"), from}, {QStringLiteral("do"), to.addDays(1)}}).exec();
    while (q.next())
        marks << readMark(q);
    return marks;
}

void markEnteredLines(QList<TADane>& lines, const QList<PostedMark>& marks, const QHash<qint64, StatementLedger>& ledgers)
{
    QHash<QString, const PostedMark*> byIdentity;
    QHash<QString, int> marksOfGroup;
    for (const PostedMark& m : marks) {
        // Marks sharing an identity leave only the last one in the index.
        byIdentity.insert(identityKey(m.rachunek, m.data, m.referencja), &m);
        if (m.idstudenta > 0)
            ++marksOfGroup[groupKey(m.idstudenta, m.data, m.kwota)];
    }
    // The file's own recorded lines are no evidence against its other lines.
    for (TADane& line : lines) {
        if (!line.blad.isEmpty() || line.identyfikator.isEmpty())
            continue;
        const PostedMark* m = byIdentity.value(identityKey(line.rachunek, line.data, line.identyfikator));
        if (!m)
            continue;
        applyMark(line, *m);
        // What it settled, as the report of the first run named it.
        if (m->idw > 0 || m->idwNoty > 0) {
            QStringList titles;
            if (m->idw > 0)
                titles << m->tytul;
            if (m->idwNoty > 0)
                titles << QStringLiteral("Odsetki");
            // zaco lists the paid charge's title, then "Odsetki" when interest was paid too.
            line.zaco = titles.join(QStringLiteral("; "));
        }
        if (m->idstudenta > 0)
            --marksOfGroup[groupKey(m->idstudenta, m->data, m->kwota)];
    }
    QHash<QString, int> place;
    for (TADane& line : lines) {
        if (line.wprowadzona || !line.blad.isEmpty() || line.idstudenta <= 0)
            continue;
        const QString group = groupKey(line.idstudenta, line.data, line.kwota);
        // k is the line's place among the file's unposted lines of the same student, date and
        // amount.
        const int k = ++place[group];
        const auto ledger = ledgers.constFind(line.idstudenta);
        int entered = ledger == ledgers.constEnd() ? 0 : ledger->equalTransfers(line.data, line.kwota);
        if (!line.referencjaBanku)
            entered += std::max(0, marksOfGroup.value(group));
        // E.g. three equal lines with two equal transfers in the ledger: k=1 and k=2 are flagged,
        // k=3 is not.
        line.juzWprowadzona = k <= entered;
    }
}

std::optional<PostedMark> findPostedMark(Database& db, const TADane& line)
{
    if (line.identyfikator.isEmpty() || !postedLinesKept(db))
        return std::nullopt;
    Query q(db, markColumns + QStringLiteral("where rachunek= :r and data= :d and referencja= :ref") + standing);
    q.bind({{QStringLiteral("r"), line.rachunek}, {QStringLiteral("d"), line.data}, {QStringLiteral("ref"), line.identyfikator}}).exec();
    // Only the first row returned is used.
    if (!q.next())
        return std::nullopt;
    return readMark(q);
}

void recordPostedLine(Database& db, const TADane& line, const QDate& statementDate, const QString& who)
{
    if (line.identyfikator.isEmpty() || !postedLinesKept(db))
        return;
    // A record whose payments are gone gives way.
    db.exec(QStringLiteral("delete from WyciagiWprowadzone where rachunek= :r and data= :d and referencja= :ref"),
            {{QStringLiteral("r"), line.rachunek}, {QStringLiteral("d"), line.data}, {QStringLiteral("ref"), line.identyfikator}});
    // Besides the line's identity and the ids of what it produced, the record keeps the statement
    // date, the time and who posted it.
    db.exec(QStringLiteral("insert into WyciagiWprowadzone (rachunek, data, referencja, bankowa, datawyciagu, idstudenta, kwota, idw, idwnoty, "
                           "idpoczekalni, wprowadzono, kto) values (:r, :d, :ref, :b, :dw, :s, :k, :w, :n, :p, :t, :kto)"),
            {{QStringLiteral("r"), line.rachunek},
             {QStringLiteral("d"), line.data},
             {QStringLiteral("ref"), line.identyfikator},
             {QStringLiteral("b"), line.referencjaBanku},
             {QStringLiteral("dw"), statementDate},
             {QStringLiteral("s"), line.idstudenta},
             {QStringLiteral("k"), line.kwota},
             {QStringLiteral("w"), line.idw},
             {QStringLiteral("n"), line.idwNoty},
             {QStringLiteral("p"), line.idPoczekalni},
             {QStringLiteral("t"), Clock::now()},
             {QStringLiteral("kto"), who}});
}

void applyMark(TADane& line, const PostedMark& mark)
{
    // Only the posting flag and the three payment ids are copied; the line keeps its own student
    // and amount.
    line.wprowadzona = true;
    line.idw = mark.idw;
    line.idwNoty = mark.idwNoty;
    line.idPoczekalni = mark.idPoczekalni;
}
