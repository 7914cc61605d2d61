/*
 * Connects to the server over TLS, checks its certificate against a pin, logs in, and then runs
 * calls one at a time, each as a request followed by a blocking wait for the reply.
 * connectToServer drops any old connection, then connectAndLogIn does the TLS handshake, the pin
 * check and the Hello/Welcome exchange, all under one deadline. call sends a CallRequest through
 * exchange, which writes one frame and hands over to receive. receive feeds socket bytes into
 * reader_ until a whole frame decodes. The socket, reader_ and loggedIn_ are the state these steps
 * share, and disconnectFromServer resets them.
 */
#include "platform/remote/RemoteClient.h"

#include "platform/remote/CertificatePins.h"
#include "platform/remote/Log.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>
#include <limits>

namespace remote {

namespace {

constexpr int kConnectTimeoutMs = 15000;

// Turns the time left into a value the socket wait functions accept. Anything above the int range
// becomes 2147483647, and anything below 0 becomes 0.
int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

QString timeoutText() {
    return QStringLiteral("The server did not answer in time.");
}

} // namespace

RemoteClient::RemoteClient() = default;

RemoteClient::~RemoteClient() {
    disconnectFromServer();
}

bool RemoteClient::connectToServer(QString* error) {
    QString ignored;
    if (!error)
        error = &ignored;
    // Drops any earlier connection first, so a second connect always starts from a fresh socket.
    disconnectFromServer();
    if (connectAndLogIn(error))
        return true;
    // Clears the half-built socket, so a failed connect leaves isConnected() false.
    disconnectFromServer();
    return false;
}

bool RemoteClient::connectAndLogIn(QString* error) {
    if (!QSslSocket::supportsSsl()) {
        *error = QStringLiteral("TLS is not available on this system.");
        return false;
    }
    socket_ = std::make_unique<QSslSocket>();
    // A new reader for each connection, so no leftover bytes from an earlier connection are taken
    // as the start of a frame.
    reader_ = FrameReader(maxFrameSize_);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The server's certificate is self-signed: its pin decides, not a certificate authority.
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    socket_->setSslConfiguration(tls);

    // The TLS handshake and the login share this one deadline. With the default 10-minute call
    // timeout it is 15000 ms; with setTimeoutMs(5000) it is 5000 ms.
    const QDeadlineTimer deadline(std::min(kConnectTimeoutMs, timeoutMs_));
    socket_->connectToHostEncrypted(host_, port_);
    // Because of QueryPeer, a self-signed certificate does not make this wait fail; only network
    // or handshake errors do.
    if (!socket_->waitForEncrypted(remainingMs(deadline))) {
        *error = QStringLiteral("Cannot connect to the server %1 port %2: %3")
                     .arg(host_)
                     .arg(port_)
                     .arg(socket_->errorString());
        return false;
    }
    // Credentials go out only to a server whose certificate is the one pinned.
    const QString endpoint = host_.toLower() + u':' + QString::number(port_);
    if (!checkCertificatePin(pinFile_, endpoint, socket_->peerCertificate(), error))
        return false;

    Message answer;
    if (!exchange(Hello{kProtocolVersion, credentials_}, &answer, deadline, error))
        return false;
    const auto* welcome = std::get_if<Welcome>(&answer);
    if (!welcome) {
        *error = QStringLiteral("The server answered the login with an unexpected message.");
        return false;
    }
    // A refusal carries the server's reason, which becomes the caller's error text.
    if (!welcome->accepted) {
        *error = welcome->message;
        return false;
    }
    loggedIn_ = true;
    qCInfo(lcRpc) << "logged in to" << endpoint << "as" << credentials_.user;
    return true;
}

bool RemoteClient::isConnected() const {
    return loggedIn_ && socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool RemoteClient::call(const QString& command, QVariantList& values, QString* error) {
    QString ignored;
    if (!error)
        error = &ignored;
    if (!isConnected()) {
        *error = QStringLiteral("Not connected to the server.");
        return false;
    }
    Message answer;
    // The request holds a copy of values, so the caller's list stays as it was unless the call
    // succeeds.
    if (!exchange(CallRequest{command, values}, &answer, QDeadlineTimer(timeoutMs_), error)) {
        if (!isConnected()) // else only the request could not be encoded
            disconnectFromServer();
        return false;
    }
    auto* reply = std::get_if<CallReply>(&answer);
    if (!reply) {
        *error = QStringLiteral("The server answered %1 with an unexpected message.").arg(command);
        disconnectFromServer();
        return false;
    }
    // A refused call leaves the connection up; only transport failures disconnect.
    if (!reply->ok) {
        *error = reply->error;
        return false;
    }
    values = std::move(reply->values);
    return true;
}

void RemoteClient::disconnectFromServer() {
    // Cleared first, so isConnected() is false even when there is no socket to close.
    loggedIn_ = false;
    if (socket_) {
        // abort closes at once and throws away unsent data, which suits both a failed exchange and
        // destruction.
        socket_->abort();
        socket_.reset();
    }
}

bool RemoteClient::exchange(const Message& request, Message* answer, const QDeadlineTimer& deadline,
                            QString* error) {
    QByteArray payload;
    QByteArray frame;
    // Encoding fails before anything is written, so on this path the connection stays usable.
    if (!encodeMessage(request, &payload, error) || !encodeFrame(payload, maxFrameSize_, &frame, error))
        return false;

    socket_->write(frame);
    // A server that refuses the request closes the connection, maybe before taking all
    // of it; its answer says why, so a closed connection goes on to read that answer.
    while ((socket_->bytesToWrite() > 0 || socket_->encryptedBytesToWrite() > 0) &&
           socket_->state() == QAbstractSocket::ConnectedState) {
        if (deadline.hasExpired()) {
            socket_->abort();
            *error = timeoutText();
            return false;
        }
        socket_->waitForBytesWritten(remainingMs(deadline));
    }
    return receive(answer, deadline, error);
}

bool RemoteClient::receive(Message* answer, const QDeadlineTimer& deadline, QString* error) {
    for (;;) {
        // Bytes already buffered are consumed before any wait, so a reply that arrived along with
        // the write completion is not missed.
        reader_.append(socket_->readAll());
        QByteArray payload;
        switch (reader_.next(&payload, error)) {
        case FrameReader::Status::Frame:
            // After a decode failure the position in the byte stream can no longer be trusted, so
            // the connection is cut.
            if (decodeMessage(payload, answer, error))
                return true;
            socket_->abort();
            return false;
        case FrameReader::Status::Error:
            socket_->abort();
            return false;
        case FrameReader::Status::NeedMore:
            break;
        }
        // The frame check comes before this state check, so a final reply sent just before the
        // server closed is still read.
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            qCInfo(lcRpc) << "connection lost:" << socket_->errorString();
            socket_->abort();
            *error = QStringLiteral("Server closed the connection.");
            return false;
        }
        if (deadline.hasExpired()) {
            socket_->abort();
            *error = timeoutText();
            return false;
        }
        socket_->waitForReadyRead(remainingMs(deadline));
    }
}

} // namespace remote
