// Accounts made and changed by the administrator are what the login reads.
#include "core/security/user_accounts.h"
#include "security_fixture.h"

namespace {
// Unlike SecurityTest, this fixture adds no programs or right names, so the accounts code has to
// create what the login reads.
class UserAccountsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
    }
    // Each call runs a whole session with a fresh TNewSecurity under the program key; it appends
    // one attempt to the script, and the rights are captured before the object goes away.
    int login(const QString& user, const QString& password, ScriptedLogin& face)
    {
        face.attempts.push_back({user, password});
        TNewSecurity security(db().settings());
        const int result = security.Zaloguj(TNewSecurity::programKey, face);
        rights = security.rights();
        return result;
    }
    QStringList rights;
};
}

TEST_F(UserAccountsTest, TheFirstAdministratorOfAnEmptyDatabaseLogsIn)
{
    UserAccounts accounts(db());
    EXPECT_FALSE(accounts.anyAccount());
    qint64 id = 0;
    // An empty string means success; the new id is written through the pointer.
    EXPECT_EQ(accounts.add({QStringLiteral("admin"), QStringLiteral("Maria Zielińska"), QStringLiteral("Pierwsze1"), UserAccounts::fullRights(), {}, {}}, &id),
              QString());
    EXPECT_GT(id, 0);
    EXPECT_TRUE(accounts.anyAccount());
    ScriptedLogin face;
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("Pierwsze1"), face), 1) << face.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rights.contains(QStringLiteral("Modyfikacja")));
    // fullRights leaves out the scholarship-only right, as the built-in identity does.
    EXPECT_FALSE(rights.contains(QStringLiteral("Tylko stypendia")));

    // A second account, its rights replaced later; a login differing only in case is refused.
    EXPECT_EQ(accounts.add({QStringLiteral("jan"), QStringLiteral("Jan Nowak"), QStringLiteral("Drugie22"),
                            {QStringLiteral("Logowanie"), QStringLiteral("Studenci")}, {}, {}}),
              QString());
    // Logins that differ only in letter case count as the same for add, though the login itself
    // compares case exactly.
    EXPECT_EQ(accounts.add({QStringLiteral("Jan"), QStringLiteral("Inny Jan"), QStringLiteral("Drugie22"), {}, {}, {}}),
              QStringLiteral("Użytkownik o loginie \"Jan\" już istnieje."));
    EXPECT_EQ(accounts.setRights(QStringLiteral("jan"), {QStringLiteral("Faktury"), QStringLiteral("Logowanie")}), QString());
    const QList<UserAccount> listed = accounts.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1].login, QStringLiteral("jan"));
    // setRights replaces the list: the earlier Studenci right is gone, and the rights are listed
    // with Logowanie first whatever order was passed.
    EXPECT_EQ(listed[1].rights, QStringList({QStringLiteral("Logowanie"), QStringLiteral("Faktury")}));
    // Two adds leave one program row and one Logowanie name, so existing rows are reused.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from programs")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from PermissionNames where pername='Logowanie'")).toInt(), 1);
}

TEST_F(UserAccountsTest, LockUnlockAndAPasswordTheNextLoginReplaces)
{
    UserAccounts accounts(db());
    ASSERT_EQ(accounts.add({QStringLiteral("jan"), QStringLiteral("Jan Nowak"), QStringLiteral("Drugie22"), {QStringLiteral("Logowanie")}, {}, {}}),
              QString());
    EXPECT_EQ(accounts.setLocked(QStringLiteral("jan"), true), QString());
    ScriptedLogin locked;
    EXPECT_EQ(login(QStringLiteral("jan"), QStringLiteral("Drugie22"), locked), 0);
    EXPECT_EQ(locked.messages, QStringList{QStringLiteral("Blokada: Twoje konto jest zablokowane.")});

    // Unlocking also clears the wrong-attempt counter set here.
    db().exec(QStringLiteral("update users set ile=3"));
    EXPECT_EQ(accounts.setLocked(QStringLiteral("jan"), false), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("select ile from users")).toInt(), 0);
    // krotkie has seven characters but no digit, so the rule text is returned as the error.
    EXPECT_EQ(accounts.setTemporaryPassword(QStringLiteral("jan"), QStringLiteral("krotkie")),
              QStringLiteral("Hasło nie spełnia wymagań dotyczących hasła: co najmniej 7 znaków, litery (A-Z) i cyfry."));
    EXPECT_EQ(accounts.setTemporaryPassword(QStringLiteral("jan"), QStringLiteral("Tymczas1")), QString());
    ScriptedLogin forced;
    // A temporary password sends the next login into the forced change; a callback returning 1
    // lets it finish.
    forced.change = [](TNewSecurity&, const QString&) { return 1; };
    EXPECT_EQ(login(QStringLiteral("jan"), QStringLiteral("Tymczas1"), forced), 1) << forced.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(forced.changeCalls, QStringList{QStringLiteral("Tymczas1")});

    // Unknown logins get an error text rather than an exception.
    EXPECT_EQ(accounts.setLocked(QStringLiteral("nikt"), true), QStringLiteral("Nie ma użytkownika o loginie \"nikt\"."));
}

TEST_F(UserAccountsTest, AnAccountWhoseRightsCannotBeWrittenIsNotMade)
{
    if (!db().dialect().isSqlite())
        GTEST_SKIP() << "the failing write is an embedded-database trigger";
    // The trigger aborts every insert into Permission, so add fails while writing rights.
    db().exec(QStringLiteral("create trigger bez_uprawnien before insert on Permission begin select raise(abort, 'dysk pelny'); end"));
    UserAccounts accounts(db());
    EXPECT_THROW(accounts.add({QStringLiteral("admin"), QStringLiteral("Maria Zielińska"), QStringLiteral("Pierwsze1"),
                               UserAccounts::fullRights(), {}, {}}),
                 DbError);
    // No user row remains, so the account and its rights are written together or not at all.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from users")).toInt(), 0);
    EXPECT_FALSE(accounts.anyAccount());
}
