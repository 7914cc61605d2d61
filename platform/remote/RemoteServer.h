#pragma once
// The server end of the remote-method transport: TLS over TCP, a thread per client.
// Each client logs in through the SessionFactory and then has its calls run by its own
// Session in that thread, so a slow call of one client never holds up another.

#include "platform/remote/Frame.h"
#include "platform/remote/Session.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

namespace remote {

class ListenerThread;

class RemoteServer : public QObject {
    Q_OBJECT
public:
    // `factory` is shared by the connection threads and must outlive the server.
    // `certificateFolder` keeps the server's key pair and certificate.
    RemoteServer(SessionFactory* factory, const QString& certificateFolder, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Take effect at the next listen().
    void setMaxFrameSize(quint32 bytes) { maxFrameSize_ = bytes; }
    void setHandshakeTimeoutMs(int ms) { handshakeTimeoutMs_ = ms; }

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 serverPort() const;
    // Stops listening and ends every connection, waiting for calls in progress.
    void close();

private:
    SessionFactory* factory_;
    QString certificateFolder_;
    quint32 maxFrameSize_ = kDefaultMaxFrameSize;
    int handshakeTimeoutMs_ = 30000;
    std::unique_ptr<ListenerThread> listener_;
};

} // namespace remote
