#pragma once
// The server-side contract of the remote-method transport: one Session per client
// connection, made by a SessionFactory once the client's credentials are accepted.
// Both live in the connection's own thread.

#include <QString>
#include <QVariantList>
#include <memory>

namespace remote {

// Authentication parameters sent in the handshake.
struct Credentials {
    QString user;     // DSAuthenticationUser: station letter + user id
    QString password; // DSAuthenticationPassword
    QString uniqueId; // UniqueId
};

class Session {
public:
    virtual ~Session() = default;
    // Runs one call. `values` holds the positional parameters as sent (QString, int,
    // qlonglong, bool, QByteArray for streams, or a null QVariant); the session writes
    // var parameters back in place and appends the answer, if any. Returns false with
    // *error set when the call fails; the client then raises that message.
    virtual bool call(const QString& command, QVariantList& values, QString* error) = 0;
};

class SessionFactory {
public:
    virtual ~SessionFactory() = default;
    // Returns the session for an accepted login, or null with *error set.
    virtual std::unique_ptr<Session> login(const Credentials& credentials, const QString& peerAddress,
                                           QString* error) = 0;
};

} // namespace remote
