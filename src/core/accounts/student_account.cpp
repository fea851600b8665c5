/*
 * Keeps each student's incoming-payment account in the studenci table in line with the configured
 * kind. build clears retired-group and kind-0 accounts and reads the row. For a new student it
 * picks the kind by branch, then makes either a virtual number from the album number and kadd or a
 * configured fixed account. The public operations wrap build in a Transaction. changeKind and
 * generateNewKadd commit only when an account resulted. Reasons for failure collect in notes_ and
 * writeNotes writes them after the transaction block.
 */
#include "core/accounts/student_account.h"

#include "core/accounts/account_numbers.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/util/log_file.h"

#include <QSet>

namespace {
constexpr int payoutAccountWidth = 40;

// A null, invalid or blank value gives nullopt, while any other non-number gives -1. For example
// "abc" becomes -1, so build sends it to the unknown-kind branch instead of treating it as a new
// student.
std::optional<int> optionalInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(i) : std::optional<int>(-1);
}
}

struct StudentAccounts::Row {
    bool found = false;
    QString album;
    QString konto;
    std::optional<int> kind; // -1 for a value that is not a number
    std::optional<int> kadd;
    QVariant plan;
};

StudentAccounts::StudentAccounts(Database& db, AccountConfig config, QString who)
    : db_(db), config_(std::move(config)), who_(std::move(who))
{
}

int StudentAccounts::maintainAll()
{
    int changed = 0;
    Transaction tx(db_);
    // An empty group skips the first update, so only kind-0 students are reset. The group is
    // LIKE-escaped so that % and _ inside it match literally.
    const QString group = config_.retiredGroupIfValid();
    if (!group.isEmpty())
        changed += db_.exec(QStringLiteral("update studenci set konto='', rodzajKonta=1 where konto like :g escape '\\'"),
                            {{QStringLiteral("g"), QLatin1Char('%') + Dialect::escapeLike(group) + QLatin1Char('%')}});
    // Both updates run in the one transaction, and their changed-row counts are added together.
    changed += db_.exec(QStringLiteral("update studenci set konto='', rodzajKonta=1 where rodzajKonta=0"));
    tx.commit();
    return changed;
}

StudentAccounts::Row StudentAccounts::readRow(qint64 id)
{
    Query q(db_, QStringLiteral("select NumerAlbumu, konto, rodzajKonta, kadd, Plan from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    Row row;
    // A missing student leaves found false and every other field empty.
    if (!q.next())
        return row;
    row.found = true;
    row.album = q.text(QStringLiteral("NumerAlbumu")).trimmed();
    row.konto = q.text(QStringLiteral("konto")).trimmed();
    row.kind = optionalInt(q.value(QStringLiteral("rodzajKonta")));
    row.kadd = optionalInt(q.value(QStringLiteral("kadd")));
    row.plan = q.value(QStringLiteral("Plan"));
    return row;
}

QString StudentAccounts::branchOfPlan(const QVariant& plan)
{
    // With no plan the branch is empty, so build falls back to kind 1.
    if (plan.isNull() || !plan.isValid())
        return {};
    return db_
        .scalar(QStringLiteral("select m.miasto from plany p join miasta m on m.id=p.idMiasta where p.IDPlanu= :p"),
                {{QStringLiteral("p"), plan.toLongLong()}})
        .toString()
        .trimmed();
}

void StudentAccounts::note(qint64 id, const QString& text)
{
    // This only collects the text; nothing reaches the logs until writeNotes runs.
    notes_ << QStringLiteral("Konto studenta %1: %2").arg(id).arg(text);
}

void StudentAccounts::writeNotes()
{
    // The card tries again at every display; one entry per student and reason
    // is enough. Written after the transaction, so that a rollback keeps them.
    static QSet<QString> written;
    // The set is static, so it is shared by every instance in the process. The key includes the
    // data source, so the same reason is still written once for each database.
    for (const QString& entry : std::as_const(notes_)) {
        const QString key = db_.settings().dataSource + QLatin1Char('|') + entry;
        if (written.contains(key))
            continue;
        written.insert(key);
        WriteLog(entry);
        SaveErrorLog(db_, entry, QStringLiteral("KontoStudenta"), who_);
    }
    // Clearing the list stops a later writeNotes on this object from going over the same entries
    // again.
    notes_.clear();
}

QString StudentAccounts::virtualAccount(qint64 id, const Row& row, int kind)
{
    // The result is grouped but has no country letters. An empty number or prefix is noted and
    // returns empty.
    const QString number = virtualNumberPart(row.kadd, row.album);
    if (number.isEmpty()) {
        note(id, QStringLiteral("numer albumu \"%1\" z cyfrą %2 nie daje numeru konta (dozwolone cyfry, razem najwyżej 12)")
                    .arg(row.album, row.kadd ? QString::number(*row.kadd) : QStringLiteral("(brak)")));
        return {};
    }
    const QString prefix = config_.prefixOf(kind);
    if (prefix.isEmpty()) {
        note(id, QStringLiteral("brak prefiksu rachunku rodzaju %1 (konta/prefiks%1 w solvarenta.ini, 12 cyfr)").arg(kind));
        return {};
    }
    // A prefix that is not 12 digits makes NumerWirtualny empty, and grouping an empty text gives
    // empty.
    return GrupujRachunek(NumerWirtualny(number, prefix));
}

QString StudentAccounts::build(qint64 id)
{
    const QString group = config_.retiredGroupIfValid();
    // This is the same reset maintainAll does, limited to this one id.
    if (group.isEmpty())
        db_.exec(QStringLiteral("update studenci set konto='', rodzajKonta=1 where ID= :id and rodzajKonta=0"), {{QStringLiteral("id"), id}});
    else
        db_.exec(QStringLiteral("update studenci set konto='', rodzajKonta=1 where ID= :id and (rodzajKonta=0 or konto like :g escape '\\')"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("g"), QLatin1Char('%') + Dialect::escapeLike(group) + QLatin1Char('%')}});

    const Row row = readRow(id);
    if (!row.found || row.album.isEmpty())
        return {};
    // An existing account is returned as stored and its kind is not checked again.
    if (!row.konto.isEmpty())
        return row.konto;

    // A non-numeric kind stays -1 and falls into the unknown-kind note below.
    int kind = row.kind.value_or(-1);
    QString stored;
    QString result;
    auto fixed = [&](int k) {
        stored = config_.fixedAccount(k);
        // Kind 6 returns the configured text unchanged. The other fixed kinds have the country
        // letters removed for the result but keep them in the stored value.
        result = k == 6 ? stored : AccountConfig::withoutCountry(stored);
        if (stored.isEmpty())
            note(id, QStringLiteral("rachunek rodzaju %1 nie jest skonfigurowany (solvarenta.ini, sekcja konta)").arg(k));
    };
    auto virtualOf = [&](int k) {
        result = virtualAccount(id, row, k);
        // Virtual accounts are stored with "PL" in front and returned without it.
        stored = result.isEmpty() ? QString() : QStringLiteral("PL") + result;
    };
    if (!row.kind) {
        // A new student: the kind by branch; kind C (5) is only ever chosen on the card.
        const QString branch = branchOfPlan(row.plan);
        // The branches are tried in the order D, A, B. If one branch name is configured for two
        // kinds, the earlier test wins.
        if (!branch.isEmpty() && branch == config_.branchD)
            kind = 6;
        else if (!branch.isEmpty() && branch == config_.branchA)
            kind = 3;
        else if (!branch.isEmpty() && branch == config_.branchB)
            kind = 4;
        else
            kind = 1;
    }
    // Kinds 0 to 2 are virtual and 3 to 6 are fixed. For example, a new student whose plan's city
    // equals branchA gets kind 3 and the configured kind-3 account.
    if (kind >= 0 && kind <= 2)
        virtualOf(kind);
    else if (kind >= 3 && kind <= 6)
        fixed(kind);
    else
        note(id, QStringLiteral("nieznany rodzaj konta %1").arg(kind));

    // A new student gets both kind and account written, even when the account is empty, so the
    // chosen kind is kept. For an existing kind only a non-empty account is written, leaving konto
    // empty so the next display tries again.
    if (!row.kind)
        db_.exec(QStringLiteral("update studenci set rodzajKonta= :k, konto= :konto where ID= :id"),
                 {{QStringLiteral("k"), kind}, {QStringLiteral("konto"), stored}, {QStringLiteral("id"), id}});
    else if (!stored.isEmpty())
        db_.exec(QStringLiteral("update studenci set konto= :konto where ID= :id"), {{QStringLiteral("konto"), stored}, {QStringLiteral("id"), id}});
    return result;
}

QString StudentAccounts::KontoStudenta(qint64 id)
{
    QString result;
    {
        // The block ends the transaction before writeNotes runs.
        Transaction tx(db_);
        result = build(id);
        tx.commit();
    }
    writeNotes();
    return result;
}

QString StudentAccounts::changeKind(qint64 id, int kind)
{
    const QString message = changeKindInTransaction(id, kind);
    writeNotes();
    return message;
}

QString StudentAccounts::changeKindInTransaction(qint64 id, int kind)
{
    // The kind is checked against kindCount before any database work, which also keeps the caption
    // index in range.
    if (kind < 0 || kind >= AccountConfig::kindCount)
        return QStringLiteral("Nieznany rodzaj konta: %1.").arg(kind);
    Transaction tx(db_);
    // Returning here skips the commit.
    if (!readRow(id).found)
        return QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty.");
    // The account is cleared first; otherwise build would return the old account instead of making
    // one for the new kind.
    db_.exec(QStringLiteral("update studenci set rodzajKonta= :k, konto='' where ID= :id"), {{QStringLiteral("k"), kind}, {QStringLiteral("id"), id}});
    build(id);
    const Row after = readRow(id);
    // The student has an album number but got no account. The method returns before the commit, so
    // neither the kind change nor the cleared account is committed.
    if (!after.album.isEmpty() && after.konto.isEmpty())
        return QStringLiteral("Nie można utworzyć numeru konta rodzaju \"%1\" (sprawdź ustawienia kont w solvarenta.ini). "
                              "Pozostawiono dotychczasowy numer.")
            .arg(config_.caption[kind]);
    tx.commit();
    return {};
}

QString StudentAccounts::generateNewKadd(qint64 id, int* chosen)
{
    const QString message = generateInTransaction(id, chosen);
    writeNotes();
    return message;
}

QString StudentAccounts::generateInTransaction(qint64 id, int* chosen)
{
    Transaction tx(db_);
    const Row row = readRow(id);
    if (!row.found)
        return QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty.");
    if (row.album.isEmpty())
        return QStringLiteral("Student nie ma numeru albumu.");
    QList<std::optional<int>> taken;
    // The query covers every record with this album number, the student's own included. That makes
    // the current digit count as taken, so the new digit differs from every digit any of those
    // records holds.
    Query q(db_, QStringLiteral("select kadd from studenci where NumerAlbumu= :na"));
    q.bind(QStringLiteral("na"), row.album).exec();
    while (q.next())
        taken << optionalInt(q.value(0));
    const int kadd = chooseKadd(taken, row.kadd);
    // The account is cleared so that build makes a new one with the new digit.
    db_.exec(QStringLiteral("update studenci set kadd= :k, konto='' where ID= :id"), {{QStringLiteral("k"), kadd}, {QStringLiteral("id"), id}});
    build(id);
    if (readRow(id).konto.isEmpty())
        return QStringLiteral("Nie można utworzyć numeru konta z nową cyfrą (sprawdź ustawienia kont w solvarenta.ini). "
                              "Pozostawiono dotychczasowy numer.");
    tx.commit();
    // `chosen` is set only after a successful commit.
    if (chosen)
        *chosen = kadd;
    return {};
}

QString StudentAccounts::setPayoutAccount(qint64 id, const QString& text)
{
    const QString grouped = GrupujRachunek(text);
    // A typed 26-digit number groups to 32 characters, and with "PL" in front to 35, so both fit
    // the 40-character limit.
    if (grouped.size() > payoutAccountWidth)
        return QStringLiteral("Numer konta jest za długi (najwyżej %1 znaków).").arg(payoutAccountWidth);
    // A count of zero rows changed is taken to mean that no student has this id.
    if (db_.exec(QStringLiteral("update studenci set KontoBankowe= :k where ID= :id"), {{QStringLiteral("k"), grouped}, {QStringLiteral("id"), id}}) == 0)
        return QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty.");
    return {};
}
