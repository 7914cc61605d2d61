/*
 * Runs the listening side on a ListenerThread, with settings copied from this object at each
 * listen(). listen() replaces any earlier listener and keeps the new one only once it is actually
 * listening.
 */
#include "platform/remote/RemoteServer.h"

#include "platform/remote/ServerListener.h"

#include <QSslSocket>

namespace remote {

RemoteServer::RemoteServer(SessionFactory* factory, const QString& certificateFolder, QObject* parent)
    : QObject(parent), factory_(factory), certificateFolder_(certificateFolder) {}

RemoteServer::~RemoteServer() = default;

bool RemoteServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    QString ignored;
    if (!error)
        error = &ignored;
    // Closing first lets a second listen() move the server to a new address or port.
    close();
    if (!QSslSocket::supportsSsl()) {
        *error = QStringLiteral("TLS is not available on this system.");
        return false;
    }
    // The settings are copied here, so later setter calls do not affect a running listener.
    ServerSettings settings;
    settings.factory = factory_;
    settings.maxFrameSize = maxFrameSize_;
    settings.handshakeTimeoutMs = handshakeTimeoutMs_;
    if (!loadOrCreateServerIdentity(certificateFolder_, &settings.identity, error))
        return false;
    auto listener = std::make_unique<ListenerThread>(settings, address, port);
    if (!listener->startListening(error))
        return false;
    // Set only after success, so a failed listen leaves serverPort() at 0.
    listener_ = std::move(listener);
    return true;
}

quint16 RemoteServer::serverPort() const {
    return listener_ ? listener_->port() : 0;
}

void RemoteServer::close() {
    // Destroying the ListenerThread quits its loop and waits for it to end.
    listener_.reset();
}

} // namespace remote
