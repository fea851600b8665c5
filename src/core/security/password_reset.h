#pragma once

#include <QString>
#include <memory>

class Database;

// The self-service password reset: a code sent by text message to the
// account's phone, then the account reset to "password = login, expired".
// Gateway configuration (solvarenta.ini; the password is never logged):
//   sms/adres     the gateway's simple form interface (HTTPS)
//   sms/email     the gateway account
//   sms/haslo     its password
//   sms/nadawca   the sender name shown on the phone
class PasswordReset {
public:
    enum class Result { Reset, WrongCode, NotAllowed };
    static constexpr int gatewayTimeoutMs = 15000;
    // After this many wrong codes the code is thrown away: four digits must
    // not be guessable by trying.
    static constexpr int maxWrongCodes = 3;

    explicit PasswordReset(Database& db) : db_(db) {}

    // Draws and sends a code when exactly one account has this login and it
    // may be reset; otherwise does nothing. Returns the error text of a
    // failed send (empty when sent or when nothing was to be sent).
    QString sendCode(const QString& login);
    // Checks the code and resets the account; the login must be the one the
    // code was sent for.
    Result resetAccount(const QString& login, const QString& typedCode);

    static QString sendTextMessage(const QString& phone, const QString& message);
    // A code from 1001 to 9998 from the system's secure random source.
    static int drawCode();

private:
    bool resettable(const QString& login, QString* phone);

    Database& db_;
    int code_ = 0;
    QString codeLogin_;
    int wrong_ = 0;
};
