#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Where an FTP server is and how to talk to it. The password is a secret:
// never logged, never part of a message.
struct FtpSettings {
    QString host;
    int port = 21;
    QString login = QStringLiteral("anonymous");
    QString password;
    bool passive = true;
    // A CA file to trust instead of the system's, for a server with its own
    // certificate; TLS is used whenever the server offers it.
    QString caFile;
    // Refuse a server that offers no TLS instead of falling back to plain
    // text (files carrying personal data).
    bool requireTls = false;
    int connectTimeoutSeconds = 5;
    // A transfer that moves no byte for this long is given up.
    int stallSeconds = 20;

    // An account of solvarenta.ini: `prefix` + "serwer", "port" (21), "login"
    // (anonymous), "haslo", "ca" (a relative path is in the program folder)
    // and "tls" (1: required), e.g. "aktualizacja/" or "portal/ftp_".
    static FtpSettings fromSettings(const QString& prefix);
};

// One way to an FTP server, for every part of the program that fetches files:
// listing a folder, the size of a file, a download with progress and cancel.
// The connection is opened on the first call and reused by the next ones.
// Remote paths are relative to the login folder, segments split by "/".
class FtpClient {
public:
    enum class Failure {
        None,
        Unreachable, // no connection, no greeting or no login within the timeout
        NotFound,    // the folder or file is not on the server
        Cancelled,   // the progress callback asked to stop
        Stalled,     // the transfer stopped moving
        Incomplete,  // fewer or more bytes arrived than the server announced
        Failed,      // anything else: local file, protocol, TLS
    };
    struct Result {
        Failure failure = Failure::None;
        QString message; // Polish; empty on success
        bool ok() const { return failure == Failure::None; }
    };
    // Called as bytes arrive (total is -1 while unknown); returning false
    // cancels the transfer.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit FtpClient(FtpSettings settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const FtpSettings& settings() const { return settings_; }

    // The names in a folder ("" is the login folder), without "." and "..".
    Result list(const QString& folder, QStringList& names);
    Result size(const QString& file, qint64& bytes);
    // Downloads `file` to `target`: the bytes go to target + ".part", which
    // is renamed into place only when as many bytes arrived as the server
    // announced. On any failure nothing is left at target + ".part" and an
    // earlier `target` is untouched.
    Result download(const QString& file, const QString& target, const Progress& progress = {});

    static QString partName(const QString& target) { return target + QStringLiteral(".part"); }

private:
    Result perform(const QString& what);
    void prepare(const QString& path);

    FtpSettings settings_;
    void* curl_ = nullptr;
};
