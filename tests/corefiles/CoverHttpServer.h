#pragma once
// A small HTTP server on loopback that answers every GET with the body that
// `answer` gives for the request path (404 when it gives a null body), and keeps
// the paths asked for.

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class CoverHttpServer : public QObject {
public:
    explicit CoverHttpServer(std::function<QByteArray(const QString& path)> answer);
    QString baseUrl() const;
    QStringList requested;

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    std::function<QByteArray(const QString&)> m_answer;
};
