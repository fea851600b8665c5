#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// Small blocking HTTP calls for the few outside services the client talks to
// (the public-address echo, the text-message gateway). They wait in a local
// event loop, so the window keeps painting, and give up after `timeoutMs`.
// HTTPS is held to TLS 1.2 or later.
struct HttpResult {
    bool ok = false;
    int status = 0;
    QByteArray body;
    QString error; // the transport's text when !ok; never the request body nor the address's credentials or query
};

HttpResult httpGet(const QUrl& url, int timeoutMs);
HttpResult httpPostForm(const QUrl& url, const QUrlQuery& fields, int timeoutMs);
