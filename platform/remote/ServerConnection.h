#pragma once
// One client connection on the server, in a thread of its own: TLS, the handshake
// that logs the client in through the SessionFactory, then one reply per call.
// Everything here is created, used and destroyed in the connection's thread.

#include "platform/remote/Frame.h"
#include "platform/remote/Message.h"
#include "platform/remote/ServerIdentity.h"
#include "platform/remote/Session.h"

#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <memory>

namespace remote {

struct ServerSettings {
    SessionFactory* factory = nullptr;
    ServerIdentity identity;
    quint32 maxFrameSize = kDefaultMaxFrameSize;
    int handshakeTimeoutMs = 30000;
};

class ServerConnection : public QObject {
public:
    ServerConnection(const ServerSettings& settings, qintptr descriptor);
    ~ServerConnection() override;

    // Takes over the socket and starts TLS; false when the descriptor is unusable.
    // The connection then runs on the thread's event loop and quits it when it ends.
    bool start();

private:
    void readFrames();
    void handle(const Message& message);
    void login(const Hello& hello);
    void answer(const CallRequest& call);
    bool send(const Message& message, QString* error);
    // Answers `reason` to the client, then closes the connection.
    void refuse(const QString& reason);
    void abortConnection(const QString& why);
    void finish();

    const ServerSettings settings_;
    const qintptr descriptor_;
    QSslSocket socket_;
    FrameReader reader_;
    QTimer deadline_; // limits the handshake and the goodbye after a refusal
    std::unique_ptr<Session> session_;
    QString peer_;
    bool closing_ = false;
};

class ConnectionThread : public QThread {
public:
    ConnectionThread(const ServerSettings& settings, qintptr descriptor)
        : settings_(settings), descriptor_(descriptor) {}

protected:
    void run() override;

private:
    const ServerSettings settings_;
    const qintptr descriptor_;
};

} // namespace remote
