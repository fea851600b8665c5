#include "core/security/http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace {
QNetworkRequest makeRequest(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        request.setSslConfiguration(tls);
    }
    return request;
}

// Qt's error texts quote the whole address; its user, password and query
// (where a gateway may carry its key) stay out of what is shown and logged.
QString withoutSecrets(QString text, const QUrl& url)
{
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        text.replace(form, shown);
    if (!url.password().isEmpty())
        text.replace(url.password(), QStringLiteral("***"));
    return text;
}

HttpResult wait(QNetworkReply* reply, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers a silent peer; this one also covers a slow
    // name lookup or a peer that trickles bytes.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError) {
        result.ok = true;
        result.body = reply->readAll();
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        result.error = QStringLiteral("przekroczono czas oczekiwania na odpowiedź serwera");
    } else {
        result.error = withoutSecrets(withoutSecrets(reply->errorString(), reply->url()), reply->request().url());
    }
    reply->deleteLater();
    return result;
}

HttpResult invalidUrl(const QUrl& url)
{
    HttpResult r;
    r.error = QStringLiteral("nieprawidłowy adres usługi: %1").arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    return r;
}
}

HttpResult httpGet(const QUrl& url, int timeoutMs)
{
    if (!url.isValid() || url.host().isEmpty())
        return invalidUrl(url);
    QNetworkAccessManager manager;
    return wait(manager.get(makeRequest(url, timeoutMs)), timeoutMs);
}

HttpResult httpPostForm(const QUrl& url, const QUrlQuery& fields, int timeoutMs)
{
    if (!url.isValid() || url.host().isEmpty())
        return invalidUrl(url);
    QNetworkAccessManager manager;
    QNetworkRequest request = makeRequest(url, timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Percent-encode every byte outside the unreserved set: a "+" or "&" in a
    // password must reach the peer as itself.
    QByteArray body;
    for (const auto& [key, value] : fields.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return wait(manager.post(request, body), timeoutMs);
}
