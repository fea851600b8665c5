/*
 * Builds an outgoing mail message as MIME bytes. Header text is kept to one line, folded within 76
 * columns, and written as UTF-8 encoded words when it is not plain ASCII. The body goes out as
 * quoted-printable, and any attachments as base64 lines inside a multipart/mixed body. toMime
 * passes each header writer the columns its header name already uses, so folding starts at the
 * right place. parseAddressList splits the typed recipients on commas and semicolons and rejects
 * the whole list at the first address isPlainAddress refuses.
 */
#include "core/mail/mail_message.h"

#include <QRegularExpression>
#include <QUuid>

namespace {
// Shorter than the 78 characters a line may have, with room for the "=" of
// a soft line break.
constexpr int lineLimit = 76;

bool isPrintableAscii(const QString& text)
{
    // Any code point outside space to tilde, including every non-ASCII character, means the text
    // must be encoded rather than written as is.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Control characters (line breaks above all) never reach a header.
QString oneLine(const QString& text)
{
    QString s = text;
    // Characters are replaced rather than removed, so the words on either side of a line break
    // stay apart.
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return s;
}

QByteArray hexByte(uchar b)
{
    static const char digits[] = "0123456789ABCDEF";
    // For example, byte 0xC5 gives "=C5": the high nibble 12 picks 'C' and the low nibble 5 picks
    // '5'.
    return QByteArray("=") + digits[b >> 4] + digits[b & 15];
}

QByteArray mailbox(const MailAddress& a, int used)
{
    const QString name = oneLine(a.name).trimmed();
    const QByteArray address = "<" + a.address.toLatin1() + ">";
    if (name.isEmpty())
        return address;
    // The quoted plain form is used only when it fits: the columns already used, the name, two
    // quotes and a space (the 3), then "<address>". Otherwise the name goes into encoded words and
    // the address moves to a folded continuation line.
    if (isPrintableAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("=?")) && used + name.size() + 3 + address.size() <= lineLimit)
        return "\"" + name.toLatin1() + "\" " + address;
    return encodedHeaderWords(name, used) + "\r\n " + address;
}

QByteArray mailboxList(const QList<MailAddress>& list, int used)
{
    QByteArray out;
    for (const MailAddress& a : list) {
        if (!out.isEmpty())
            out += ",\r\n ";
        // The first mailbox follows the header name. Each later one starts a continuation line
        // whose leading space takes one column.
        out += mailbox(a, out.isEmpty() ? used : 1);
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Each full 76-character line gets a CRLF, plus one more CRLF for the last, shorter line.
    out.reserve(b64.size() + b64.size() / lineLimit * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += lineLimit)
        out += b64.mid(i, lineLimit) + "\r\n";
    return out;
}

// A file name as a MIME parameter: plain when it is plain, otherwise in
// encoded words (which mail programs read in practice) and in the standard
// extended form beside them.
QByteArray fileParameter(const QByteArray& plainName, const QByteArray& extendedName, const QString& name)
{
    if (isPrintableAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return plainName + "=\"" + name.toLatin1() + "\"";
    // The folding breaks are dropped because a quoted parameter value must stay one string. The
    // extended form carries the same name as percent-encoded UTF-8.
    return plainName + "=\"" + encodedHeaderWords(name, 0).replace("\r\n ", "") + "\";\r\n " + extendedName
        + "*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

QByteArray domainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Without an '@' the Message-ID's domain falls back to "localhost".
    return at < 0 ? QByteArray("localhost") : address.mid(at + 1).toLatin1();
}
}

QByteArray quotedPrintable(const QByteArray& utf8Text)
{
    QByteArray out;
    QList<QByteArray> lines = utf8Text.split('\n');
    // CRLF and LF both end a line, and "\r\n" is written after every piece. Text ending in "\n"
    // therefore gains one empty final line.
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        int used = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line[i]);
            const bool last = i == line.size() - 1;
            QByteArray token;
            // Trailing spaces and tabs are encoded, so whitespace at a line's end survives relays
            // that strip it.
            if (b >= 33 && b <= 126 && b != '=')
                token = QByteArray(1, char(b));
            else if ((b == ' ' || b == '\t') && !last)
                token = QByteArray(1, char(b));
            else
                token = hexByte(b);
            // A line keeps at most 75 characters, leaving the 76th for the "=" of a soft break.
            if (used + token.size() > lineLimit - 1) {
                out += "=\r\n";
                used = 0;
            }
            // A dot opening a line would be taken for the end of the message
            // by a careless relay.
            if (used == 0 && token == ".")
                token = hexByte(b);
            out += token;
            used += int(token.size());
        }
        out += "\r\n";
    }
    return out;
}

QByteArray encodedHeaderWords(const QString& text, int firstLineUsed)
{
    const QString clean = oneLine(text);
    if (isPrintableAscii(clean) && !clean.contains(QLatin1String("=?")) && firstLineUsed + clean.size() <= lineLimit)
        return clean.toLatin1();
    QByteArray out;
    int used = firstLineUsed;
    const QByteArray utf8 = clean.toUtf8();
    qsizetype i = 0;
    while (i < utf8.size()) {
        // Room on this line for base64 of whole groups of three bytes,
        // never cutting a character in two.
        int room = std::max(3, (lineLimit - used - 12) / 4 * 3);
        qsizetype end = std::min(utf8.size(), i + room);
        // The loop steps back over UTF-8 continuation bytes (10xxxxxx) so each chunk starts a
        // character. It never steps back to i itself, so every chunk holds at least one byte.
        while (end < utf8.size() && end > i + 1 && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
        used = 1;
    }
    return out;
}

bool isPlainAddress(const QString& address)
{
    static const QRegularExpression re(QStringLiteral(
        "\\A[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}\\z"));
    // The whole address may have at most 254 characters, and the '@' may sit at index 64 at most.
    // The pattern requires dotted labels without edge hyphens and a final label of 2 to 63
    // letters.
    return address.size() <= 254 && address.indexOf(QLatin1Char('@')) <= 64 && re.match(address).hasMatch();
}

AddressList parseAddressList(const QString& text)
{
    AddressList list;
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (QString part : text.split(separators)) {
        // Only spaces around an address are forgiven; any other character
        // (a line break above all) makes it a wrong address.
        while (part.startsWith(QLatin1Char(' ')) || part.startsWith(QLatin1Char('\t')))
            part.remove(0, 1);
        while (part.endsWith(QLatin1Char(' ')) || part.endsWith(QLatin1Char('\t')))
            part.chop(1);
        if (part.isEmpty())
            continue;
        if (!isPlainAddress(part)) {
            QString shown = part;
            shown.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
            // Line breaks are shown escaped in the message, and the remaining control characters
            // are blanked. The shown text is cut to 100 characters.
            list.problem = QStringLiteral("Nieprawidłowy adres e-mail: „%1”.").arg(oneLine(shown).left(100));
            list.addresses.clear();
            return list;
        }
        list.addresses << part;
    }
    if (list.addresses.isEmpty())
        list.problem = QStringLiteral("Brak adresu e-mail odbiorcy.");
    return list;
}

QByteArray MailMessage::toMime(const QDateTime& now) const
{
    // One UUID feeds both the Message-ID and the boundary. The boundary starts with "=_", which
    // neither quoted-printable (it writes '=' as "=3D") nor base64 (it has no '_') can produce.
    const QByteArray unique = QUuid::createUuid().toByteArray(QUuid::Id128);
    return toMime(now, unique + "@" + domainOf(from.address), "=_" + unique);
}

QByteArray MailMessage::toMime(const QDateTime& now, const QByteArray& messageId, const QByteArray& boundary) const
{
    QByteArray m;
    m += "Date: " + now.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // Each number is the header name's length with its space: "From: " is 6, "Reply-To: " is 10,
    // "To: " is 4 and "Subject: " is 9.
    m += "From: " + mailbox(from, 6) + "\r\n";
    if (replyTo)
        m += "Reply-To: " + mailbox(*replyTo, 10) + "\r\n";
    m += "To: " + mailboxList(to, 4) + "\r\n";
    m += "Subject: " + encodedHeaderWords(subject, 9) + "\r\n";
    m += "Message-ID: <" + messageId + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    const QByteArray textHeaders = QByteArray("Content-Type: ") + (htmlBody ? "text/html" : "text/plain")
        + "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    const QByteArray text = quotedPrintable(body.toUtf8());
    // With no attachments, the text part's headers join the message headers directly and no
    // boundary is written.
    if (attachments.isEmpty())
        return m + textHeaders + "\r\n" + text;
    m += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n" + textHeaders + "\r\n" + text;
    for (const MailAttachment& a : attachments) {
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + a.contentType + ";\r\n " + fileParameter("name", "name", a.fileName) + "\r\n";
        m += "Content-Disposition: attachment;\r\n " + fileParameter("filename", "filename", a.fileName) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += base64Lines(a.data);
    }
    // The trailing "--" marks the closing delimiter that ends the multipart body.
    m += "--" + boundary + "--\r\n";
    return m;
}
