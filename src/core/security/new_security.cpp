/*
 * Implements the login, the password change and the rights check over the shared users and
 * permission tables. Each object owns its own connection. Zaloguj loops over the credentials
 * dialog, keeping a failure count in the user row and blocking the account on the third wrong
 * password. It then forces a password change when the password has expired, loads this program's
 * rights, and refuses entry without "Logowanie". On success it fills the public fields, resets the
 * counter and records a statistics row. assign and LogFull set the same fields without a dialog.
 */
#include "core/security/new_security.h"

#include "core/data/data_module.h"
#include "core/data/schema.h"
#include "core/data/settings.h"
#include "core/data/stale_files.h"
#include "core/security/login_statistics.h"
#include "core/security/password_hash.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QSqlRecord>

// One row of users as read by rowOf; pass2 holds a pending password that promotePendingPassword
// moves into pass.
struct TNewSecurity::UserRow {
    qint64 id = -1;
    QString username;
    QString fullname;
    QString pass;
    QString pass2;
    int ile = 0;
    bool blokada = false;
    QDateTime wygasa;
    QDateTime lastlogin;
    QString email;
};

namespace {
// The table is the shared system's: read whole, as its other programs do, so
// that a column this client does not know (or lacks, such as the mail
// address) never breaks the login.
const QString usersColumns = QStringLiteral("select * from users ");
const QString badLogin = QStringLiteral("Zła nazwa użytkownika lub hasło.");
const QString noAccess = QStringLiteral("Brak dostępu");
}

// Used by the default constructor with "db.udl"; a failed schema migration is rethrown as
// ConnectionFailure so the user sees the standard message.
std::unique_ptr<Database> openConfiguredConnection(const QString& fileName)
{
    std::unique_ptr<Database> db = SetConnection(fileName);
    AfterOpen(TempFolder());
    try {
        // The users table must be there before anyone can log in, also on a
        // fresh embedded database; on the server the schema is not ours.
        migrateSchema(*db);
    } catch (const DbError& e) {
        // The diagnostic text joins the connection's display string and the database error,
        // separated by carriage returns.
        throw ConnectionFailure(TdaneDB::connectionFailedMessage,
                                QStringLiteral("Diagnostyka: \r") + db->settings().displayString() + QStringLiteral("\r") + e.fullText());
    }
    return db;
}

TNewSecurity::TNewSecurity() : adoc_(openConfiguredConnection(QStringLiteral("db.udl")))
{
}

TNewSecurity::TNewSecurity(const ConnectionSettings& settings) : adoc_(Database::open(settings))
{
}

TNewSecurity::~TNewSecurity() = default;

QString TNewSecurity::shownProgramName(const QString& key)
{
    if (key == QLatin1String("Solvarenta"))
        return QStringLiteral("Kassuvel");
    if (key == QLatin1String("Quadrelo"))
        return QStringLiteral("Lorvetika");
    return key;
}

QString TNewSecurity::serviceIdentityName()
{
    return Settings::text(QStringLiteral("serwis/nazwa"), QStringLiteral("Przeliczanie automatyczne"));
}

TNewSecurity::UserRow TNewSecurity::rowOf(Query& q)
{
    UserRow r;
    r.id = q.toInt64(QStringLiteral("idusera"));
    r.username = q.text(QStringLiteral("username"));
    r.fullname = q.text(QStringLiteral("fullname"));
    r.pass = q.text(QStringLiteral("pass"));
    r.pass2 = q.text(QStringLiteral("pass2"));
    r.ile = q.toInt(QStringLiteral("ile"));
    r.blokada = q.flag(QStringLiteral("blokada"));
    r.wygasa = q.dateTime(QStringLiteral("wygasa"));
    r.lastlogin = q.dateTime(QStringLiteral("lastlogin"));
    // Whichever of the three mail columns exist are read in turn, so when several are present the
    // last one found ("e_mail" over "mail" over "email") wins.
    for (const char* column : {"email", "mail", "e_mail"})
        if (q.raw().record().indexOf(QString::fromLatin1(column)) >= 0)
            r.email = q.text(QString::fromLatin1(column));
    return r;
}

std::optional<TNewSecurity::UserRow> TNewSecurity::findUser(const QString& username)
{
    // The server's collation ignores letter case; the login does not.
    Query q(*adoc_, usersColumns + QStringLiteral("where username = :u"));
    q.bind(QStringLiteral("u"), username).exec();
    // The rows are filtered again with an exact comparison, and the first exact match is returned;
    // a name differing only in case counts as unknown.
    while (q.next()) {
        if (q.text(QStringLiteral("username")) == username)
            return rowOf(q);
    }
    return std::nullopt;
}

std::optional<TNewSecurity::UserRow> TNewSecurity::readUser(qint64 id)
{
    Query q(*adoc_, usersColumns + QStringLiteral("where idusera = :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

void TNewSecurity::promotePendingPassword(qint64 id)
{
    // Runs only when pass2 is non-empty, so a user with nothing pending is left untouched.
    adoc_->exec(QStringLiteral("update users set pass = pass2, pass2 = '' where idusera = :id and pass2 is not null and pass2 <> ''"),
                {{QStringLiteral("id"), id}});
}

int TNewSecurity::Zaloguj(const QString& NazwaProgramu, LoginFace& face)
{
    const QString shown = shownProgramName(NazwaProgramu);
    int counter = 0;
    bool knownUserFailed = false;
    std::optional<UserRow> user;
    QString typedPassword;
    for (;;) {
        QString name;
        if (!face.askCredentials(shown, name, typedPassword))
            return 2;
        user = findUser(name);
        if (user) {
            // A password set elsewhere as pending becomes the current one before the typed
            // password is checked against it.
            promotePendingPassword(user->id);
            // Read again: the pending password may have moved. A row deleted
            // meanwhile counts as an unknown name.
            user = readUser(user->id);
        }
        if (user) {
            // Both sides are Base64 MD5 texts from getMd5HashString, compared by sameHash.
            if (sameHash(getMd5HashString(typedPassword), user->pass))
                break;
            knownUserFailed = true;
            // Counted in the row itself, so failures from several
            // workstations add up.
            adoc_->exec(QStringLiteral("update users set ile = coalesce(ile, 0) + 1 where idusera = :id"),
                        {{QStringLiteral("id"), user->id}});
            const std::optional<UserRow> counted = readUser(user->id);
            // a is the number of failures before this one: the row's count after the increment,
            // minus one. Example: ile goes from 0 to 1, so a = 0 and the message says 2 tries
            // remain. If the re-read fails, the count read before the increment is used instead.
            const int a = counted ? counted->ile - 1 : user->ile;
            // On the third failure in a row (ile reaching 3, a = 2) the account is blocked, and
            // counter becomes 3, which ends the loop with 0.
            if (a >= 2) {
                adoc_->exec(QStringLiteral("update users set blokada = 1 where idusera = :id"), {{QStringLiteral("id"), user->id}});
                face.showMessage(QStringLiteral("Blokada"), QStringLiteral("Twoje konto zostało zablokowane."));
            } else {
                face.showMessage(noAccess, QStringLiteral("Zła nazwa użytkownika lub hasło. Pozostało Ci %1 prób.").arg(2 - a));
            }
            // counter follows the shared count in the row, so failures made on other workstations
            // shorten this session too.
            counter = a + 1;
        } else {
            ++counter;
            if (!name.isEmpty()) {
                // After failures on a known account, the first unknown name starts the local count
                // again at 1.
                if (knownUserFailed) {
                    counter = 1;
                    knownUserFailed = false;
                }
                face.showMessage(noAccess, QStringLiteral("Zła nazwa użytkownika lub hasło. Pozostało Ci %1 prób.").arg(3 - counter));
            } else {
                // An empty name is answered without a remaining-tries count, yet still advances
                // counter.
                face.showMessage(noAccess, badLogin);
            }
        }
        if (counter >= 3)
            return 0;
    }

    // The block flag is checked only after a correct password, so a blocked user is told so, not
    // shown a generic error.
    if (user->blokada) {
        face.showMessage(QStringLiteral("Blokada"), QStringLiteral("Twoje konto jest zablokowane."));
        return 0;
    }
    idusera = user->id;
    // An expiry never set counts as long past: such an account gets a password first.
    if (!user->wygasa.isValid() || Clock::now() >= user->wygasa) {
        face.showMessage(QStringLiteral("Zmiana hasła"),
                         QStringLiteral("Twoje hasło wygasło. Wymagana jest jego zmiania.\nWprowadź najpierw swoje stare hasło, "
                                        "a następnie nowe.\nMinimalna długość hasła to 7 znaków.\nHasło musi zawierać litery i cyfry."));
        // The user row is re-read after a successful change so that the new expiry is taken over;
        // a cancelled change or a vanished row refuses the login and clears idusera.
        if (face.changePassword(*this, shown, typedPassword) == 1)
            user = readUser(user->id);
        else
            user.reset();
        if (!user) {
            idusera = -1;
            return 0;
        }
    }
    // Needs idusera set first; the rights depend on it and on programKey.
    ReadPermissions();
    if (!rights_.contains(QStringLiteral("Logowanie"))) {
        face.showMessage(QStringLiteral("Brak uprawnień"), QStringLiteral("Nie masz uprawnień do tej części systemu!"));
        idusera = -1;
        rights_.clear();
        return 0;
    }
    zalogowany = true;
    NazwaUsera = user->fullname;
    LastLogin = user->lastlogin;
    DataWaznosci = user->wygasa;
    login = user->username;
    mail = user->email;
    // Only a complete login clears the failure count and stamps lastlogin; LastLogin above keeps
    // the previous value.
    adoc_->exec(QStringLiteral("update users set ile = 0, lastlogin = :now where idusera = :id"),
                {{QStringLiteral("now"), Clock::now()}, {QStringLiteral("id"), idusera}});
    recordStatistics(shown);
    return 1;
}

int TNewSecurity::ZmienHaslo(const QString& NazwaProgramu, const QString& oldhaslo, PasswordChangeFace& face)
{
    const QString caption = QStringLiteral("Zmiana hasła");
    QString oldPassword = oldhaslo;
    QString newPassword;
    QString repeated;
    for (;;) {
        if (!face.askPasswords(oldPassword, newPassword, repeated))
            return 2;
        // Promoting again lets a pending password set meanwhile be checked as the old one.
        promotePendingPassword(idusera);
        const std::optional<UserRow> user = readUser(idusera);
        if (!user || !sameHash(getMd5HashString(oldPassword), user->pass))
            face.showMessage(caption, QStringLiteral("Twoje stare hasło jest nie prawidłowe."));
        else if (newPassword != repeated)
            face.showMessage(caption, QStringLiteral("Twoje nowe hasło jest błędnie powtórzone."));
        else if (!passwordMeetsRule(newPassword) || newPassword == oldhaslo)
            face.showMessage(caption, QStringLiteral("Twoje nowe hasło nie spełnia wymagań dotyczących hasła."));
        else
            break;
    }
    // The new expiry is passwordLifetimeSeconds from now; a logged-in object updates DataWaznosci
    // so its shown expiry matches the row.
    const QDateTime expiry = Clock::now().addSecs(passwordLifetimeSeconds);
    adoc_->exec(QStringLiteral("update users set pass = :p, wygasa = :w where idusera = :id"),
                {{QStringLiteral("p"), getMd5HashString(newPassword)}, {QStringLiteral("w"), expiry}, {QStringLiteral("id"), idusera}});
    if (zalogowany)
        DataWaznosci = expiry;
    return 1;
}

bool TNewSecurity::Permit(const QString& name) const
{
    // The service identity is always denied "Tylko stypendia", even when full is set.
    if (NazwaUsera == serviceIdentityName() && name == QLatin1String("Tylko stypendia"))
        return false;
    if (full)
        return true;
    return rights_.contains(name);
}

void TNewSecurity::ReadPermissions()
{
    rights_.clear();
    Query q(*adoc_, QStringLiteral("select Permission.*,PermissionNames.pername from Permission inner join  PermissionNames on "
                                   "PermissionNames.idpername=Permission.idpername where iduser= :idu and idprog= (select "
                                   "idprog from programs where progname= :prog)"));
    // The program is matched by programKey, not by the name passed to Zaloguj.
    q.bind({{QStringLiteral("idu"), idusera}, {QStringLiteral("prog"), programKey}}).exec();
    while (q.next())
        rights_ << q.text(QStringLiteral("pername"));
}

// Copies the login of another object only if it is logged in, then reads the rights again over
// this object's own connection.
void TNewSecurity::assign(const TNewSecurity& sender)
{
    if (!sender.zalogowany)
        return;
    zalogowany = true;
    full = sender.full;
    NazwaUsera = sender.NazwaUsera;
    LastLogin = sender.LastLogin;
    DataWaznosci = sender.DataWaznosci;
    login = sender.login;
    mail = sender.mail;
    idusera = sender.idusera;
    ReadPermissions();
}

void TNewSecurity::LogFull()
{
    full = true;
    zalogowany = true;
    LastLogin = Clock::now();
    // The service identity gets an expiry one day in the past and idusera -1; Permit then grants
    // everything through full.
    DataWaznosci = Clock::now().addSecs(-24 * 3600);
    NazwaUsera = serviceIdentityName();
    login = Settings::text(QStringLiteral("serwis/login"), QStringLiteral("serwis"));
    mail = Settings::text(QStringLiteral("serwis/mail"));
    idusera = -1;
    ReadPermissions();
}

void TNewSecurity::recordStatistics(const QString& shownName)
{
    // The "-PO" suffix is appended to the shown program name in the system column.
    LoginStatistics::record(NazwaUsera, shownName + QStringLiteral("-PO"), idusera);
}
