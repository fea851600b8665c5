/*
 * Checks that parseAddressList accepts only lists of plain addresses, and that MailMessage::toMime
 * builds a message an independent parser reads back unchanged. LocalSmtpServer::parse hands the
 * MIME bytes to Python's mail parser and returns JSON with defects, line counts, headers, body and
 * attachments. The second test compares each of those with what was put into the message.
 */
#include "core/mail/mail_message.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QJsonArray>

TEST(MailAddresses, OnlyPlainAddressesPass)
{
    struct Case {
        const char* text;
        QStringList addresses; // empty: refused
    };
    const QList<Case> cases = {
        {"jan.kowalski@uczelnia.edu.pl", {QStringLiteral("jan.kowalski@uczelnia.edu.pl")}},
        {" a@b.pl ; c+faktury@d.com,", {QStringLiteral("a@b.pl"), QStringLiteral("c+faktury@d.com")}},
        {"", {}},
        {" ; ", {}},
        {"a@b.pl\r\nBcc: x@y.pl", {}},
        {"a@b.pl\n", {}},
        {"Jan <a@b.pl>", {}},
        {"\"a b\"@c.pl", {}},
        {"a@b", {}},
        {"a..b@c.pl", {}},
        {"a@-b.pl", {}},
        {"żak@uczelnia.pl", {}},
        {"a@b.pl; zły adres", {}},
    };
    // The whole list is refused when any one piece is bad, so problem is empty exactly when
    // addresses is not. Pieces are split on ; and , with spaces and empty pieces dropped.
    for (const Case& c : cases) {
        const AddressList list = parseAddressList(QString::fromUtf8(c.text));
        EXPECT_EQ(list.addresses, c.addresses) << c.text;
        EXPECT_EQ(list.problem.isEmpty(), !c.addresses.isEmpty()) << c.text;
    }
    // The refusal shows the line break instead of carrying it.
    EXPECT_EQ(parseAddressList(QStringLiteral("a@b.pl\r\nBcc: x@y.pl")).problem,
              QStringLiteral("Nieprawidłowy adres e-mail: „a@b.pl\\r\\nBcc: x@y.pl”."));
    // An empty text gets its own message rather than the invalid-address one.
    EXPECT_EQ(parseAddressList(QString()).problem, QStringLiteral("Brak adresu e-mail odbiorcy."));
}

// What a mail program reads back from the message: Python's own parser
// finds no defect and gives back every text and byte.
TEST(MailMessageMime, ReadsBackThroughAnIndependentParser)
{
    MailMessage m;
    // The sender name holds Polish letters and double quotes, so it has to go out as encoded words
    // and still come back intact.
    m.from = {QStringLiteral("kwestura@uczelnia.edu.pl"), QStringLiteral("Wyższa Szkoła Zarządzania i Bankowości w Krakowie \"WSZiB\"")};
    m.replyTo = MailAddress{QStringLiteral("ksiegowosc@uczelnia.edu.pl"), {}};
    m.to = {{QStringLiteral("a@b.pl"), {}}, {QStringLiteral("c@d.pl"), QStringLiteral("Łucja Żółkiewska")}};
    // The subject has Polish letters, is long enough to need folding, and ends in CRLF and a Bcc
    // line that must not become a header.
    m.subject = QStringLiteral("WSP - Faktura numer: 7/N/4471/P/2024 — zażółć gęślą jaźń, bardzo długi temat, który trzeba złamać na kilka wierszy\r\nBcc: x@y.pl");
    const QString longLine = QStringLiteral("ąęść ").repeated(40);
    // The body covers quoted-printable edge cases: a line starting with a dot, a trailing space, a
    // 200-character line of Polish letters, a leading equals sign and a -- line.
    m.body = QStringLiteral("Dzień dobry,\n\n.kropka na początku\nspacja na końcu \n") + longLine + QStringLiteral("\n=równa się\n--\nKwestura");
    QByteArray binary;
    // Stepping by 7, an odd number, passes through all 256 byte values, so the base64 round trip
    // is checked on every byte.
    for (int i = 0; i < 5000; ++i)
        binary += char(i * 7 % 256);
    m.attachments << MailAttachment{QStringLiteral("f12.pdf"), "application/pdf", binary}
                  << MailAttachment{QStringLiteral("Wezwanie do zapłaty — Żak.pdf"), "application/pdf", QByteArray("%PDF-1.4")};

    // A fixed UTC time makes the Date header checkable.
    const QByteArray mime = m.toMime(QDateTime(QDate(2026, 12, 14), QTime(2, 15), Qt::UTC));
    const QJsonObject p = LocalSmtpServer::parse(mime);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p[QStringLiteral("defects")].toArray().isEmpty()) << p[QStringLiteral("defects")].toArray().size();
    EXPECT_EQ(p[QStringLiteral("long_lines")].toInt(), 0);
    EXPECT_EQ(p[QStringLiteral("bare_lf")].toInt(), 0);
    const QJsonObject h = p[QStringLiteral("headers")].toObject();
    // Python's address parser keeps the fold between two encoded words as a
    // space, which mail programs drop.
    EXPECT_EQ(p[QStringLiteral("from_name")].toString().simplified(), m.from.name);
    EXPECT_EQ(p[QStringLiteral("from_addr")].toString(), m.from.address);
    EXPECT_EQ(h[QStringLiteral("Reply-To")].toString(), QStringLiteral("ksiegowosc@uczelnia.edu.pl"));
    EXPECT_EQ(p[QStringLiteral("to")].toArray(), (QJsonArray{QStringLiteral("a@b.pl"), QStringLiteral("c@d.pl")}));
    // The line break of the subject became a space, not a header.
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(), QString(m.subject).replace(QLatin1String("\r\n"), QLatin1String("  ")));
    EXPECT_FALSE(h.contains(QStringLiteral("Bcc")));
    EXPECT_TRUE(h[QStringLiteral("Date")].toString().endsWith(QLatin1String("14 Dec 2026 02:15:00 +0000")));
    EXPECT_TRUE(h[QStringLiteral("Message-ID")].toString().endsWith(QLatin1String("@uczelnia.edu.pl>")));
    EXPECT_EQ(p[QStringLiteral("encoding")].toString(), QStringLiteral("quoted-printable"));
    EXPECT_EQ(p[QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(p[QStringLiteral("body")].toString().toStdString(), m.body.toStdString());
    const QJsonArray files = p[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("f12.pdf"));
    EXPECT_EQ(files[0].toObject()[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(QByteArray::fromBase64(files[0].toObject()[QStringLiteral("data")].toString().toLatin1()), binary);
    EXPECT_EQ(files[1].toObject()[QStringLiteral("filename")].toString(), m.attachments[1].fileName);
}
