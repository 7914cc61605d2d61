/*
 * Serves canned HTTP responses to tests over loopback. The constructor listens on a port and wires
 * each accepted socket to serve on every readyRead. serve waits for a complete header block,
 * records the path, writes the answer and closes the socket.
 */
#include "tests/corefiles/CoverHttpServer.h"

#include <QTcpSocket>

CoverHttpServer::CoverHttpServer(std::function<QByteArray(const QString&)> answer)
    : m_answer(std::move(answer)) {
    // Port 0 lets the system pick a free port, which baseUrl reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString CoverHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort());
}

void CoverHttpServer::serve(QTcpSocket* socket) {
    // Peeking instead of reading lets a request that arrives in pieces build up until the blank
    // line ending its headers is present.
    const QByteArray request = socket->peek(socket->bytesAvailable());
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    requested << path;
    const QByteArray body = m_answer(path);
    const QByteArray status = body.isNull() ? "404 Not Found" : "200 OK";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
