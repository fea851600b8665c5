#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One account of the `users` table with its rights in this program.
struct UserAccount {
    qint64 id = -1;
    QString login;
    QString fullname;
    bool locked = false;
    int failures = 0;
    QDateTime expiry;
    QDateTime lastLogin;
    QStringList rights;
};

// What a new account is made of. The password is the clear text, hashed here
// and never kept.
struct NewUserAccount {
    QString login;
    QString fullname;
    QString password;
    QStringList rights;
    QString phone;
    QString email;
};

// The administrator's side of the login: accounts and their rights in the
// shared `users`, `programs`, `PermissionNames` and `Permission` tables,
// written in the form the login reads. Each operation returns an empty text
// on success and the Polish message of its refusal otherwise; database
// failures throw DbError.
class UserAccounts {
public:
    explicit UserAccounts(Database& db) : db_(db) {}

    // The rights the client asks for, in the order the administrator sees them.
    static const QStringList& knownRights();
    // Every right that opens something: "Tylko stypendia" narrows the client
    // to scholarships, so it is never part of "all".
    static QStringList fullRights();
    // The message for a right name the client never asks for, or empty.
    static QString checkRights(const QStringList& rights);

    // Whether the table holds any account at all (a fresh database holds none).
    bool anyAccount();
    // What the client says on a database without accounts: who can help and
    // the command that makes the first one, for the program folder given.
    static QString noAccountMessage(const QString& programFolder);
    QList<UserAccount> list();

    // A new account whose password is valid for 28 days, as after a change;
    // `id` receives its key. Refuses an empty or taken login (letter case
    // aside, so that two accounts never differ by case only), an empty name,
    // a password that breaks the password rule and unknown rights.
    QString add(const NewUserAccount& account, qint64* id = nullptr);
    // The same without the checks and without a transaction of its own, for a
    // caller that already holds one (the demo).
    qint64 insert(const NewUserAccount& account);
    // Replaces the account's rights in this program.
    QString setRights(const QString& login, const QStringList& rights);
    // Locking keeps the account; unlocking also forgets the failed attempts.
    QString setLocked(const QString& login, bool locked);
    // A password given by the administrator: valid for the next login only,
    // which then asks for a new one. Unlocks nothing.
    QString setTemporaryPassword(const QString& login, const QString& password);

private:
    // The key of the account whose login is exactly `login`, or -1.
    qint64 find(const QString& login);
    qint64 programId();
    void writeRights(qint64 userId, const QStringList& rights);
    Database& db_;
};
