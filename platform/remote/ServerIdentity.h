#pragma once
// The server's TLS identity: an RSA key pair and a self-signed certificate, made on
// the first start and kept in a folder ("server.key", readable by the owner only, and
// "server.crt") so that later starts present the same certificate to clients that
// pinned it.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace remote {

struct ServerIdentity {
    QSslCertificate certificate;
    QSslKey privateKey;
};

// Loads the identity kept in `folder`, or makes and stores a new one when the folder
// holds none (or only half of one, left by an interrupted first start). A stored
// identity that cannot be read is an error: replacing it would lock out every client.
bool loadOrCreateServerIdentity(const QString& folder, ServerIdentity* identity, QString* error);

} // namespace remote
