/*
 * Drives TNewSecurity through whole login sessions: each test adds accounts with the fixture,
 * scripts the user's answers in a ScriptedLogin and checks what Zaloguj returns, the messages
 * shown and the columns left in the users row. The results seen here are 1 for a login, 0 for a
 * refusal and 2 when the script is empty from the start. The ile column counts wrong attempts
 * across sessions, blokada marks a locked account and pass2 holds a pending password. The last
 * tests check the statistics row written after a login and that its failures do not change the
 * result.
 */
#include "security_fixture.h"
#include "local_http_server.h"

namespace {
const QString twoLeft = QStringLiteral("Brak dostępu: Zła nazwa użytkownika lub hasło. Pozostało Ci 2 prób.");
const QString oneLeft = QStringLiteral("Brak dostępu: Zła nazwa użytkownika lub hasło. Pozostało Ci 1 prób.");
const QString zeroLeft = QStringLiteral("Brak dostępu: Zła nazwa użytkownika lub hasło. Pozostało Ci 0 prób.");
const QString lockedNow = QStringLiteral("Blokada: Twoje konto zostało zablokowane.");
const QString isLocked = QStringLiteral("Blokada: Twoje konto jest zablokowane.");
}

// The first two values pin the exact encoding, the second with non-ASCII text. An empty stored
// hash never matches, not even the hash of an empty password.
TEST(PasswordHash, IsBase64OfUtf8Md5)
{
    EXPECT_EQ(getMd5HashString(QStringLiteral("abc")), QStringLiteral("kAFQmDzST7DWlj99KOF/cg=="));
    EXPECT_EQ(getMd5HashString(QStringLiteral("zażółć1")), QStringLiteral("B92Ish0ByCbBO+1QreYlGQ=="));
    EXPECT_TRUE(sameHash(getMd5HashString(QStringLiteral("x")), getMd5HashString(QStringLiteral("x"))));
    EXPECT_FALSE(sameHash(getMd5HashString(QStringLiteral("x")), getMd5HashString(QStringLiteral("y"))));
    EXPECT_FALSE(sameHash(QString(), getMd5HashString(QString())));
}

TEST(PasswordRule, Table)
{
    const struct {
        const char* password;
        bool ok;
    } cases[] = {{"abcdef1", true}, {"1234567a", true}, {"ABCDEF9", true}, {"abcdefg", false},
                 {"1234567", false}, {"abc12", false},  {"abcde1", false}, {"ąęółść1", false}, {"ąęółśćA", false}};
    // From the table: six characters fail and seven pass, and a letter and a digit are both
    // needed; letters with diacritics do not count as letters, so the last two rows fail.
    for (const auto& c : cases)
        EXPECT_EQ(passwordMeetsRule(QString::fromUtf8(c.password)), c.ok) << c.password;
}

class LoginTest : public SecurityTest {};

TEST_F(LoginTest, RightPasswordLogsInAndClearsCounter)
{
    // The counter starts at 2 so the test shows a successful login clearing it.
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie"), QStringLiteral("Studenci")}, 2);
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
    auto s = security();
    ASSERT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    EXPECT_TRUE(face.messages.isEmpty()) << face.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(s->zalogowany);
    EXPECT_EQ(s->NazwaUsera, QStringLiteral("Pani jan"));
    // LastLogin holds the value that was in the row before this login, while the column itself is
    // overwritten with the time Clock::now() gives.
    EXPECT_EQ(s->LastLogin, QDateTime(QDate(2026, 12, 1), QTime(8, 15)));
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("ile")).toInt(), 0);
    EXPECT_EQ(db().dialect().dateTimeFromDb(userValue(QStringLiteral("jan"), QStringLiteral("lastlogin"))),
              QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_TRUE(s->Permit(QStringLiteral("Studenci")));
    EXPECT_FALSE(s->Permit(QStringLiteral("Modyfikacja")));
    EXPECT_FALSE(s->Permit(QStringLiteral("studenci"))); // names match exactly
}

TEST_F(LoginTest, ThreeWrongPasswordsLockTheAccount)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    ScriptedLogin face;
    // The counter goes 1, 2, 3: the first two failures report two and one tries left, and the
    // third locks the row and ends the session.
    for (int i = 0; i < 3; ++i)
        face.attempts.push_back({QStringLiteral("jan"), QStringLiteral("zle")});
    face.attempts.push_back({QStringLiteral("jan"), QStringLiteral("tajne123")}); // never reached
    auto s = security();
    EXPECT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    EXPECT_EQ(face.messages, (QStringList{twoLeft, oneLeft, lockedNow}));
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("ile")).toInt(), 3);
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("blokada")).toInt(), 1);
    EXPECT_FALSE(s->zalogowany);

    // Locked: even the right password is refused.
    ScriptedLogin again;
    again.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
    // A fresh object reads the locked row from the database, so the lock outlives the session that
    // set it.
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), again), 0);
    EXPECT_EQ(again.messages, QStringList{isLocked});
}

TEST_F(LoginTest, CounterInTheRowAddsUpAcrossWorkstations)
{
    // With 2 wrong attempts already stored in the row, one more reaches 3 and locks at once with
    // no tries-left message.
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie")}, 2);
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("zle")}};
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    EXPECT_EQ(face.messages, QStringList{lockedNow});
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("ile")).toInt(), 3);
}

TEST_F(LoginTest, UnknownAndEmptyNames)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("ktos"), QStringLiteral("x")},
                     {QString(), QString()},
                     {QStringLiteral("Jan"), QStringLiteral("tajne123")}}; // letter case counts
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    // Each failed attempt counts toward three even without a matching account. The empty pair gets
    // the message without a count, and no lock message appears since no row was matched.
    EXPECT_EQ(face.messages, (QStringList{twoLeft, QStringLiteral("Brak dostępu: Zła nazwa użytkownika lub hasło."), zeroLeft}));
}

TEST_F(LoginTest, UnknownNameAfterAWrongPasswordRestartsTheCounter)
{
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie")}, 1);
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("zle")}, // counter 2
                     {QStringLiteral("ktos"), QStringLiteral("x")},  // restarts at 1
                     {QStringLiteral("jan"), QStringLiteral("tajne123")}};
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    // The stored count of 1 plus one wrong password gives one try left; the unknown name then
    // reports two left, and the right password still gets in.
    EXPECT_EQ(face.messages, (QStringList{oneLeft, twoLeft}));
}

TEST_F(LoginTest, PendingPasswordTakesOverEvenOnAFailedAttempt)
{
    addUser(QStringLiteral("jan"), QStringLiteral("stare123"));
    // Sets a pending password on every row; while it is set, the current password is refused even
    // though its hash matches pass.
    db().exec(QStringLiteral("update users set pass2=:p"), {{QStringLiteral("p"), getMd5HashString(QStringLiteral("nowe1234"))}});
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("stare123")}, {QStringLiteral("jan"), QStringLiteral("nowe1234")}};
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    EXPECT_EQ(face.messages, QStringList{twoLeft});
    // On success the pending hash moves into pass and pass2 is emptied, so the old password no
    // longer works.
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("nowe1234")));
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("pass2")).toString(), QString());
}

TEST_F(LoginTest, WithoutTheLoginRightNobodyGetsIn)
{
    // The account has a right in this program, but not the login right.
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"), {QStringLiteral("Studenci")});
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
    auto s = security();
    EXPECT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    EXPECT_EQ(face.messages, QStringList{QStringLiteral("Brak uprawnień: Nie masz uprawnień do tej części systemu!")});
    // A refused login keeps none of the account's rights.
    EXPECT_FALSE(s->Permit(QStringLiteral("Studenci")));
}

TEST_F(LoginTest, CancelReturnsTwo)
{
    ScriptedLogin face;
    // No account and an empty script: the first credentials prompt is cancelled, giving 2.
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 2);
}

TEST_F(LoginTest, ExpiredPasswordForcesAChangeThatMayNotReuseIt)
{
    // An expiry equal to Clock::now() already counts as expired.
    addUser(QStringLiteral("jan"), QStringLiteral("stare123"), {QStringLiteral("Logowanie")}, 0, false, Clock::now());
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("stare123")}};
    ScriptedChange change;
    change.entries = {{QStringLiteral("stare123"), QStringLiteral("stare123"), QStringLiteral("stare123")},
                      {QStringLiteral("stare123"), QStringLiteral("nowe4567"), QStringLiteral("nowe4567")}};
    // The forced change is routed to the real ZmienHaslo with a scripted dialog, so its checks run
    // inside the login.
    face.change = [&](TNewSecurity& s, const QString& old) { return s.ZmienHaslo(QStringLiteral("Kassuvel"), old, change); };
    auto s = security();
    ASSERT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    ASSERT_EQ(face.messages.size(), 1);
    EXPECT_TRUE(face.messages[0].startsWith(QStringLiteral("Zmiana hasła: Twoje hasło wygasło. Wymagana jest jego zmiania.\n")));
    EXPECT_EQ(face.changeCalls, QStringList{QStringLiteral("stare123")});
    // The first entry reuses the old password, which is given here, so it is rejected; the second
    // entry is accepted.
    EXPECT_EQ(change.messages, QStringList{QStringLiteral("Zmiana hasła: Twoje nowe hasło nie spełnia wymagań dotyczących hasła.")});
    EXPECT_EQ(userValue(QStringLiteral("jan"), QStringLiteral("pass")).toString(), getMd5HashString(QStringLiteral("nowe4567")));
    // The new expiry is 28 days after the time Clock::now() gives.
    EXPECT_EQ(s->DataWaznosci, QDateTime(QDate(2027, 1, 11), QTime(10, 30)));

    // Cancelling the forced change refuses the login.
    db().exec(QStringLiteral("update users set wygasa=:w"), {{QStringLiteral("w"), QDateTime(QDate(2026, 1, 1), QTime())}});
    ScriptedLogin refused;
    refused.attempts = {{QStringLiteral("jan"), QStringLiteral("nowe4567")}};
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), refused), 0);
}

TEST_F(LoginTest, AccountDeletedDuringTheForcedChangeRefusesTheLogin)
{
    addUser(QStringLiteral("jan"), QStringLiteral("stare123"), {QStringLiteral("Logowanie")}, 0, false, Clock::now());
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("stare123")}};
    // Reporting success after removing the row still ends in 0, so a successful change alone does
    // not log in.
    face.change = [this](TNewSecurity&, const QString&) {
        db().exec(QStringLiteral("delete from users"));
        return 1;
    };
    auto s = security();
    EXPECT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 0);
    EXPECT_FALSE(s->zalogowany);
}

TEST_F(LoginTest, PasswordChangeMessages)
{
    addUser(QStringLiteral("jan"), QStringLiteral("stare123"));
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("stare123")}};
    auto s = security();
    ASSERT_EQ(s->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    ScriptedChange change;
    change.entries = {{QStringLiteral("zle"), QStringLiteral("nowe4567"), QStringLiteral("nowe4567")},
                      {QStringLiteral("stare123"), QStringLiteral("nowe4567"), QStringLiteral("nowe4568")},
                      {QStringLiteral("stare123"), QStringLiteral("krotk1"), QStringLiteral("krotk1")},
                      {QStringLiteral("stare123"), QStringLiteral("stare123"), QStringLiteral("stare123")}};
    // From the desktop no old password is given, so reusing it passes the rule check.
    EXPECT_EQ(s->ZmienHaslo(QStringLiteral("Kassuvel"), QString(), change), 1);
    // There is one message for each rejected entry, in order: wrong old password, mismatched
    // repeat, then a six-character new password below the rule. The fourth entry is accepted and
    // ends the dialog with 1.
    EXPECT_EQ(change.messages, (QStringList{QStringLiteral("Zmiana hasła: Twoje stare hasło jest nie prawidłowe."),
                                            QStringLiteral("Zmiana hasła: Twoje nowe hasło jest błędnie powtórzone."),
                                            QStringLiteral("Zmiana hasła: Twoje nowe hasło nie spełnia wymagań dotyczących hasła.")}));
    ScriptedChange cancelled;
    // An empty script means the dialog was cancelled: 2.
    EXPECT_EQ(s->ZmienHaslo(QStringLiteral("Kassuvel"), QString(), cancelled), 2);
}

TEST_F(LoginTest, BuiltInIdentityHasEveryRightButTheScholarshipView)
{
    auto s = security();
    // LogFull needs no account row; it marks the object logged in under the built-in name with an
    // expiry one day before Clock::now().
    s->LogFull();
    EXPECT_TRUE(s->full);
    EXPECT_TRUE(s->zalogowany);
    EXPECT_EQ(s->NazwaUsera, TNewSecurity::serviceIdentityName());
    EXPECT_EQ(s->DataWaznosci, Clock::now().addSecs(-24 * 3600));
    // Any right name, even one not in PermissionNames, is granted, except the scholarship-only
    // right.
    for (const char* r : {"Logowanie", "Modyfikacja", "Bilans", "cokolwiek"})
        EXPECT_TRUE(s->Permit(QString::fromUtf8(r))) << r;
    EXPECT_FALSE(s->Permit(QStringLiteral("Tylko stypendia")));

    auto other = security();
    // assign copies the full flag and the one exclusion with it.
    other->assign(*s);
    EXPECT_TRUE(other->full);
    EXPECT_FALSE(other->Permit(QStringLiteral("Tylko stypendia")));
}

TEST_F(LoginTest, AssignTakesOverTheLoggedInUserOnly)
{
    addUser(QStringLiteral("ewa"), QStringLiteral("tajne123"), {QStringLiteral("Logowanie"), QStringLiteral("Tylko stypendia")});
    auto login = security();
    auto module = security();
    // Assigning from an object that is not logged in leaves the target unchanged.
    module->assign(*login); // not logged in: nothing
    EXPECT_FALSE(module->zalogowany);
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("ewa"), QStringLiteral("tajne123")}};
    ASSERT_EQ(login->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    module->assign(*login);
    // Destroying the source after assign shows the target keeps its own copy of the user and
    // rights.
    login.reset();
    EXPECT_TRUE(module->zalogowany);
    EXPECT_EQ(module->NazwaUsera, QStringLiteral("Pani ewa"));
    EXPECT_EQ(module->login, QStringLiteral("ewa"));
    EXPECT_TRUE(module->Permit(QStringLiteral("Tylko stypendia")));
    EXPECT_FALSE(module->Permit(QStringLiteral("Studenci")));
}

TEST_F(LoginTest, StatisticsRowWithTheEchoedAddress)
{
    // The echo answers with a trailing newline, which the stored address does not keep.
    LocalHttpServer echo("203.0.113.7\n");
    Settings::setText(QStringLiteral("statystyki/adres_ip"), echo.url());
    const qint64 id = addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
    ASSERT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
    // The statistics row goes to a separate SQLite file under home(), not to the test database.
    auto stats = Database::openSqlite(home() + QStringLiteral("statystyki.db"), false);
    Query q(*stats, QStringLiteral("select * from Statystyki_LogowaniePR"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("sKto")), QStringLiteral("Pani jan"));
    EXPECT_EQ(q.text(QStringLiteral("system")), QStringLiteral("Kassuvel-PO"));
    EXPECT_EQ(q.text(QStringLiteral("ipAddress")), QStringLiteral("203.0.113.7"));
    // idUser links the row to the account that logged in.
    EXPECT_EQ(q.toInt64(QStringLiteral("idUser")), id);
}

TEST_F(LoginTest, StatisticsFailuresNeverStopTheLogin)
{
    // A refused connection to the address echo is recorded as an error text in ipAddress instead
    // of failing the login.
    Settings::setText(QStringLiteral("statystyki/adres_ip"), LocalHttpServer::closedUrl());
    addUser(QStringLiteral("jan"), QStringLiteral("tajne123"));
    {
        ScriptedLogin face;
        face.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
        ASSERT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
        auto stats = Database::openSqlite(home() + QStringLiteral("statystyki.db"), false);
        EXPECT_TRUE(stats->scalar(QStringLiteral("select ipAddress from Statystyki_LogowaniePR")).toString().startsWith(QStringLiteral("błąd IP ")));
    }
    // A statistics "database" that is not one.
    QFile junk(home() + QStringLiteral("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter make a file that SQLite cannot open as a database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // The statistics connection setting names the junk file, and the login must still return 1.
    Settings::setText(QStringLiteral("statystyki/polaczenie"), QStringLiteral("Provider=SQLite;Data Source=junk.db"));
    ScriptedLogin face;
    face.attempts = {{QStringLiteral("jan"), QStringLiteral("tajne123")}};
    EXPECT_EQ(security()->Zaloguj(QStringLiteral("Solvarenta"), face), 1);
}
