/*
 * Sends a four-digit code by text message to the phone stored on an account. When that code comes
 * back for the same login, it resets the account's password hash to the hash of its login, with an
 * expiry long past. sendCode must come first: it clears the pending code and the wrong-try
 * counter, checks the account, then draws and sends. resetAccount compares against code_ and
 * codeLogin_ held in this object, so both calls need the same PasswordReset instance. The gateway
 * receives a form built from Settings keys, and a failed send comes back as Polish text.
 */
#include "core/security/password_reset.h"

#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/security/http_client.h"
#include "core/security/password_hash.h"

#include <QRandomGenerator>
#include <QUrlQuery>

int PasswordReset::drawCode()
{
    // bounded excludes its upper bound, so 9998 is the largest code; 0 is never drawn, which lets
    // code_ == 0 mean that no code is pending.
    return int(QRandomGenerator::system()->bounded(1001, 9999));
}

bool PasswordReset::resettable(const QString& login, QString* phone)
{
    Query q(db_, QStringLiteral("select * from users where username=:i"));
    q.bind(QStringLiteral("i"), login).exec();
    int rows = 0;
    bool allowed = false;
    while (q.next()) {
        ++rows;
        // A null canreset counts as allowed; with several rows the flag and phone end as the last
        // row's, but the rows == 1 test refuses that case anyway.
        allowed = q.isNull(QStringLiteral("canreset")) || q.flag(QStringLiteral("canreset"));
        if (phone)
            *phone = q.text(QStringLiteral("phone"));
    }
    return rows == 1 && allowed;
}

QString PasswordReset::sendCode(const QString& login)
{
    // Cleared before any check, so a refused or failed request leaves no earlier code usable.
    code_ = 0;
    wrong_ = 0;
    codeLogin_.clear();
    QString phone;
    if (!resettable(login, &phone))
        return {};
    code_ = drawCode();
    codeLogin_ = login;
    return sendTextMessage(phone, QString::number(code_));
}

PasswordReset::Result PasswordReset::resetAccount(const QString& login, const QString& typedCode)
{
    // The code opens only the account it was sent to.
    if (code_ == 0 || login != codeLogin_ || typedCode.trimmed() != QString::number(code_)) {
        // Every wrong try counts against the pending code, including one naming another login:
        // with maxWrongCodes 3 the third wrong try sets code_ to 0, and later tries fail at the
        // first test.
        if (code_ != 0 && ++wrong_ >= maxWrongCodes)
            code_ = 0;
        return Result::WrongCode;
    }
    // Checked again at reset time because canreset or the row may have changed since sending; on
    // this refusal the code stays pending.
    if (!resettable(login, nullptr))
        return Result::NotAllowed;
    db_.exec(QStringLiteral("update users set wygasa = :w, pass = :p, blokada = 0, ile = 0 where username = :i"),
             {{QStringLiteral("w"), QDateTime(QDate(1990, 1, 1), QTime(0, 0))},
              {QStringLiteral("p"), getMd5HashString(login)},
              {QStringLiteral("i"), login}});
    code_ = 0; // one code, one reset
    return Result::Reset;
}

QString PasswordReset::sendTextMessage(const QString& phone, const QString& message)
{
    const QString address = Settings::text(QStringLiteral("sms/adres"));
    if (address.isEmpty())
        return QStringLiteral("Bramka SMS nie jest skonfigurowana (klucz sms/adres w pliku solvarenta.ini).");
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("UserEmail"), Settings::text(QStringLiteral("sms/email")));
    form.addQueryItem(QStringLiteral("Password"), Settings::text(QStringLiteral("sms/haslo")));
    form.addQueryItem(QStringLiteral("Sender"), Settings::text(QStringLiteral("sms/nadawca")));
    form.addQueryItem(QStringLiteral("Phone"), phone);
    form.addQueryItem(QStringLiteral("Message"), message);
    const HttpResult r = httpPostForm(QUrl(address), form, gatewayTimeoutMs);
    if (!r.ok)
        return QStringLiteral("Nie udało się wysłać wiadomości SMS: ") + r.error;
    return {};
}
