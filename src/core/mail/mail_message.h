#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One e-mail as every part of the program sends it: invoices, demand letters,
// scholarship summonses. Built in memory; nothing is written to disk.
struct MailAddress {
    QString address; // already checked with parseAddressList()
    QString name;    // display name, any text
};

struct MailAttachment {
    QString fileName;    // as the recipient sees it
    QByteArray contentType = "application/octet-stream";
    QByteArray data;
};

struct MailMessage {
    MailAddress from;
    std::optional<MailAddress> replyTo;
    QList<MailAddress> to;
    QString subject;
    QString body; // plain text, lines separated by \n
    bool htmlBody = false; // the body is an HTML document (text/html)
    QList<MailAttachment> attachments;

    // The whole message as it goes over the wire: headers (with Date and
    // Message-ID, which the transport does not add), a quoted-printable
    // UTF-8 text part and base64 attachments. Every line ends in CRLF and is
    // at most 78 characters long.
    QByteArray toMime(const QDateTime& now) const;
    QByteArray toMime(const QDateTime& now, const QByteArray& messageId, const QByteArray& boundary) const;
};

// The addresses of one text field, separated by ";" or ",". Only plain
// addresses (local@domain.tld, ASCII) pass: anything that could add a
// header or a recipient (line breaks, spaces, quotes, angle brackets) is
// refused. Returns the addresses, or the Polish reason.
struct AddressList {
    QStringList addresses;
    QString problem; // empty when the list is usable
};
AddressList parseAddressList(const QString& text);
bool isPlainAddress(const QString& address);

// Encoders, exposed for the tests.
QByteArray quotedPrintable(const QByteArray& utf8Text); // lines separated by \n in, CRLF out
QByteArray encodedHeaderWords(const QString& text, int firstLineUsed);
