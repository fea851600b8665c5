/*
 * Talks to one FTP server through a single libcurl easy handle that the constructor creates. Each
 * public call first runs prepare(), which resets the handle and sets the URL, TLS and timeouts; it
 * then adds its own options and runs perform(), which maps the libcurl code to a Failure with a
 * Polish message. Because the reset clears everything, per-call options must be set after
 * prepare(). download() calls size() first to learn the announced length, streams the bytes into a
 * ".part" file, checks the count, syncs the file to disk and renames it over the target.
 */
#include "core/net/ftp_client.h"

#include "core/data/settings.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

namespace {
CURL* handle(void* p)
{
    return static_cast<CURL*>(p);
}

// Default write callback, set by prepare(): it throws the body away and reports every byte as
// taken.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Appends each chunk of a listing to the QByteArray passed as WRITEDATA.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// written counts the bytes stored on disk; total is what size() announced; progress points at the
// caller's callback, which may be empty.
struct Sink {
    QFile* file;
    qint64 written = 0;
    qint64 total = -1;
    const FtpClient::Progress* progress;
};

// A short write returns 0, which makes libcurl abort the transfer with a write error that
// perform() reports as Failed.
size_t writeToFile(char* data, size_t size, size_t count, void* p)
{
    auto* sink = static_cast<Sink*>(p);
    const qint64 n = qint64(size * count);
    if (sink->file->write(data, n) != n)
        return 0;
    sink->written += n;
    return size_t(n);
}

// libcurl's own counters are ignored: the bytes on disk are reported against size()'s total. A
// non-zero return aborts the transfer, which perform() maps to Cancelled, and an empty callback
// never cancels.
int reportProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(p);
    return (*sink->progress && !(*sink->progress)(sink->written, sink->total)) ? 1 : 0;
}

// The login folder has an empty path, so it is shown as "/".
QString displayPath(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("/") : path;
}
}

FtpClient::FtpClient(FtpSettings settings) : settings_(std::move(settings))
{
    // curl_global_init runs once per process; when it fails, curl_ stays null and list() and
    // size() return Failed.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (initialised)
        curl_ = curl_easy_init();
}

FtpClient::~FtpClient()
{
    if (curl_)
        curl_easy_cleanup(handle(curl_));
}

void FtpClient::prepare(const QString& path)
{
    CURL* c = handle(curl_);
    // A reset keeps the open connection, so the next call needs no new login.
    curl_easy_reset(c);
    // An IPv6 literal needs brackets in the URL: "::1" becomes "[::1]", and the encoding keeps
    // "[", "]" and ":" as they are.
    QString host = settings_.host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray url = "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(settings_.port) + '/';
    // Each segment is percent-encoded on its own and empty segments are dropped, while a trailing
    // slash marks a folder: "a b//c/" gives ".../a%20b/c/".
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < segments.size(); ++i) {
        url += QUrl::toPercentEncoding(segments[i]);
        if (i + 1 < segments.size() || path.endsWith(QLatin1Char('/')))
            url += '/';
    }
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so the temporary UTF-8 buffers can go once each call returns.
    curl_easy_setopt(c, CURLOPT_USERNAME, settings_.login.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.toUtf8().constData());
    // Encrypted whenever the server can; a server that offers TLS must then
    // prove who it is. The plain fallback is why downloads that matter carry
    // their own signature.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(settings_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(settings_.caFile).constData());
    // Passive mode uses EPSV; in active mode "-" lets libcurl choose the local address for the
    // data port.
    if (settings_.passive)
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    else
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The connect phase covers the greeting and the login: a server that
    // accepts the connection and says nothing is given up as one that is down.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings_.connectTimeoutSeconds));
    // This limits each wait for a reply to a command; the next two lines give up a data transfer
    // that moves nothing for stallSeconds.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings_.stallSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(settings_.stallSeconds));
    // After the reset, libcurl would write the body to stdout, so calls that want the bytes set
    // their own callback instead.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
}

// `what` names the folder or file in the Polish messages.
FtpClient::Result FtpClient::perform(const QString& what)
{
    CURL* c = handle(curl_);
    char errorText[CURL_ERROR_SIZE] = {};
    // The error buffer is a local, so it is detached again right after the transfer.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK)
        return {};
    const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    const QString server = settings_.host + QLatin1Char(':') + QString::number(settings_.port);
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return {Failure::Cancelled, QStringLiteral("Przerwano pobieranie pliku %1.").arg(what)};
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return {Failure::NotFound, QStringLiteral("Na serwerze FTP %1 nie ma %2.").arg(server, what)};
    case CURLE_PARTIAL_FILE:
        return {Failure::Incomplete, QStringLiteral("Plik %1 z serwera FTP %2 nadszedł niepełny.").arg(what, server)};
    // A non-zero pretransfer time means the login and commands finished, so the timeout hit during
    // the data and is Stalled; a timeout before that is treated as Unreachable.
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t started = 0;
        curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &started);
        if (started > 0)
            return {Failure::Stalled, QStringLiteral("Serwer FTP %1 przestał przesyłać %2 (brak danych przez %3 s).")
                                          .arg(server, what).arg(settings_.stallSeconds)};
        [[fallthrough]];
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return {Failure::Unreachable, QStringLiteral("Nie można połączyć się z serwerem FTP %1: %2").arg(server, detail)};
    case CURLE_USE_SSL_FAILED:
        return {Failure::Failed, QStringLiteral("Serwer FTP %1 nie oferuje szyfrowania TLS, a ustawienia go wymagają.").arg(server)};
    case CURLE_LOGIN_DENIED:
        return {Failure::Failed, QStringLiteral("Serwer FTP %1 nie przyjął logowania użytkownika %2.").arg(server, settings_.login)};
    default:
        return {Failure::Failed, QStringLiteral("Błąd FTP (%1, %2): %3").arg(server, what, detail)};
    }
}

FtpClient::Result FtpClient::list(const QString& folder, QStringList& names)
{
    // names is cleared first, so it is empty after any failure.
    names.clear();
    if (!curl_)
        return {Failure::Failed, QStringLiteral("Nie można uruchomić biblioteki FTP (libcurl).")};
    // The trailing slash makes the URL a folder, and DIRLISTONLY asks for names only.
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    prepare(path);
    QByteArray text;
    curl_easy_setopt(handle(curl_), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(handle(curl_), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle(curl_), CURLOPT_WRITEDATA, &text);
    Result r = perform(displayPath(folder));
    if (!r.ok())
        return r;
    // trimmed() also drops the "\r" of CRLF lines, and cutting at the last "/" turns "dir/a.zip"
    // into "a.zip".
    for (const QByteArray& line : text.split('\n')) {
        QString name = QString::fromUtf8(line.trimmed());
        // Some servers answer NLST with paths rather than names.
        name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    return r;
}

FtpClient::Result FtpClient::size(const QString& file, qint64& bytes)
{
    // bytes stays -1 on every failure.
    bytes = -1;
    if (!curl_)
        return {Failure::Failed, QStringLiteral("Nie można uruchomić biblioteki FTP (libcurl).")};
    prepare(file);
    // NOBODY fetches no data; libcurl asks for the size, and the length is -1 when the server
    // gives none.
    curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
    Result r = perform(file);
    if (!r.ok())
        return r;
    curl_off_t length = -1;
    curl_easy_getinfo(handle(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0)
        return {Failure::Failed, QStringLiteral("Serwer FTP %1:%2 nie podał rozmiaru pliku %3.")
                                     .arg(settings_.host).arg(settings_.port).arg(file)};
    bytes = length;
    return r;
}

FtpClient::Result FtpClient::download(const QString& file, const QString& target, const Progress& progress)
{
    // A file whose size cannot be learned fails here, before any local file is opened or
    // truncated.
    qint64 total = -1;
    Result r = size(file, total);
    if (!r.ok())
        return r;
    const QString part = partName(target);
    // Truncate discards any leftover ".part" from an earlier attempt.
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {Failure::Failed, QStringLiteral("Nie można zapisać pliku %1: %2").arg(part, out.errorString())};
    Sink sink{&out, 0, total, &progress};
    // prepare() resets the handle, which also clears the NOBODY that size() set.
    prepare(file);
    CURL* c = handle(curl_);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    r = perform(file);
    // A server that announced 1000 bytes but sent 900, yet ended the transfer without error, still
    // gives Incomplete.
    if (r.ok() && sink.written != total)
        r = {Failure::Incomplete, QStringLiteral("Z pliku %1 nadeszło %2 z %3 bajtów zapowiedzianych przez serwer.")
                                      .arg(file).arg(sink.written).arg(total)};
    // The flush and fsync put the bytes on disk before the rename can let the ".part" file replace
    // the target.
    if (r.ok() && (!out.flush() || ::fsync(out.handle()) != 0))
        r = {Failure::Failed, QStringLiteral("Nie można zapisać pliku %1: %2").arg(part, out.errorString())};
    out.close();
    // On POSIX, rename replaces an existing target in one step, so target holds either the old
    // file or the complete new one.
    if (r.ok() && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        r = {Failure::Failed, QStringLiteral("Nie można zapisać pliku %1.").arg(target)};
    // Every failure path, including a cancel, removes the partial file.
    if (!r.ok())
        QFile::remove(part);
    return r;
}

// A relative CA path is resolved here, against the program folder. passive, connectTimeoutSeconds
// and stallSeconds are not read and keep their defaults.
FtpSettings FtpSettings::fromSettings(const QString& prefix)
{
    FtpSettings s;
    s.host = Settings::text(prefix + QStringLiteral("serwer"));
    s.port = Settings::number(prefix + QStringLiteral("port"), 21);
    s.login = Settings::text(prefix + QStringLiteral("login"), QStringLiteral("anonymous"));
    s.password = Settings::text(prefix + QStringLiteral("haslo"));
    s.caFile = Settings::text(prefix + QStringLiteral("ca"));
    if (!s.caFile.isEmpty() && QDir::isRelativePath(s.caFile))
        s.caFile = programFolder() + s.caFile;
    // Any non-zero "tls" value makes TLS required; 0 or a missing key allows the plain fallback.
    s.requireTls = Settings::number(prefix + QStringLiteral("tls"), 0) != 0;
    return s;
}
