#pragma once

#include "core/mail/mail_message.h"
#include "core/mail/mail_settings.h"

#include <QString>

// One run's way to the mail server: a connection opened on the first message
// and reused for the next ones. STARTTLS is required, TLS 1.2 at least, and
// the server's certificate and name are verified. After a few failures to
// reach or talk to the server the session stops trying, so a run with the
// server down does not wait out a timeout per message.
class MailSession {
public:
    static constexpr int MaxConnectionFailures = 3;

    enum class Outcome {
        Sent,
        Temporary, // nothing went out; worth trying again later
        Refused,   // the server refused a recipient for good (5xx)
    };
    struct Result {
        Outcome outcome = Outcome::Temporary;
        QString message; // Polish; empty when sent
        bool sent() const { return outcome == Outcome::Sent; }
    };

    explicit MailSession(MailSettings settings);
    ~MailSession();
    MailSession(const MailSession&) = delete;
    MailSession& operator=(const MailSession&) = delete;

    const MailSettings& settings() const { return settings_; }
    // The sender the settings give, for messages of this session.
    MailAddress sender() const { return {settings_.senderAddress, settings_.senderName}; }

    Result send(const MailMessage& message);
    // Sends an already built message (toMime()) to the message's recipients.
    Result send(const MailMessage& envelope, const QByteArray& mime);

    // Whether the session gave up, and why (said once to the log by the caller).
    bool stopped() const { return !stopReason_.isEmpty(); }
    const QString& stopReason() const { return stopReason_; }
    int connectionFailures() const { return connectionFailures_; }

private:
    Result failure(int code, long response, const QString& detail);

    MailSettings settings_;
    void* curl_ = nullptr;
    int connectionFailures_ = 0;
    QString stopReason_;
};
