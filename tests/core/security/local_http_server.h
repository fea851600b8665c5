/*
 * Serves HTTP requests on the loopback interface so tests can check what a client sends and
 * control what it gets back. The constructor listens on a port the system picks. For each accepted
 * socket it grows a heap buffer on every readyRead until the blank line after the headers and the
 * whole Content-Length body are present. Only then is a Request parsed and appended to the public
 * requests list, the fixed reply written and the socket closed. Sockets are deleted once they
 * disconnect, and tests read requests after the client call has returned.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

// A one-purpose HTTP peer on 127.0.0.1 with a free port, standing in for the
// text-message gateway and the address echo. It records each request and
// answers with a fixed body. It runs in the test's thread: the client's
// blocking call waits in an event loop, which serves this server too.
class LocalHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
        // QUrlQuery does not turn '+' into a space as form encoding does, so that is done here
        // first; an encoded plus such as %2B stays intact and decodes back to '+'.
        QUrlQuery form() const { return QUrlQuery(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' '))); }
    };

    explicit LocalHttpServer(QByteArray answer = "OK", int status = 200) : answer_(std::move(answer)), status_(status)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // Nothing is parsed until the header block is complete; a partial read just
                    // returns and waits for the next readyRead with the bytes kept in the buffer.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    Request r;
                    // Lines were split on '\n' only, so trimming removes the trailing '\r' before
                    // the request line is split into method and path.
                    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                    r.method = first.value(0);
                    r.path = first.value(1);
                    qsizetype length = 0;
                    for (const QByteArray& line : lines) {
                        const QByteArray lower = line.toLower();
                        if (lower.startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                        if (lower.startsWith("content-type:"))
                            r.contentType = line.mid(13).trimmed();
                    }
                    // Waits for the whole body: with headers ending at 100 and a length of 20, 100
                    // + 4 + 20 = 124 bytes must have arrived.
                    if (buffer->size() < end + 4 + length)
                        return;
                    r.body = buffer->mid(end + 4, length);
                    requests << r;
                    const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Type: text/plain\r\n"
                        "Content-Length: " + QByteArray::number(answer_.size()) + "\r\nConnection: close\r\n\r\n" + answer_;
                    socket->write(reply);
                    socket->disconnectFromHost();
                    delete buffer;
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // A port nobody listens on.
    static QString closedUrl()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        // The port was free a moment ago and is closed again, so a connection to it is refused.
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1/").arg(port);
    }

    QList<Request> requests;

private:
    QTcpServer server_;
    QByteArray answer_;
    int status_;
};
