/*
 * Sends blocking HTTP(S) requests to the portal and turns every outcome into either an empty
 * string or a Polish reason. PortalSettings builds absolute URLs from a base address read from the
 * settings, and request() sets manual redirects and the transfer timeout on each request. wait()
 * runs a local event loop until the reply finishes, restarting a stall timer whenever bytes move,
 * and lets a callback take the body as it arrives. download, fetch and uploadFile each check the
 * base with invalidBase first, then create their own QNetworkAccessManager and leave it to
 * replyProblem to classify the finished reply.
 */
#include "core/net/portal_client.h"

#include "core/data/settings.h"

#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

PortalSettings PortalSettings::fromSettings()
{
    PortalSettings s;
    QString address = Settings::text(QStringLiteral("portal/adres")).trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    s.base = QUrl(address);
    // The setting is in seconds, with 30 when it is missing, so the default gives 30000 ms.
    s.timeoutMs = Settings::number(QStringLiteral("portal/limit"), 30) * 1000;
    return s;
}

QUrl PortalSettings::url(const QString& path) const
{
    // base is a public field that can be set without fromSettings, so trailing slashes are trimmed
    // again here.
    QString root = base.toString();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QUrl(root + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}

QString PortalSettings::shownBase() const
{
    // RemoveUserInfo drops any "user:password@" from the address, so messages built from this
    // never carry credentials.
    return base.toString(QUrl::RemoveUserInfo);
}

namespace {
// Why a request failed, in Polish; empty for a complete 2xx answer.
QString replyProblem(QNetworkReply* reply, bool timedOut, const PortalSettings& settings)
{
    // A stall abort and an abort from elsewhere both end with OperationCanceledError, so both are
    // reported as no answer within the limit.
    if (timedOut || reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("portal %1 nie odpowiedział w ciągu %2 s").arg(settings.shownBase()).arg(settings.timeoutMs / 1000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both checks are needed: a 2xx status with a transport error, for example a body cut short,
    // is still a failure.
    if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError)
        return {};
    // Redirects are not followed (see request()), so a 3xx stays the final answer and is reported
    // instead of being fetched.
    if (status >= 300 && status < 400)
        return QStringLiteral("portal odpowiedział przekierowaniem (status %1): wymaga logowania lub zmienił adres").arg(status);
    // Status 0 means no HTTP answer arrived at all, which falls through to the connection message
    // below.
    if (status != 0)
        return QStringLiteral("portal odpowiedział statusem %1").arg(status);
    // No HTTP answer at all: the reason Qt gives (connection refused, host
    // not found, TLS) names the host only, never a login or password.
    return QStringLiteral("brak połączenia z portalem %1 (%2)").arg(settings.shownBase(), reply->errorString());
}

QNetworkRequest request(const PortalSettings& settings, const QString& path)
{
    QNetworkRequest r(settings.url(path));
    // With manual redirects a 3xx reply finishes as it is; replyProblem then refuses it instead of
    // silently loading a login page.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The transfer timeout is Qt's own stall limit, set alongside the stall timer in wait() to the
    // same value.
    r.setTransferTimeout(settings.timeoutMs);
    return r;
}

// Runs until `reply` finishes or moves no byte for the timeout. `onData`
// sees the body as it arrives; returning false aborts.
QString wait(QNetworkReply* reply, const PortalSettings& settings, const std::function<bool(QNetworkReply*)>& onData = {})
{
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    bool timedOut = false;
    bool aborted = false;
    // Aborting makes the reply emit finished, which quits the loop; timedOut lets replyProblem
    // tell this abort apart from the others.
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Every upload progress or arriving chunk restarts the single-shot timer, so only a stall of
    // timeoutMs ends the request, not its total length.
    auto moved = [&] { stall.start(settings.timeoutMs); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        moved();
        // aborted stops further callbacks after a failed write, because readyRead may still fire
        // while the abort is under way.
        if (onData && !aborted && !onData(reply)) {
            aborted = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer is armed before the loop so that a server that never sends a byte is also cut off.
    moved();
    // A reply that has already finished would never emit finished again, and the loop would then
    // run forever.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stall.stop();
    // Checked before replyProblem, because this abort also gives OperationCanceledError and would
    // otherwise be reported as a timeout.
    if (aborted)
        return QStringLiteral("nie można zapisać pobieranego pliku");
    QString problem = replyProblem(reply, timedOut, settings);
    // One last callback takes any bytes still buffered when finished arrived, and a failed write
    // there still fails the call.
    if (problem.isEmpty() && onData && !onData(reply))
        problem = QStringLiteral("nie można zapisać pobieranego pliku");
    return problem;
}

QString invalidBase(const PortalSettings& settings)
{
    // An empty or unset address gives an invalid URL or an empty host, so this rejects it before
    // any connection is tried.
    if (!settings.base.isValid() || settings.base.host().isEmpty()
        || (settings.base.scheme() != QLatin1String("http") && settings.base.scheme() != QLatin1String("https")))
        return QStringLiteral("nie ustawiono adresu portalu (solvarenta.ini, [portal] adres)");
    return {};
}
}

PortalClient::PortalClient(PortalSettings settings) : settings_(std::move(settings)) {}

QString PortalClient::download(const QString& path, const QString& targetFile)
{
    if (QString problem = invalidBase(settings_); !problem.isEmpty())
        return problem;
    // The body goes to a side file so that a partial or failed download never takes the target's
    // name.
    const QString part = targetFile + QStringLiteral(".part");
    QFile file(part);
    // Truncate discards leftovers of an earlier interrupted download at the same .part name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("nie można zapisać pliku %1").arg(part);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request(settings_, path));
    // Only a 2xx body is written: an error page never becomes the document.
    QString problem = wait(reply, settings_, [&](QNetworkReply* r) {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A non-2xx body is read and thrown away so it is never written, and true is returned so
        // that replyProblem, not a write failure, names the status.
        if (status < 200 || status >= 300) {
            r->readAll();
            return true;
        }
        const QByteArray bytes = r->readAll();
        return file.write(bytes) == bytes.size();
    });
    reply->deleteLater();
    if (problem.isEmpty() && !file.flush())
        problem = QStringLiteral("nie można zapisać pliku %1").arg(part);
    file.close();
    if (problem.isEmpty()) {
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        QFile::remove(targetFile);
        if (!QFile::rename(part, targetFile))
            problem = QStringLiteral("nie można zapisać pliku %1").arg(targetFile);
    }
    // Any failure, whether network, flush or rename, leaves no .part file behind.
    if (!problem.isEmpty())
        QFile::remove(part);
    return problem;
}

QString PortalClient::fetch(const QString& path, QByteArray& body)
{
    body.clear();
    if (QString problem = invalidBase(settings_); !problem.isEmpty())
        return problem;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request(settings_, path));
    const QString problem = wait(reply, settings_, [&](QNetworkReply* r) {
        // The body is collected from every chunk, error bodies included; the clearing below
        // discards those.
        body += r->readAll();
        return true;
    });
    reply->deleteLater();
    // A failed call always hands back an empty body, never a partial one or an error page.
    if (!problem.isEmpty())
        body.clear();
    return problem;
}

QString PortalClient::uploadFile(const QString& path, const QString& filePart, const QString& fileName, const QByteArray& data,
                                 const QList<QPair<QString, QString>>& fields)
{
    if (QString problem = invalidBase(settings_); !problem.isEmpty())
        return problem;
    // Quotes, CR and LF are removed so that a name cannot close the quoted header value or start a
    // new header line.
    auto quoted = [](const QString& text) {
        QString t = text;
        t.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return t;
    };
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart p;
        p.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(quoted(name)));
        p.setBody(value.toUtf8());
        multi->append(p);
    }
    QHttpPart file;
    // The file part is always sent as application/pdf, whatever the bytes are.
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/pdf"));
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(quoted(filePart), quoted(fileName)));
    file.setBody(data);
    multi->append(file);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(request(settings_, path), multi);
    // Parenting the multipart to the reply keeps it alive for the whole upload and deletes it
    // along with the reply.
    multi->setParent(reply);
    // The server's answer is drained and ignored; only the status decides the result, and upload
    // progress keeps the stall timer running.
    const QString problem = wait(reply, settings_, [](QNetworkReply* r) {
        r->readAll();
        return true;
    });
    reply->deleteLater();
    return problem;
}
