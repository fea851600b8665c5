/*
 * Tests reading a data link file into `ConnectionSettings`. `decodeDataLinkText` turns raw bytes
 * in any of the tested encodings into text. `parseDataLink` reads the provider, server, catalog
 * and credentials from that text, choosing the authentication by whether a password is given.
 * `readDataLinkFile` looks for the file in the AccessDB folder under home, and
 * `embeddedConnection` gives the default database in home.
 */
#include "core/data/data_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes each UTF-16 code unit low byte first; with `bom` set, the FF FE order mark comes first.
QByteArray utf16le(const QString& s, bool bom)
{
    QByteArray out = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// The two header lines a data link file begins with; the connection string follows them.
const QString header = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");
}

TEST(DataLink, DecodesEveryEncodingAFileMayCarry)
{
    const QString text = header + QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv");
    // The same text must come back from UTF-16LE with and without an order mark and from UTF-8
    // with and without one.
    EXPECT_EQ(decodeDataLinkText(utf16le(text, true)), text);
    EXPECT_EQ(decodeDataLinkText(utf16le(text, false)), text);
    EXPECT_EQ(decodeDataLinkText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    EXPECT_EQ(decodeDataLinkText(text.toUtf8()), text);
}

TEST(DataLink, PasswordDecidesTheAuthentication)
{
    QString error;
    // A password selects server authentication, and the provider becomes "Provider Name=SQL
    // Server" at the head of the rebuilt string.
    auto server = parseDataLink(header + QStringLiteral("Provider=SQLOLEDB.1;Password=tajne;Persist Security Info=True;"
                                                        "User ID=kasa;Initial Catalog=Uczelnia;Data Source=srv01\r\n"),
                                &error);
    ASSERT_TRUE(server) << error.toStdString();
    EXPECT_EQ(server->kind, ConnectionSettings::Kind::SqlServer);
    EXPECT_TRUE(server->serverAuthentication);
    EXPECT_TRUE(server->connectionString.startsWith(QStringLiteral("Provider Name=SQL Server;Password=tajne")));
    EXPECT_FALSE(server->connectionString.contains(QStringLiteral("Authentication=Windows")));
    EXPECT_EQ(server->dataSource, QStringLiteral("srv01"));
    EXPECT_EQ(server->initialCatalog, QStringLiteral("Uczelnia"));
    // The text shown to the user leaves the password out.
    EXPECT_FALSE(server->displayString().contains(QStringLiteral("tajne")));

    // With no password and integrated security, the string ends with Windows authentication.
    auto windows = parseDataLink(header + QStringLiteral("Provider=MSOLEDBSQL.1;Integrated Security=SSPI;"
                                                         "Initial Catalog=Uczelnia;Data Source=srv01"),
                                 &error);
    ASSERT_TRUE(windows);
    EXPECT_FALSE(windows->serverAuthentication);
    EXPECT_TRUE(windows->connectionString.endsWith(QStringLiteral(";Authentication=Windows;")));
}

TEST(DataLink, RefusesWhatItCannotUnderstand)
{
    struct Case {
        const char* text;
        const char* errorPart;
    };
    // Header only, a provider it does not know, and no Data Source are each refused with a reason
    // naming the fault.
    const Case cases[] = {
        {"[oledb]\r\n; truncated before the string", "uszkodzony"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", "Nieznany dostawca"},
        {"Provider=SQLOLEDB.1;Initial Catalog=x", "Data Source"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(parseDataLink(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    }
}

TEST(DataLink, FileInAccessDbFolderAndEmbeddedDefault)
{
    QTemporaryDir dir;
    const QString home = dir.path() + QLatin1Char('/');
    QString error;
    // An absent file gives no settings and leaves `error` empty, so callers can fall back to the
    // default.
    EXPECT_FALSE(readDataLinkFile(home, QStringLiteral("db.udl"), &error));
    EXPECT_TRUE(error.isEmpty()) << "a missing file is not an error";

    // The file is looked up in the AccessDB folder under home, not in home itself.
    QDir(home).mkpath(QStringLiteral("AccessDB"));
    QFile f(home + QStringLiteral("AccessDB/db.udl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(utf16le(header + QStringLiteral("Provider=SQLite;Data Source=dane/uczelnia.db\r\n"), true));
    f.close();
    auto settings = readDataLinkFile(home, QStringLiteral("db.udl"), &error);
    ASSERT_TRUE(settings) << error.toStdString();
    EXPECT_EQ(settings->kind, ConnectionSettings::Kind::Sqlite);
    // A relative SQLite Data Source is resolved against home, not against the AccessDB folder
    // where the file lies.
    EXPECT_EQ(settings->dataSource, home + QStringLiteral("dane/uczelnia.db"));

    // The embedded default database sits directly in home.
    EXPECT_EQ(embeddedConnection(home).dataSource, home + QStringLiteral("solvarenta.db"));
}
