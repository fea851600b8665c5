/*
 * Manages one user's batch of prepared transfers in BGK2, along with the outside values the
 * transfer file needs. Every query is filtered by kto_, so one user's rows are never read or
 * changed through another's PayoutBatch. Rows can be edited one by one, or the whole batch
 * replaced in one transaction from a transfer file or a payee list, each parsed by TransferFile
 * before anything is deleted. exportFile checks every row and the ordering name through
 * TransferFile, and writes the file through QSaveFile only when nothing is refused. The
 * PayoutSettings functions read from settings and from an INI file kept beside them, with
 * fallbacks between the two.
 */
#include "core/payouts/payout_batch.h"

#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/data/transaction.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {
// In INI format this is section "Konto", key "Konto".
const QString kontoKey = QStringLiteral("Konto/Konto");

TransferRow readRow(const Query& q)
{
    TransferRow row;
    row.id = q.toInt64(QStringLiteral("id"));
    row.data = q.text(QStringLiteral("data"));
    row.kwota = q.money(QStringLiteral("kwota"));
    row.odbiorca = q.text(QStringLiteral("Odbiorca"));
    row.rachunekO = q.text(QStringLiteral("RachunekO"));
    row.rachunekN = q.text(QStringLiteral("RachunekN"));
    row.tytul = q.text(QStringLiteral("Tytul"));
    return row;
}

// The whole file is read before parsing, so a parse error leaves the database untouched.
QString readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, file.errorString());
    bytes = file.readAll();
    return {};
}

// Only the first row counts, so the query's order decides which record wins; the name is first
// name and surname joined by one space.
std::optional<PayeeOfStudent> firstPayee(Query& q)
{
    q.exec();
    if (!q.next())
        return std::nullopt;
    return PayeeOfStudent{q.text(QStringLiteral("Imie")) + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko")),
                          q.text(QStringLiteral("KontoBankowe"))};
}
}

QString PayoutSettings::bgkFilePath()
{
    return writableFolder() + QStringLiteral("bgk.dat");
}

QString PayoutSettings::orderingAccount()
{
    // With no file or no key the empty QVariant gives an empty string.
    return QSettings(bgkFilePath(), QSettings::IniFormat).value(kontoKey).toString();
}

void PayoutSettings::rememberOrderingAccount(const QString& account)
{
    // A blank account never overwrites one already remembered.
    if (account.trimmed().isEmpty())
        return;
    QSettings s(bgkFilePath(), QSettings::IniFormat);
    s.setValue(kontoKey, account);
}

QString PayoutSettings::orderingName()
{
    const QString own = Settings::text(QStringLiteral("przelewy/nadawca"));
    // A name of only spaces counts as unset and falls back to the university's name.
    return own.trimmed().isEmpty() ? Settings::text(QStringLiteral("uczelnia/nazwa")) : own;
}

QString PayoutSettings::scholarshipAccount()
{
    const QString configured = Settings::text(QStringLiteral("przelewy/konto"));
    return configured.trimmed().isEmpty() ? orderingAccount() : configured;
}

QList<TransferRow> PayoutBatch::rows()
{
    QList<TransferRow> result;
    // Ordered by id, so rows come back in the order they were added.
    Query q(db_, QStringLiteral("select * from BGK2 where kto= :k order by id"));
    q.bind(QStringLiteral("k"), kto_).exec();
    while (q.next())
        result << readRow(q);
    return result;
}

std::optional<TransferRow> PayoutBatch::row(qint64 id)
{
    // kto in the where clause means an id from another user's batch gives nullopt.
    Query q(db_, QStringLiteral("select * from BGK2 where id= :id and kto= :k"));
    q.bind({{QStringLiteral("id"), id}, {QStringLiteral("k"), kto_}}).exec();
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

QString PayoutBatch::entryProblem(const TransferRow& row)
{
    // Only the strict yyyy-MM-dd form parses: "2024-3-5" is refused while "2024-03-05" passes.
    const QDate day = QDate::fromString(row.data, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return QStringLiteral("Nieprawidłowa data przelewu: „%1”.").arg(row.data);
    if (const QString amount = TransferFile::amountProblem(row.kwota); !amount.isEmpty())
        return QStringLiteral("Nieprawidłowa kwota przelewu: %1.").arg(amount);
    return {};
}

QString PayoutBatch::add(TransferRow& row)
{
    if (const QString problem = entryProblem(row); !problem.isEmpty())
        return problem;
    Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into BGK2 (kto, data, kwota, Odbiorca, RachunekO, RachunekN, Tytul) "
                                                          "values (:k, :d, :kw, :o, :ro, :rn, :t)"),
                                           QStringLiteral("id")));
    q.bind({{QStringLiteral("k"), kto_}, {QStringLiteral("d"), row.data}, {QStringLiteral("kw"), row.kwota},
            {QStringLiteral("o"), row.odbiorca}, {QStringLiteral("ro"), row.rachunekO}, {QStringLiteral("rn"), row.rachunekN},
            {QStringLiteral("t"), row.tytul}})
        .exec();
    row.id = q.insertedKey();
    return {};
}

QString PayoutBatch::change(const TransferRow& row)
{
    if (const QString problem = entryProblem(row); !problem.isEmpty())
        return problem;
    const int changed = db_.exec(QStringLiteral("update BGK2 set data= :d, kwota= :kw, Odbiorca= :o, RachunekO= :ro, RachunekN= :rn, Tytul= :t "
                                                "where id= :id and kto= :k"),
                                 {{QStringLiteral("d"), row.data}, {QStringLiteral("kw"), row.kwota}, {QStringLiteral("o"), row.odbiorca},
                                  {QStringLiteral("ro"), row.rachunekO}, {QStringLiteral("rn"), row.rachunekN},
                                  {QStringLiteral("t"), row.tytul}, {QStringLiteral("id"), row.id}, {QStringLiteral("k"), kto_}});
    // Zero changed rows means the id is missing or belongs to another user.
    return changed == 1 ? QString() : QStringLiteral("W paczce nie ma przelewu %1.").arg(row.id);
}

bool PayoutBatch::remove(qint64 id)
{
    // Like change, this matches only the current user's rows.
    return db_.exec(QStringLiteral("delete from BGK2 where id= :id and kto= :k"), {{QStringLiteral("id"), id}, {QStringLiteral("k"), kto_}}) == 1;
}

void PayoutBatch::replace(const QList<TransferRow>& rows)
{
    Transaction tx(db_);
    // Only this user's rows are deleted; the incoming rows' ids are ignored and new ones are
    // assigned on insert.
    db_.exec(QStringLiteral("delete from BGK2 where kto= :k"), {{QStringLiteral("k"), kto_}});
    // Prepared once and rebound for each row.
    Query q(db_, QStringLiteral("insert into BGK2 (kto, data, kwota, Odbiorca, RachunekO, RachunekN, Tytul) "
                                "values (:k, :d, :kw, :o, :ro, :rn, :t)"));
    for (const TransferRow& row : rows)
        q.bind({{QStringLiteral("k"), kto_}, {QStringLiteral("d"), row.data}, {QStringLiteral("kw"), row.kwota},
                {QStringLiteral("o"), row.odbiorca}, {QStringLiteral("ro"), row.rachunekO}, {QStringLiteral("rn"), row.rachunekN},
                {QStringLiteral("t"), row.tytul}})
            .exec();
    tx.commit();
}

QString PayoutBatch::open(const QString& path, int* count)
{
    QByteArray bytes;
    if (const QString failure = readFile(path, bytes); !failure.isEmpty())
        return failure;
    const TransferFile::ReadResult read = TransferFile::readTransferFile(bytes);
    // The parse result is checked before replace, so a bad line leaves the batch as it was.
    if (!read.ok())
        return read.error + QStringLiteral(" Paczka nie została zmieniona.");
    replace(read.rows);
    // count is optional; null means the caller does not want it.
    if (count)
        *count = int(read.rows.size());
    return {};
}

QString PayoutBatch::importPayees(const QString& path, const QString& title, int* count)
{
    QByteArray bytes;
    if (const QString failure = readFile(path, bytes); !failure.isEmpty())
        return failure;
    // Imported transfers take today's date, the scholarship account as the ordering account, and
    // the given title.
    const QString data = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const TransferFile::ReadResult read = TransferFile::readPayeeList(bytes, data, PayoutSettings::scholarshipAccount(), title);
    if (!read.ok())
        return read.error + QStringLiteral(" Paczka nie została zmieniona.");
    replace(read.rows);
    if (count)
        *count = int(read.rows.size());
    return {};
}

QString PayoutBatch::datFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    // completeBaseName drops only the last suffix: "paczka.2024.txt" gives "paczka.2024.dat" and
    // "lista" gives "lista.dat", in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".dat"));
}

PayoutBatch::Export PayoutBatch::exportFile(const QString& chosen, const QString& orderingName, const QString& orderingAccount)
{
    Export result;
    QList<TransferRow> all = rows();
    if (all.isEmpty()) {
        result.error = QStringLiteral("Paczka przelewów jest pusta; plik nie został utworzony.");
        return result;
    }
    QStringList refused;
    if (const QStringList p = TransferFile::orderingNameProblems(orderingName); !p.isEmpty())
        refused << QStringLiteral("Zleceniodawca: ") + p.join(QStringLiteral("; "));
    for (int i = 0; i < all.size(); ++i) {
        // The override is applied before the row check, so each row is checked with the account
        // that will actually be written; only the local copy changes, not the database.
        if (!orderingAccount.isEmpty())
            all[i].rachunekN = orderingAccount;
        if (const QStringList p = TransferFile::rowProblems(all[i]); !p.isEmpty())
            refused << QStringLiteral("Wiersz %1 (%2): %3").arg(i + 1).arg(all[i].odbiorca, p.join(QStringLiteral("; ")));
        // The total covers every row, refused ones included, but it is useful only on success.
        result.total += all[i].kwota;
    }
    if (!refused.isEmpty()) {
        // A whole list without titles would fill the screen: the first rows show what to mend.
        constexpr int shown = 20;
        // With 25 refusals the first 20 are listed and a final line reports 5 more.
        const qsizetype more = refused.size() - shown;
        if (more > 0) {
            refused = refused.mid(0, shown);
            refused << QStringLiteral("... i %1 następnych.").arg(more);
        }
        result.error = QStringLiteral("Plik nie został utworzony; popraw przelewy:\n") + refused.join(QLatin1Char('\n'));
        return result;
    }
    // The path is set before writing so that a write failure can name it.
    result.path = datFileName(chosen);
    QSaveFile file(result.path);
    const QByteArray bytes = TransferFile::fileBytes(all, orderingName);
    // QSaveFile writes to a temporary file and renames only on commit, so a failed write keeps any
    // earlier file at this path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(result.path, file.errorString());
        return result;
    }
    // count stays 0 on every failure path.
    result.count = int(all.size());
    return result;
}

std::optional<PayeeOfStudent> payeeOfStudent(Database& db, qint64 studentId)
{
    Query q(db, QStringLiteral("select Imie, Nazwisko, KontoBankowe from studenci where id= :id"));
    q.bind(QStringLiteral("id"), studentId);
    return firstPayee(q);
}

std::optional<PayeeOfStudent> payeeOfAlbum(Database& db, const QString& numerAlbumu)
{
    // Several students can share an album number; ordering by id descending makes firstPayee take
    // the newest record.
    Query q(db, QStringLiteral("select Imie, Nazwisko, KontoBankowe from studenci where numeralbumu= :nr order by id desc"));
    q.bind(QStringLiteral("nr"), numerAlbumu);
    return firstPayee(q);
}
