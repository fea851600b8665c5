#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a data-link file (AccessDB/db.udl and its siblings) says about where the
// data lives.
struct ConnectionSettings {
    enum class Kind { SqlServer, Sqlite, PostgreSql };
    Kind kind = Kind::Sqlite;
    // The connection string as the data-link rules rewrite it ("Provider Name=...").
    QString connectionString;
    QString dataSource;     // server ("host" or "host,port"), or the SQLite file
    QString initialCatalog; // database on the server; empty for SQLite
    QString userId;
    QString password;
    bool serverAuthentication = false;

    // The connection string with the password blanked, for messages and logs.
    QString displayString() const;
};

// Decodes a data-link file's bytes: UTF-16 with or without a byte-order mark
// (the format's own), UTF-8 with or without one.
QString decodeDataLinkText(const QByteArray& bytes);

// Applies the data-link rules to the file's text: from the first "Provide" on
// (at most 999 characters), "SQLOLEDB.1" becomes "SQL Server", "Provider"
// becomes "Provider Name", and a text without "Password" gets
// ";Authentication=Windows;" appended. Returns the error text (Polish) in
// `error` for a file it cannot understand.
std::optional<ConnectionSettings> parseDataLink(const QString& text, QString* error);

// The value of `key` in a "key=value;..." text, up to the next ';' (empty when
// absent). Keys compare without regard to case.
QString connectionStringValue(const QString& connectionString, const QString& key);

// The built-in setting: the embedded database in the program folder.
ConnectionSettings embeddedConnection(const QString& programFolder);

// What a connection configured by AccessDB/<fileName> uses: the file, or the
// embedded database when there is no such file. No value, and `error`, for a
// file that cannot be read or understood.
std::optional<ConnectionSettings> configuredConnection(const QString& programFolder, const QString& fileName,
                                                       QString* error);

// Reads a data-link file anywhere (the tool's --udl); a relative SQLite file
// lies in the program folder, as with AccessDB's files. A missing file is an
// error here.
std::optional<ConnectionSettings> readDataLinkPath(const QString& programFolder, const QString& path, QString* error);

// Reads AccessDB/<fileName> in the program folder. No file: std::nullopt and no
// error. A file that cannot be read or understood: std::nullopt and `error`.
std::optional<ConnectionSettings> readDataLinkFile(const QString& programFolder, const QString& fileName,
                                                   QString* error);
