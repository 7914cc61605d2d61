#pragma once
// Trust on first use for server certificates. The pin file holds one line per server,
// "host:port fingerprint", the fingerprint being the SHA-256 of the certificate in
// lower-case hex. A server seen for the first time is pinned; a server whose
// certificate differs from its pin is refused.

#include <QSslCertificate>
#include <QString>

namespace remote {

QString certificateFingerprint(const QSslCertificate& certificate);

// True when `certificate` matches the pin of `endpoint` ("host:port") or has just
// been pinned for it. False with *error set when it differs from the pin or the pin
// file cannot be read or written.
bool checkCertificatePin(const QString& pinFile, const QString& endpoint, const QSslCertificate& certificate,
                         QString* error);

} // namespace remote
