#pragma once

#include "core/data/data_link.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class Database;
class Query;
class TNewSecurity;

// What the login needs from its window: the dialog, its message boxes and the
// forced password change. The windows supply it; tests script it.
class LoginFace {
public:
    virtual ~LoginFace() = default;
    // Shows the dialog with empty fields; false when the user cancels.
    virtual bool askCredentials(const QString& shownName, QString& user, QString& password) = 0;
    // A modal box with an error icon.
    virtual void showMessage(const QString& caption, const QString& text) = 0;
    // Runs TNewSecurity::ZmienHaslo with its own face; 1 = changed.
    virtual int changePassword(TNewSecurity& security, const QString& shownName, const QString& oldPassword) = 0;
};

class PasswordChangeFace {
public:
    virtual ~PasswordChangeFace() = default;
    // Shows the dialog (the old-password field pre-filled the first time);
    // false when the user cancels.
    virtual bool askPasswords(QString& oldPassword, QString& newPassword, QString& repeated) = 0;
    virtual void showMessage(const QString& caption, const QString& text) = 0;
};

// The login, the rights of the logged-in user for this program and the
// password change, over the shared `users` and rights tables. Each object has
// its own connection.
class TNewSecurity {
public:
    static inline const QString programKey = QStringLiteral("Solvarenta");
    // How long a password lasts after it is set (28 days).
    static constexpr qint64 passwordLifetimeSeconds = 672 * 3600;

    // Opens its own connection as AccessDB/db.udl says (the embedded database
    // without the file). Throws ConnectionFailure when it cannot be opened.
    TNewSecurity();
    // Its own connection to the database these settings name.
    explicit TNewSecurity(const ConnectionSettings& settings);
    ~TNewSecurity();

    // "Solvarenta" is shown as "Kassuvel", "Quadrelo" as "Lorvetika".
    static QString shownProgramName(const QString& key);

    // 1 logged in, 2 cancelled, 0 refused.
    int Zaloguj(const QString& NazwaProgramu, LoginFace& face);
    // 1 changed, 2 cancelled. `oldhaslo` may not be reused as the new password.
    int ZmienHaslo(const QString& NazwaProgramu, const QString& oldhaslo, PasswordChangeFace& face);
    bool Permit(const QString& name) const;
    void ReadPermissions();
    void assign(const TNewSecurity& sender);
    void LogFull();

    bool zalogowany = false;
    bool full = false;
    QString NazwaUsera;
    QDateTime LastLogin;
    QDateTime DataWaznosci;
    QString login;
    QString mail;
    qint64 idusera = -1;

    const QStringList& rights() const { return rights_; }
    Database& adoc() { return *adoc_; }

    // The built-in service identity of the unattended run (configuration).
    static QString serviceIdentityName();

private:
    struct UserRow;
    static UserRow rowOf(Query& q);
    std::optional<UserRow> findUser(const QString& username);
    std::optional<UserRow> readUser(qint64 id);
    void promotePendingPassword(qint64 id);
    void recordStatistics(const QString& shownName);

    std::unique_ptr<Database> adoc_;
    QStringList rights_;
};

// Opens a connection from a data-link file of the program's AccessDB folder,
// or the embedded database when the file is not there. Throws
// ConnectionFailure with the messages the user is shown.
std::unique_ptr<Database> openConfiguredConnection(const QString& fileName);
