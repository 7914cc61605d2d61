/*
 * Serves one client on its connection thread. ConnectionThread::run builds a ServerConnection on
 * its stack, start() hands it the socket and begins TLS, and the thread's event loop then drives
 * everything. readFrames splits the incoming bytes into frames, and handle sends each message to
 * login, answer or refuse according to its type and whether session_ exists. refuse sends a final
 * answer and closes; finish quits the loop, so run returns and the connection is destroyed.
 * deadline_ limits the TLS handshake plus login, and later the goodbye after a refusal.
 */
#include "platform/remote/ServerConnection.h"

#include "platform/remote/Log.h"

#include <QSslConfiguration>
#include <unistd.h>

namespace remote {

ServerConnection::ServerConnection(const ServerSettings& settings, qintptr descriptor)
    : settings_(settings), descriptor_(descriptor), reader_(settings.maxFrameSize) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { abortConnection(QStringLiteral("took too long")); });
    connect(&socket_, &QSslSocket::readyRead, this, &ServerConnection::readFrames);
    connect(&socket_, &QSslSocket::disconnected, this, &ServerConnection::finish);
    connect(&socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A client closing its end is a normal ending, not an error worth an abort.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            qCInfo(lcRpc) << peer_ << "disconnected";
            finish();
        } else {
            abortConnection(socket_.errorString());
        }
    });
}

ServerConnection::~ServerConnection() {
    // Whatever the socket signals while it goes must not reach this half-destroyed object.
    socket_.disconnect(this);
    socket_.abort();
}

bool ServerConnection::start() {
    if (!socket_.setSocketDescriptor(descriptor_)) {
        qCWarning(lcRpc) << "cannot take over a connection:" << socket_.errorString();
        ::close(static_cast<int>(descriptor_));
        return false;
    }
    peer_ = socket_.peerAddress().toString();
    qCInfo(lcRpc) << "connection from" << peer_;

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(settings_.identity.certificate);
    tls.setPrivateKey(settings_.identity.privateKey);
    // Clients are not asked for certificates; they prove who they are with the credentials in
    // Hello.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    socket_.setSslConfiguration(tls);
    // Started before encryption, so the limit covers both the TLS handshake and the wait for
    // Hello.
    deadline_.start(settings_.handshakeTimeoutMs);
    socket_.startServerEncryption();
    return true;
}

void ServerConnection::readFrames() {
    // Bytes are read even while closing, which drains them; after a refusal anything further from
    // the client is dropped.
    const QByteArray bytes = socket_.readAll();
    if (closing_)
        return;
    reader_.append(bytes);
    // One readyRead can bring several frames, so the loop runs until only a partial frame is left.
    for (;;) {
        QByteArray payload;
        QString error;
        const FrameReader::Status status = reader_.next(&payload, &error);
        if (status == FrameReader::Status::NeedMore)
            return;
        Message message;
        // For a reader error, `error` already holds the reader's reason, and refuse sends it to
        // the client.
        if (status == FrameReader::Status::Error || !decodeMessage(payload, &message, &error)) {
            refuse(error);
            return;
        }
        handle(message);
        if (closing_)
            return;
    }
}

void ServerConnection::handle(const Message& message) {
    if (const auto* hello = std::get_if<Hello>(&message)) {
        if (session_)
            refuse(QStringLiteral("The client is already logged in."));
        else
            login(*hello);
    } else if (const auto* call = std::get_if<CallRequest>(&message)) {
        if (session_)
            answer(*call);
        else
            refuse(QStringLiteral("The client must log in first."));
    } else {
        refuse(QStringLiteral("Unexpected message from the client."));
    }
}

void ServerConnection::login(const Hello& hello) {
    // A client speaking version 2 to a version-1 server gets both numbers in its refusal.
    if (hello.protocolVersion != kProtocolVersion) {
        refuse(QStringLiteral("The client speaks protocol version %1; the server speaks version %2.")
                   .arg(hello.protocolVersion)
                   .arg(kProtocolVersion));
        return;
    }
    QString error;
    session_ = settings_.factory->login(hello.credentials, peer_, &error);
    if (!session_) {
        refuse(error.isEmpty() ? QStringLiteral("Login refused.") : error);
        return;
    }
    deadline_.stop(); // a logged-in client may stay idle as long as it likes
    qCInfo(lcRpc) << peer_ << "logged in as" << hello.credentials.user;
    send(Welcome{true, {}}, &error);
}

void ServerConnection::answer(const CallRequest& call) {
    CallReply reply;
    // The session works on a copy. It writes var values back into it and appends the answer.
    reply.values = call.values;
    reply.ok = session_->call(call.command, reply.values, &reply.error);
    if (!reply.ok) {
        if (reply.error.isEmpty())
            reply.error = QStringLiteral("The server could not run %1.").arg(call.command);
        // A failed reply carries no values, only the error.
        reply.values.clear();
    }
    qCDebug(lcRpc) << peer_ << call.command << (reply.ok ? QStringLiteral("ok") : reply.error);

    QString error;
    if (!send(reply, &error)) // an answer that cannot travel is reported in its place
        send(CallReply{false, error, {}}, &error);
}

bool ServerConnection::send(const Message& message, QString* error) {
    QByteArray payload;
    QByteArray frame;
    if (!encodeMessage(message, &payload, error) ||
        !encodeFrame(payload, settings_.maxFrameSize, &frame, error))
        return false;
    socket_.write(frame);
    return true;
}

void ServerConnection::refuse(const QString& reason) {
    qCInfo(lcRpc) << peer_ << "refused:" << reason;
    QString error;
    // Before login the refusal takes the form of a failed Welcome, which the client reads as a
    // refused login. After login it is a failed CallReply.
    send(session_ ? Message(CallReply{false, reason, {}}) : Message(Welcome{false, reason}), &error);
    closing_ = true;
    deadline_.start(settings_.handshakeTimeoutMs); // a peer that never takes the answer is cut off
    // This lets queued bytes go out before the socket closes; the disconnected signal then calls
    // finish.
    socket_.disconnectFromHost();
}

void ServerConnection::abortConnection(const QString& why) {
    // Logs only while a connection still exists, so an abort after the peer has gone stays quiet.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        qCInfo(lcRpc) << peer_ << "connection dropped:" << why;
    socket_.abort();
    finish();
}

void ServerConnection::finish() {
    closing_ = true;
    deadline_.stop();
    // Makes exec() in ConnectionThread::run return, which destroys this object in its own thread.
    QThread::currentThread()->quit();
}

void ConnectionThread::run() {
    // Built inside run so that its socket and timer belong to this thread. If start fails, run
    // returns at once and the thread finishes.
    ServerConnection connection(settings_, descriptor_);
    if (connection.start())
        exec();
}

} // namespace remote
