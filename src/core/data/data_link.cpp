/*
 * Turns a data-link file into ConnectionSettings. configuredConnection reads AccessDB/<fileName>
 * in the program folder, and decodeDataLinkText guesses its encoding. parseDataLink then rewrites
 * the provider entry, picks the database kind and extracts the server, catalogue and credentials
 * with connectionStringValue. A missing file means the SQLite database in the program folder; a
 * file that cannot be read or used is an error, with no fallback.
 */
#include "core/data/data_link.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {
const QString sqliteProvider = QStringLiteral("SQLite");
const QString postgreSqlProvider = QStringLiteral("PostgreSQL");

// At most 64 byte pairs are checked, and more than half must have a zero odd byte. Example: "Pr"
// as UTF-16LE is bytes 50 00 72 00, so two pairs are checked, both odd bytes are zero, and 4 > 2
// means UTF-16LE.
bool looksLikeUtf16Le(const QByteArray& bytes)
{
    // Plain ASCII written as UTF-16LE has a zero in every odd byte.
    if (bytes.size() < 4)
        return false;
    int zeros = 0;
    const int checked = std::min<int>(bytes.size() / 2, 64);
    for (int i = 0; i < checked; ++i)
        zeros += bytes[2 * i + 1] == 0 ? 1 : 0;
    return zeros * 2 > checked;
}
}

QString decodeDataLinkText(const QByteArray& bytes)
{
    // A byte-order mark decides first and is dropped. The heuristic applies only when there is no
    // mark, and anything else is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (looksLikeUtf16Le(bytes))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.size() % 2 ? bytes.chopped(1) : bytes);
    return QString::fromUtf8(bytes);
}

QString connectionStringValue(const QString& connectionString, const QString& key)
{
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys are compared case-insensitively after trimming, and the first matching entry wins.
        // Example: " data source = 'x.db' " gives x.db; quotes are removed only when the same
        // quote closes the value.
        if (part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            QString value = part.mid(eq + 1).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
                && value.endsWith(value[0]))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    // A missing key and an empty value both give an empty string.
    return {};
}

QString ConnectionSettings::displayString() const
{
    if (password.isEmpty())
        return connectionString;
    QStringList parts = connectionString.split(QLatin1Char(';'));
    for (QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // The value of every Password entry is shown as asterisks; everything else is kept as
        // written.
        if (eq >= 0 && part.left(eq).trimmed().compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0)
            part = part.left(eq + 1) + QStringLiteral("********");
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<ConnectionSettings> parseDataLink(const QString& text, QString* error)
{
    // Everything before the first "Provide" is dropped, and at most 999 characters from there on
    // are kept.
    const qsizetype start = text.indexOf(QStringLiteral("Provide"));
    if (start < 0) {
        if (error)
            *error = QStringLiteral("Plik połączenia z bazą danych jest uszkodzony: brak wpisu \"Provider\".");
        return std::nullopt;
    }
    QString s = text.mid(start, 999).trimmed();
    s.replace(QStringLiteral("SQLOLEDB.1"), QStringLiteral("SQL Server"));
    // Each "Provider" becomes "Provider Name", which is the key read back below.
    s.replace(QStringLiteral("Provider"), QStringLiteral("Provider Name"));
    const bool hasPassword = s.contains(QStringLiteral("Password"));
    // When the word "Password" appears nowhere, Windows authentication is appended and
    // serverAuthentication stays false.
    if (!hasPassword)
        s += QStringLiteral(";Authentication=Windows;");

    ConnectionSettings settings;
    settings.connectionString = s;
    settings.serverAuthentication = hasPassword;
    settings.dataSource = connectionStringValue(s, QStringLiteral("Data Source"));
    settings.initialCatalog = connectionStringValue(s, QStringLiteral("Initial Catalog"));
    settings.userId = connectionStringValue(s, QStringLiteral("User ID"));
    settings.password = connectionStringValue(s, QStringLiteral("Password"));

    const QString provider = connectionStringValue(s, QStringLiteral("Provider Name"));
    static const QStringList sqlServer = {QStringLiteral("SQL Server"), QStringLiteral("SQLOLEDB"),
                                          QStringLiteral("SQLNCLI"), QStringLiteral("MSOLEDBSQL")};
    bool known = false;
    // SQL Server providers match by prefix, so names with a version suffix count. PostgreSQL also
    // matches by prefix; SQLite matches only exactly.
    for (const QString& p : sqlServer)
        known = known || provider.startsWith(p, Qt::CaseInsensitive);
    if (known) {
        settings.kind = ConnectionSettings::Kind::SqlServer;
    } else if (provider.startsWith(postgreSqlProvider, Qt::CaseInsensitive)) {
        settings.kind = ConnectionSettings::Kind::PostgreSql;
    } else if (provider.compare(sqliteProvider, Qt::CaseInsensitive) == 0) {
        settings.kind = ConnectionSettings::Kind::Sqlite;
    } else {
        if (error)
            *error = QStringLiteral("Nieznany dostawca bazy danych w pliku połączenia: \"%1\".").arg(provider);
        return std::nullopt;
    }
    if (settings.dataSource.isEmpty()) {
        if (error)
            *error = QStringLiteral("Plik połączenia z bazą danych nie podaje serwera ani pliku bazy (\"Data Source\").");
        return std::nullopt;
    }
    return settings;
}

ConnectionSettings embeddedConnection(const QString& programFolder)
{
    ConnectionSettings settings;
    settings.kind = ConnectionSettings::Kind::Sqlite;
    settings.dataSource = programFolder + QStringLiteral("solvarenta.db");
    settings.connectionString = QStringLiteral("Provider Name=SQLite;Data Source=") + settings.dataSource
        + QStringLiteral(";Authentication=Windows;");
    return settings;
}

std::optional<ConnectionSettings> readDataLinkFile(const QString& programFolder, const QString& fileName,
                                                   QString* error)
{
    const QString path = programFolder + QStringLiteral("AccessDB/") + fileName;
    if (!QFile::exists(path))
        return std::nullopt;
    return readDataLinkPath(programFolder, path, error);
}

std::optional<ConnectionSettings> readDataLinkPath(const QString& programFolder, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku połączenia %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // At most 64 KiB of the file are read.
    auto settings = parseDataLink(decodeDataLinkText(file.read(64 * 1024)), error);
    // A relative SQLite file path is taken from the program folder.
    if (settings && settings->kind == ConnectionSettings::Kind::Sqlite && QDir::isRelativePath(settings->dataSource))
        settings->dataSource = programFolder + settings->dataSource;
    return settings;
}

std::optional<ConnectionSettings> configuredConnection(const QString& programFolder, const QString& fileName,
                                                       QString* error)
{
    QString problem;
    std::optional<ConnectionSettings> settings = readDataLinkFile(programFolder, fileName, &problem);
    if (settings)
        return settings;
    // readDataLinkFile reports nothing when the file is missing, so `problem` is then empty. A
    // file that exists but fails always reports a problem, so only a missing file falls back to
    // the embedded database.
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return embeddedConnection(programFolder);
}
