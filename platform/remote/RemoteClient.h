#pragma once
// The client end of the remote-method transport. Blocking: every function returns
// when the server has answered or a time limit has passed, so the caller needs no
// event loop. Use one client from one thread at a time.

#include "platform/remote/Frame.h"
#include "platform/remote/Message.h"
#include "platform/remote/Session.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVariantList>
#include <memory>

class QSslSocket;

namespace remote {

class RemoteClient {
public:
    RemoteClient();
    ~RemoteClient();
    RemoteClient(const RemoteClient&) = delete;
    RemoteClient& operator=(const RemoteClient&) = delete;

    void setHost(const QString& host) { host_ = host; }
    void setPort(quint16 port) { port_ = port; }
    void setCredentials(const Credentials& credentials) { credentials_ = credentials; }
    // The file of pinned server certificates ("host:port fingerprint" lines).
    void setPinFile(const QString& path) { pinFile_ = path; }
    // Longest wait for a call's answer; connecting waits at most 15 s and never longer.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void setMaxFrameSize(quint32 bytes) { maxFrameSize_ = bytes; }

    // Connects, checks the server's certificate against its pin and logs in. A refused
    // login fails with the server's message.
    bool connectToServer(QString* error);
    bool isConnected() const;
    // `values` in: the parameters; out: the parameters after the call with var values
    // written back, the answer appended. On failure `values` is left as it was. A lost
    // connection or a missed time limit fails the call and leaves the client disconnected.
    bool call(const QString& command, QVariantList& values, QString* error);
    void disconnectFromServer();

private:
    bool connectAndLogIn(QString* error);
    // Sends one message and waits for the server's. A failure here leaves the
    // connection in an unknown state: the caller drops it.
    bool exchange(const Message& request, Message* answer, const QDeadlineTimer& deadline, QString* error);
    bool receive(Message* answer, const QDeadlineTimer& deadline, QString* error);

    QString host_ = QStringLiteral("localhost");
    quint16 port_ = 1230;
    Credentials credentials_;
    QString pinFile_;
    int timeoutMs_ = 10 * 60 * 1000;
    quint32 maxFrameSize_ = kDefaultMaxFrameSize;
    std::unique_ptr<QSslSocket> socket_;
    FrameReader reader_;
    bool loggedIn_ = false;
};

} // namespace remote
