/*
 * Sends messages that are already built as MIME over SMTP through one libcurl easy handle that
 * lives as long as the session. The one-argument send() stamps the message with the clock and
 * passes it to the two-argument send(), which does the real work. That send() first checks the
 * stop state and the addresses, then sets the per-message envelope and upload, runs the transfer
 * and hands any error to failure(). failure() turns the error into an Outcome with a Polish
 * message, and counts the failures that every later message would also meet. Once stopReason_ is
 * non-empty, every send() returns it without touching the network, and the constructor can set it
 * before the first message is sent.
 */
#include "core/mail/mail_session.h"

#include "core/util/clock.h"

#include <curl/curl.h>

#include <cstring>

namespace {
// Read cursor over the MIME bytes: position is how many bytes have already been handed to libcurl.
struct Upload {
    const QByteArray* data;
    qsizetype position = 0;
};

// libcurl read callback: it copies at most size*count bytes from the cursor, and returning 0 at
// the end tells libcurl the message is complete; a 100-byte message read through a 64-byte buffer
// gives 64, then 36, then 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, size_t(u->data->size() - u->position));
    std::memcpy(buffer, u->data->constData() + u->position, n);
    u->position += qsizetype(n);
    return n;
}

// The header keeps the handle as void*; this turns it back into libcurl's type.
CURL* handle(void* p)
{
    return static_cast<CURL*>(p);
}

// Failures that are the server's or the settings', not the message's: every
// later message would meet them too.
bool isConnectionFailure(CURLcode code, const QString& detail)
{
    // These codes cover resolving, connecting, TLS, login and the server going silent; a
    // per-message refusal such as a rejected recipient falls to the default and counts only
    // through the detail prefix.
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_AUTH_ERROR:
        return true;
    default:
        // The server refusing our own sender address refuses every message.
        return detail.startsWith(QLatin1String("MAIL failed"));
    }
}
}

MailSession::MailSession(MailSettings settings) : settings_(std::move(settings))
{
    // The static runs curl_global_init once per process, and every later session shares its
    // result, so a failed start stops every session.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // A non-empty reason makes stopped() true, so a session with incomplete or invalid settings
    // fails every send before it connects.
    if (!initialised)
        stopReason_ = QStringLiteral("Nie można uruchomić biblioteki poczty (libcurl).");
    else
        stopReason_ = settings_.problem();
}

MailSession::~MailSession()
{
    // curl_ is still null when no message reached the connection stage.
    if (curl_)
        curl_easy_cleanup(handle(curl_)); // says QUIT on a connection still open
}

MailSession::Result MailSession::send(const MailMessage& message)
{
    // The Date header comes from Clock::now(); to send the same bytes again, callers use the
    // two-argument overload instead.
    return send(message, message.toMime(Clock::now()));
}

MailSession::Result MailSession::send(const MailMessage& envelope, const QByteArray& mime)
{
    // A stopped session answers at once as Temporary, so a run against a dead server does not wait
    // out a timeout per message.
    if (stopped())
        return {Outcome::Temporary, stopReason_};
    // A bad sender is Temporary rather than Refused, because Refused is kept for recipients.
    if (!isPlainAddress(envelope.from.address))
        return {Outcome::Temporary, QStringLiteral("Nieprawidłowy adres nadawcy: „%1”.").arg(envelope.from.address)};
    if (envelope.to.isEmpty())
        return {Outcome::Refused, QStringLiteral("Brak adresu e-mail odbiorcy.")};
    // One bad recipient refuses the whole message; parseAddressList on that single address
    // supplies its Polish reason.
    for (const MailAddress& to : envelope.to)
        if (!isPlainAddress(to.address))
            return {Outcome::Refused, parseAddressList(to.address).problem};

    // The handle is created and configured only on the first send; these options stay for later
    // messages, and only the envelope below is set again each time.
    if (!curl_) {
        curl_ = curl_easy_init();
        if (!curl_) {
            stopReason_ = QStringLiteral("Nie można uruchomić biblioteki poczty (libcurl).");
            return {Outcome::Temporary, stopReason_};
        }
        CURL* c = handle(curl_);
        const QByteArray url = "smtp://" + settings_.server.toLatin1() + ":" + QByteArray::number(settings_.port);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
        // Never in clear: the password and the invoices travel inside TLS.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        // TLSv1_2 here is a minimum, so later TLS versions are still accepted.
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings_.caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, settings_.caPath().toLocal8Bit().constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.login.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.toUtf8().constData());
        // Its protocol trace would show the login exchange.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings_.connectTimeoutSeconds));
        // The overall cap is the connect time plus the transfer time: with the defaults, 15 + 120
        // = 135 seconds.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings_.connectTimeoutSeconds + settings_.transferTimeoutSeconds));
        // Together with the next line, a transfer that moves less than 1 byte per second for
        // transferTimeoutSeconds is aborted.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(settings_.transferTimeoutSeconds));
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    }
    CURL* c = handle(curl_);
    // SMTP wants angle brackets, and isPlainAddress() has already ruled out brackets and line
    // breaks inside the address.
    const QByteArray from = "<" + envelope.from.address.toLatin1() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // The recipient list is built fresh for each message and freed after the transfer.
    curl_slist* recipients = nullptr;
    for (const MailAddress& to : envelope.to)
        recipients = curl_slist_append(recipients, ("<" + to.address.toLatin1() + ">").constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    // The cursor lives on the stack and is only needed during curl_easy_perform below.
    Upload upload{&mime};
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    // The buffer is zeroed, so it stays empty unless libcurl writes an error into it.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    long response = 0;
    // The last SMTP reply code lets failure() tell a permanent recipient refusal from other
    // errors.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    // Both pointers are cleared before the list is freed and the buffer goes out of scope, so the
    // reused handle never keeps dangling pointers to them.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(recipients);
    if (code == CURLE_OK)
        return {Outcome::Sent, {}};
    // libcurl's specific error text is preferred; the generic text for the code is used only when
    // the buffer is empty.
    const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    return failure(int(code), response, detail);
}

// Only a 5xx reply to RCPT becomes Refused; every other error is Temporary, with a Polish message
// that names the server but never the password.
MailSession::Result MailSession::failure(int codeValue, long response, const QString& detail)
{
    // The header takes an int, so this turns it back into CURLcode.
    const auto code = CURLcode(codeValue);
    const QString server = QStringLiteral("%1:%2").arg(settings_.server).arg(settings_.port);
    QString message;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        message = QStringLiteral("Nie znaleziono serwera poczty %1.").arg(settings_.server);
        break;
    case CURLE_COULDNT_CONNECT:
        message = QStringLiteral("Nie można połączyć się z serwerem poczty %1 (%2).").arg(server, detail);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        message = QStringLiteral("Serwer poczty %1 nie odpowiada (przekroczony limit czasu).").arg(server);
        break;
    case CURLE_USE_SSL_FAILED:
        message = QStringLiteral("Serwer poczty %1 nie oferuje szyfrowania (STARTTLS); nic nie wysłano.").arg(server);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        message = QStringLiteral("Certyfikat serwera poczty %1 nie jest zaufany (%2); nic nie wysłano.").arg(server, detail);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        message = QStringLiteral("Nie udało się nawiązać szyfrowanego połączenia z serwerem poczty %1 (%2).").arg(server, detail);
        break;
    case CURLE_SSL_CACERT_BADFILE:
        message = QStringLiteral("Nie można odczytać pliku certyfikatów poczty %1.").arg(settings_.caPath());
        break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        message = QStringLiteral("Serwer poczty %1 odrzucił logowanie użytkownika %2.").arg(server, settings_.login);
        break;
    default:
        // A reply of 550 with a detail starting "RCPT failed" is Refused; a 450 reply falls
        // through to Temporary.
        if (response >= 500 && response < 600 && detail.startsWith(QLatin1String("RCPT failed")))
            return {Outcome::Refused, QStringLiteral("Serwer poczty odrzucił adres odbiorcy (kod %1).").arg(response)};
        // A positive response means the server replied, so its code goes into the message.
        message = response > 0 ? QStringLiteral("Serwer poczty %1 nie przyjął wiadomości (kod %2: %3).").arg(server).arg(response).arg(detail)
                               : QStringLiteral("Błąd wysyłania poczty przez %1: %2.").arg(server, detail);
    }
    // The counter only ever grows, so a success does not reset it: the third connection failure in
    // total sets stopReason_, and the next send returns it.
    if (isConnectionFailure(code, detail) && ++connectionFailures_ >= MaxConnectionFailures)
        stopReason_ = QStringLiteral("Wysyłanie poczty przerwane po %1 nieudanych połączeniach z serwerem; ostatni błąd: %2")
                          .arg(connectionFailures_)
                          .arg(message);
    return {Outcome::Temporary, message};
}
