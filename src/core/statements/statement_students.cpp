/*
 * Gathers the students a bank statement's lines can name by reading the studenci table in batches
 * and indexing each row by account digits, album number and external id, plus a count and lowest
 * id for each name pair. The load functions must run before the lookups, because each lookup only
 * reads the maps: a value never loaded simply finds nobody. load splits its values into chunks of
 * 400 bound parameters. read skips ids already held, so repeated loads never list a student twice,
 * and lowest picks the smallest id among the records a filter accepts.
 */
#include "core/statements/statement_students.h"

#include "core/data/database.h"

namespace {
// Values bound into one query: well below every engine's limit.
constexpr int chunk = 400;
}

// Keeps only the ASCII digits 0-9, so the grouped form with country letters and the plain form
// give the same key; an account with no digits gives an empty string.
QString accountDigits(const QString& konto)
{
    QString digits;
    for (const QChar c : konto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

void StatementStudents::load(const QString& condition, const QList<QVariant>& values)
{
    // Each pass binds at most chunk values, named v0, v1 and so on; 950 values run as passes of
    // 400, 400 and 150. An empty list runs no query at all.
    for (qsizetype from = 0; from < values.size(); from += chunk) {
        const int n = int(std::min<qsizetype>(chunk, values.size() - from));
        Query q(db_, QStringLiteral("select ID, Imie, Nazwisko, NumerAlbumu, kadd, status, id_zew, konto from studenci where ") + condition
                         + QStringLiteral(" in (") + Dialect::inList(QStringLiteral("v"), n) + QStringLiteral(")"));
        for (int i = 0; i < n; ++i) {
            const QVariant& v = values[from + i];
            // Strings bind as text and everything else as a 64-bit integer, so one loader serves
            // the text columns (konto, NumerAlbumu) and the numeric ones (ID, id_zew).
            q.bind(QStringLiteral("v") + QString::number(i), v.typeId() == QMetaType::QString ? SqlValue(v.toString()) : SqlValue(v.toLongLong()));
        }
        q.exec();
        read(q);
    }
}

void StatementStudents::read(Query& q)
{
    while (q.next()) {
        StatementStudent s;
        s.id = q.toInt64(QStringLiteral("ID"));
        const QString konto = accountDigits(q.text(QStringLiteral("konto")));
        // A student already read by an earlier load keeps its first entry. Without this skip, a
        // student found both by album and by id would be appended twice to the album and external
        // lists.
        if (students_.contains(s.id))
            continue;
        // Only a complete 26-digit account is indexed, so a shorter stored account can't be found
        // by byAccount. Unlike the other indexes, this one is filled here rather than in keep.
        if (konto.size() == 26)
            byAccount_[konto] << s.id;
        s.imie = q.text(QStringLiteral("Imie")).trimmed();
        s.nazwisko = q.text(QStringLiteral("Nazwisko")).trimmed();
        s.numerAlbumu = q.text(QStringLiteral("NumerAlbumu")).trimmed();
        s.kadd = q.toInt(QStringLiteral("kadd"));
        s.status = q.toInt(QStringLiteral("status"));
        s.idZew = q.toInt64(QStringLiteral("id_zew"));
        keep(s);
    }
}

void StatementStudents::keep(const StatementStudent& s)
{
    // An empty album number or a zero external id is left out of its index, so withAlbum on an
    // empty string and byExternalId(0) find nobody.
    students_.insert(s.id, s);
    if (!s.numerAlbumu.isEmpty())
        byAlbum_[s.numerAlbumu] << s.id;
    if (s.idZew != 0)
        byExternal_[s.idZew] << s.id;
}

void StatementStudents::loadAccounts(const QSet<QString>& accounts)
{
    // Stored grouped, with the country letters or (a fixed account) without.
    QList<QVariant> values;
    for (const QString& digits : accounts) {
        // Rebuilds the stored layout: two check digits, then groups of four separated by spaces.
        // Each account becomes four spellings, with and without the PL prefix and with and without
        // spaces, because the column is compared exactly.
        QString grouped = digits.left(2);
        for (int i = 2; i < digits.size(); i += 4)
            grouped += QLatin1Char(' ') + digits.mid(i, 4);
        values << (QStringLiteral("PL") + grouped) << grouped << (QStringLiteral("PL") + digits) << digits;
    }
    load(QStringLiteral("konto"), values);
}

void StatementStudents::loadAlbums(const QSet<QString>& albums)
{
    load(QStringLiteral("NumerAlbumu"), QList<QVariant>(albums.begin(), albums.end()));
}

void StatementStudents::loadNames(const QList<SenderNames>& names)
{
    // The rule needs only whether a pair names one student and which: the
    // count and the lowest id come from the index, where reading the rows
    // would bring in every student who shares a common name.
    Query q(db_, QStringLiteral("select count(*) as n, min(ID) as id from studenci where Nazwisko= :n and Imie= :i"));
    // Each pair is queried in both orders, and each key at most once for the life of this object.
    // The result is cached even when its count is 0, so withNames can tell nobody apart from
    // several.
    for (const SenderNames& pair : names) {
        for (const auto& [imie, nazwisko] : {std::pair(pair.first, pair.second), std::pair(pair.second, pair.first)}) {
            const QString key = nameKey(imie, nazwisko);
            if (byNames_.contains(key))
                continue;
            q.bind({{QStringLiteral("n"), nazwisko}, {QStringLiteral("i"), imie}}).exec();
            NameCount found;
            // A count(*) query with no group returns one row; when nothing matches, count is 0,
            // and withNames then ignores id.
            if (q.next()) {
                found.count = q.toInt64(QStringLiteral("n"));
                found.id = q.toInt64(QStringLiteral("id"));
            }
            byNames_.insert(key, found);
        }
    }
}

void StatementStudents::loadIds(const QSet<qint64>& ids)
{
    QList<QVariant> values;
    // Ids already held are not asked for again, which keeps the query small after the album and
    // name loads.
    for (qint64 id : ids)
        if (!students_.contains(id))
            values << id;
    load(QStringLiteral("ID"), values);
}

void StatementStudents::loadExternalIds(const QSet<qint64>& ids)
{
    QList<QVariant> values;
    for (qint64 id : ids)
        values << id;
    load(QStringLiteral("id_zew"), values);
}

const StatementStudent* StatementStudents::lowest(const QList<qint64>& ids, auto accept) const
{
    // Keeps the accepted record with the smallest id, or nullptr when the list is empty or nothing
    // is accepted. Every id in the list has to be a key of students_; the index lists are filled
    // only by read and keep, which insert the record too.
    const StatementStudent* best = nullptr;
    for (qint64 id : ids) {
        const StatementStudent& s = *students_.constFind(id);
        if (accept(s) && (!best || s.id < best->id))
            best = &s;
    }
    return best;
}

const StatementStudent* StatementStudents::byAccount(const QString& digits) const
{
    const QList<qint64> ids = byAccount_.value(digits);
    // A status 0 record comes first, and any status only when none qualifies; a record with an
    // external id is never returned. For example, with id 7 at status 1 and id 9 at status 0, the
    // result is 9 although 7 is lower.
    if (const auto* s = lowest(ids, [](const StatementStudent& s) { return s.idZew == 0 && s.status == 0; }))
        return s;
    return lowest(ids, [](const StatementStudent& s) { return s.idZew == 0; });
}

const StatementStudent* StatementStudents::byAlbum(int kadd, const QString& album, bool activeOnly) const
{
    return lowest(byAlbum_.value(album), [&](const StatementStudent& s) {
        return s.kadd == kadd && s.idZew == 0 && (!activeOnly || s.status == 0);
    });
}

const StatementStudent* StatementStudents::byId(qint64 id) const
{
    const auto it = students_.constFind(id);
    // A student that was never loaded, or one that carries an external id, gives nullptr.
    return it != students_.constEnd() && it->idZew == 0 ? &*it : nullptr;
}

const StatementStudent* StatementStudents::byExternalId(qint64 id) const
{
    return lowest(byExternal_.value(id), [](const StatementStudent&) { return true; });
}

QString StatementStudents::nameKey(const QString& imie, const QString& nazwisko)
{
    // Surname first, joined by a newline, so (A, B) and (B, A) are different keys.
    return nazwisko + QLatin1Char('\n') + imie;
}

std::optional<qint64> StatementStudents::withNames(const QString& imie, const QString& nazwisko, bool* shared) const
{
    const NameCount found = byNames_.value(nameKey(imie, nazwisko));
    // shared reports two or more bearers. Only a count of exactly one returns the id; zero or
    // several give none.
    if (shared)
        *shared = found.count > 1;
    return found.count == 1 ? std::optional<qint64>(found.id) : std::nullopt;
}
std::optional<qint64> StatementStudents::byNames(const SenderNames& names) const
{
    if (names.first.isEmpty() || names.second.isEmpty())
        return std::nullopt;
    // First name followed by surname is tried before the swapped order, and the first order that
    // names exactly one student wins.
    for (const auto& [imie, nazwisko] : {std::pair(names.first, names.second), std::pair(names.second, names.first)})
        if (const std::optional<qint64> id = withNames(imie, nazwisko))
            return id;
    return std::nullopt;
}
