/*
 * Keeps accounts and their rights in the shared tables. A users row carries the login, name, MD5
 * hash, counters and lock state, while each right is a Permission row linking a user, this
 * program's programs row and a PermissionNames row. Public methods validate their input first,
 * then look the account up and write. add and setRights hold a Transaction committed only at the
 * end, so an early return commits nothing. programId and writeRights create missing programs and
 * PermissionNames rows on demand, and list reads all accounts before attaching rights from one
 * join.
 */
#include "core/security/user_accounts.h"

#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/security/new_security.h"
#include "core/security/password_hash.h"
#include "core/util/clock.h"

#include <algorithm>

namespace {
// Narrows the client rather than opening anything, which is why fullRights removes it.
const QString tylkoStypendia = QStringLiteral("Tylko stypendia");

QString noSuchAccount(const QString& login)
{
    return QStringLiteral("Nie ma użytkownika o loginie \"%1\".").arg(login);
}

QString passwordRuleMessage()
{
    return QStringLiteral("Hasło nie spełnia wymagań dotyczących hasła: co najmniej 7 znaków, litery (A-Z) i cyfry.");
}
}

const QStringList& UserAccounts::knownRights()
{
    // Built once on first call; the position of a name in this list is the key list() sorts each
    // account's rights by.
    static const QStringList rights = {
        QStringLiteral("Logowanie"),   QStringLiteral("Studenci"),   QStringLiteral("Wyszukaj"),    QStringLiteral("Faktury"),
        QStringLiteral("Wplaty"),      QStringLiteral("Platnicy"),   QStringLiteral("Stypendia"),   QStringLiteral("Poczekalnia"),
        QStringLiteral("Bilans"),      QStringLiteral("Raporty"),    QStringLiteral("Czesne"),      QStringLiteral("Diagnostyka"),
        QStringLiteral("Modyfikacja"), tylkoStypendia,
    };
    return rights;
}

QStringList UserAccounts::fullRights()
{
    QStringList rights = knownRights();
    rights.removeAll(tylkoStypendia);
    return rights;
}

QString UserAccounts::checkRights(const QStringList& rights)
{
    // Stops at the first unknown name and compares case exactly, so "logowanie" is refused; an
    // empty list passes.
    for (const QString& r : rights)
        if (!knownRights().contains(r))
            return QStringLiteral("Nieznane uprawnienie \"%1\". Uprawnienia: %2.").arg(r, knownRights().join(QStringLiteral(", ")));
    return {};
}

bool UserAccounts::anyAccount()
{
    return db_.scalar(QStringLiteral("select count(*) from users")).toLongLong() > 0;
}

QString UserAccounts::noAccountMessage(const QString& programFolder)
{
    QString folder = programFolder;
    // Drops one trailing slash for the message but keeps a lone "/" whole.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QStringLiteral("W bazie danych nie ma jeszcze żadnego konta użytkownika, więc nikt nie może się zalogować.\n"
                          "Administrator zakłada pierwsze konto poleceniem:\n"
                          "solvarenta-cli --home \"%1\" user add LOGIN --name \"Imię Nazwisko\" --all-rights")
        .arg(folder);
}

qint64 UserAccounts::find(const QString& login)
{
    // The login compares letter case exactly, whatever the collation.
    Query q(db_, QStringLiteral("select idusera, username from users where username = :u"));
    q.bind(QStringLiteral("u"), login).exec();
    // Rows the database matched regardless of case, say "ANNA" for "anna", are passed over here;
    // the first exact match wins.
    while (q.next())
        if (q.text(QStringLiteral("username")) == login)
            return q.toInt64(QStringLiteral("idusera"));
    return -1;
}

qint64 UserAccounts::programId()
{
    const SqlParams key{{QStringLiteral("p"), TNewSecurity::programKey}};
    const QString select = QStringLiteral("select min(idprog) from programs where progname = :p");
    QVariant id = db_.scalar(select, key);
    // A missing row is inserted and read back through the same min() select, so even with several
    // rows of this name the smallest idprog is used each time.
    if (id.isNull()) {
        db_.exec(QStringLiteral("insert into programs (progname) values (:p)"), key);
        id = db_.scalar(select, key);
    }
    return id.toLongLong();
}

void UserAccounts::writeRights(qint64 userId, const QStringList& rights)
{
    const qint64 program = programId();
    // Rights are replaced, not merged: every row of this user in this program is deleted before
    // the given names are inserted, while rows for other programs stay.
    db_.exec(QStringLiteral("delete from Permission where iduser = :u and idprog = :p"),
             {{QStringLiteral("u"), userId}, {QStringLiteral("p"), program}});
    const QString nameSelect = QStringLiteral("select min(idpername) from PermissionNames where pername = :n");
    for (const QString& right : rights) {
        // The names are shared with the other programs: one row per name.
        QVariant name = db_.scalar(nameSelect, {{QStringLiteral("n"), right}});
        if (name.isNull()) {
            db_.exec(QStringLiteral("insert into PermissionNames (pername) values (:n)"), {{QStringLiteral("n"), right}});
            name = db_.scalar(nameSelect, {{QStringLiteral("n"), right}});
        }
        db_.exec(QStringLiteral("insert into Permission (iduser, idprog, idpername) values (:u, :p, :n)"),
                 {{QStringLiteral("u"), userId}, {QStringLiteral("p"), program}, {QStringLiteral("n"), name.toLongLong()}});
    }
}

qint64 UserAccounts::insert(const NewUserAccount& a)
{
    // The dialect adapts the insert so that insertedKey can give the new idusera after exec.
    Query q(db_, db_.dialect().returningKey(
                     QStringLiteral("insert into users (username, fullname, pass, pass2, ile, blokada, wygasa, canreset, phone, email) "
                                    "values (:u, :f, :p, '', 0, 0, :w, 1, :ph, :e)"),
                     QStringLiteral("idusera")));
    // pass2 starts empty, ile and blokada at zero and canreset on; wygasa is the current time plus
    // passwordLifetimeSeconds.
    q.bind({{QStringLiteral("u"), a.login},
            {QStringLiteral("f"), a.fullname},
            {QStringLiteral("p"), getMd5HashString(a.password)},
            {QStringLiteral("w"), Clock::now().addSecs(TNewSecurity::passwordLifetimeSeconds)},
            {QStringLiteral("ph"), a.phone},
            {QStringLiteral("e"), a.email}})
        .exec();
    const qint64 id = q.insertedKey();
    // Rights are written only after the row exists because Permission needs its key; no
    // transaction is opened here.
    writeRights(id, a.rights);
    return id;
}

QString UserAccounts::add(const NewUserAccount& a, qint64* id)
{
    // Refuses a blank login and one with leading or trailing spaces such as " anna"; spaces inside
    // the login pass.
    if (a.login.trimmed().isEmpty() || a.login != a.login.trimmed())
        return QStringLiteral("Podaj login bez spacji na początku i na końcu.");
    if (a.fullname.trimmed().isEmpty())
        return QStringLiteral("Podaj imię i nazwisko użytkownika (--name).");
    if (!passwordMeetsRule(a.password))
        return passwordRuleMessage();
    if (const QString refused = checkRights(a.rights); !refused.isEmpty())
        return refused;
    // The duplicate check and the insert share this transaction; a return before commit leaves it
    // uncommitted.
    Transaction tx(db_);
    // Case is ignored here, unlike in find: with "Anna" stored, "anna" is refused, though
    // find("anna") would return -1.
    if (db_.scalar(QStringLiteral("select count(*) from users where upper(username) = upper(:u)"), {{QStringLiteral("u"), a.login}})
            .toLongLong() > 0)
        return QStringLiteral("Użytkownik o loginie \"%1\" już istnieje.").arg(a.login);
    const qint64 key = insert(a);
    tx.commit();
    if (id)
        *id = key;
    return {};
}

QList<UserAccount> UserAccounts::list()
{
    QList<UserAccount> accounts;
    Query q(db_, QStringLiteral("select * from users order by username"));
    q.exec();
    while (q.next()) {
        UserAccount a;
        a.id = q.toInt64(QStringLiteral("idusera"));
        a.login = q.text(QStringLiteral("username"));
        a.fullname = q.text(QStringLiteral("fullname"));
        a.locked = q.flag(QStringLiteral("blokada"));
        a.failures = q.toInt(QStringLiteral("ile"));
        a.expiry = q.dateTime(QStringLiteral("wygasa"));
        a.lastLogin = q.dateTime(QStringLiteral("lastlogin"));
        accounts << a;
    }
    // One query for all accounts' rights in this program; the subselect finds the same programs
    // row as programId but never creates it, so without that row every account's list stays empty.
    Query rights(db_, QStringLiteral("select Permission.iduser, PermissionNames.pername from Permission inner join PermissionNames on "
                                     "PermissionNames.idpername = Permission.idpername where Permission.idprog = "
                                     "(select min(idprog) from programs where progname = :p)"));
    rights.bind(QStringLiteral("p"), TNewSecurity::programKey).exec();
    while (rights.next()) {
        const qint64 user = rights.toInt64(QStringLiteral("iduser"));
        // Each right row is matched against every account by key; a right whose user is not in the
        // list is dropped.
        for (UserAccount& a : accounts)
            if (a.id == user)
                a.rights << rights.text(QStringLiteral("pername"));
    }
    // In the order the administrator knows them, not the order they were granted.
    for (UserAccount& a : accounts)
        std::sort(a.rights.begin(), a.rights.end(), [](const QString& x, const QString& y) {
            // A name missing from knownRights gets index -1 and so sorts before every known one.
            return knownRights().indexOf(x) < knownRights().indexOf(y);
        });
    return accounts;
}

QString UserAccounts::setRights(const QString& login, const QStringList& rights)
{
    if (const QString refused = checkRights(rights); !refused.isEmpty())
        return refused;
    Transaction tx(db_);
    // A missing login returns before commit, so nothing of this call is written.
    const qint64 id = find(login);
    if (id < 0)
        return noSuchAccount(login);
    writeRights(id, rights);
    tx.commit();
    return {};
}

QString UserAccounts::setLocked(const QString& login, bool locked)
{
    const qint64 id = find(login);
    if (id < 0)
        return noSuchAccount(login);
    // Locking touches only blokada; unlocking also sets ile, the failure count, back to zero.
    if (locked)
        db_.exec(QStringLiteral("update users set blokada = 1 where idusera = :id"), {{QStringLiteral("id"), id}});
    else
        db_.exec(QStringLiteral("update users set blokada = 0, ile = 0 where idusera = :id"), {{QStringLiteral("id"), id}});
    return {};
}

QString UserAccounts::setTemporaryPassword(const QString& login, const QString& password)
{
    // The rule is checked before the look-up, so a weak password is refused even for an unknown
    // login.
    if (!passwordMeetsRule(password))
        return passwordRuleMessage();
    const qint64 id = find(login);
    if (id < 0)
        return noSuchAccount(login);
    // An expiry long past makes the next login ask for a new password; a
    // pending password would replace this one at that login, so it goes.
    db_.exec(QStringLiteral("update users set pass = :p, pass2 = '', wygasa = :w where idusera = :id"),
             {{QStringLiteral("p"), getMd5HashString(password)},
              {QStringLiteral("w"), QDateTime(QDate(1990, 1, 1), QTime(0, 0))},
              {QStringLiteral("id"), id}});
    return {};
}
