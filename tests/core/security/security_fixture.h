/*
 * Gives the security tests a database with two programs and the right names, plus scripted
 * implementations of the login and password-change dialogs. addUser writes one account with its
 * password hashed, an expiry ten days ahead unless one is given, and a fixed last-login time and
 * phone. It also grants each listed right in both programs; userValue reads back one column of a
 * row by login. security() builds a fresh TNewSecurity on the test database each time, so state
 * passes between objects only through the database or assign. ScriptedLogin and ScriptedChange
 * hand out their entries front first and record every message shown.
 */
#pragma once

#include "core/data/settings.h"
#include "core/security/new_security.h"
#include "core/security/password_hash.h"
#include "core/util/clock.h"
#include "support/test_database.h"

#include <deque>

// A database with the program's row, the right names and helpers to add
// accounts; the statistics go to a file in the program folder and the address
// echo is switched off unless a test sets it.
class SecurityTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
        // 'Inny' is a second program, used to show that rights granted there are ignored.
        db().exec(QStringLiteral("insert into programs (progname) values ('Inny'), ('Solvarenta')"));
        for (const char* r : {"Logowanie", "Studenci", "Wyszukaj", "Faktury", "Wplaty", "Platnicy", "Stypendia", "Poczekalnia",
                              "Bilans", "Raporty", "Czesne", "Diagnostyka", "Modyfikacja", "Tylko stypendia"})
            db().exec(QStringLiteral("insert into PermissionNames (pername) values (:n)"), {{QStringLiteral("n"), r}});
    }

    qint64 addUser(const QString& login, const QString& password, const QStringList& rights = {QStringLiteral("Logowanie")},
                   int ile = 0, bool locked = false, QDateTime expiry = {})
    {
        // Ten days ahead keeps the default account unexpired, so logins do not enter the forced
        // change.
        if (!expiry.isValid())
            expiry = Clock::now().addDays(10);
        // pass2 starts empty, meaning no pending password; the full name gets a prefix, which is
        // what NazwaUsera shows after login.
        db().exec(QStringLiteral("insert into users (username, fullname, pass, pass2, ile, blokada, wygasa, lastlogin, phone) "
                                 "values (:u, :f, :p, '', :i, :b, :w, :l, '48600700800')"),
                  {{QStringLiteral("u"), login},
                   {QStringLiteral("f"), QStringLiteral("Pani ") + login},
                   {QStringLiteral("p"), getMd5HashString(password)},
                   {QStringLiteral("i"), ile},
                   {QStringLiteral("b"), locked},
                   {QStringLiteral("w"), expiry},
                   {QStringLiteral("l"), QDateTime(QDate(2026, 12, 1), QTime(8, 15))}});
        // The newest id is the row just inserted.
        const qint64 id = db().scalar(QStringLiteral("select max(idusera) from users")).toLongLong();
        for (const QString& r : rights) {
            // The same right in another program must not count.
            for (const char* program : {"Solvarenta", "Inny"})
                db().exec(QStringLiteral("insert into Permission (iduser, idprog, idpername) select :u, "
                                         "(select idprog from programs where progname=:p), idpername from PermissionNames where pername=:n"),
                          {{QStringLiteral("u"), id}, {QStringLiteral("p"), program}, {QStringLiteral("n"), r}});
        }
        return id;
    }

    QVariant userValue(const QString& login, const QString& column)
    {
        return db().scalar(QStringLiteral("select ") + column + QStringLiteral(" from users where username=:u"),
                           {{QStringLiteral("u"), login}});
    }

    std::unique_ptr<TNewSecurity> security() { return std::make_unique<TNewSecurity>(db().settings()); }
};

// Plays the user at the login dialog: answers from a script, records the
// messages.
struct ScriptedLogin : LoginFace {
    std::deque<std::pair<QString, QString>> attempts; // user, password; empty script = cancel
    QStringList messages;                               // "caption: text"
    QStringList changeCalls;                            // old passwords given to the forced change
    // By default the forced change reports 2, as a cancelled dialog would.
    std::function<int(TNewSecurity&, const QString&)> change = [](TNewSecurity&, const QString&) { return 2; };

    bool askCredentials(const QString&, QString& user, QString& password) override
    {
        // An empty script answers as a cancelled dialog, which Zaloguj turns into 2 when it
        // happens at the first prompt.
        if (attempts.empty())
            return false;
        std::tie(user, password) = attempts.front();
        attempts.pop_front();
        return true;
    }
    void showMessage(const QString& caption, const QString& text) override { messages << caption + QStringLiteral(": ") + text; }
    int changePassword(TNewSecurity& s, const QString&, const QString& oldPassword) override
    {
        // The old password is recorded before the callback runs, so tests see it even if the
        // callback changes the database.
        changeCalls << oldPassword;
        return change(s, oldPassword);
    }
};

struct ScriptedChange : PasswordChangeFace {
    struct Entry {
        QString oldPassword, newPassword, repeated;
    };
    std::deque<Entry> entries;
    QStringList messages;
    bool askPasswords(QString& o, QString& n, QString& r) override
    {
        // No entries left means the change dialog was cancelled.
        if (entries.empty())
            return false;
        o = entries.front().oldPassword;
        n = entries.front().newPassword;
        r = entries.front().repeated;
        entries.pop_front();
        return true;
    }
    void showMessage(const QString& caption, const QString& text) override { messages << caption + QStringLiteral(": ") + text; }
};
