/*
 * Checks a server certificate against the pin file. The file is read whole and searched for the
 * endpoint's line. When no line matches, a new pin is appended and the file is rewritten through
 * QSaveFile. A line counts only when it has exactly two fields after its whitespace is collapsed,
 * and the first line naming the endpoint decides the result.
 */
#include "platform/remote/CertificatePins.h"

#include "platform/remote/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace remote {

QString certificateFingerprint(const QSslCertificate& certificate) {
    // Lower-case hex of the certificate's SHA-256, the form written to the pin file.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

bool checkCertificatePin(const QString& pinFile, const QString& endpoint, const QSslCertificate& certificate,
                         QString* error) {
    if (pinFile.isEmpty()) {
        *error = QStringLiteral("No file is set for the servers' certificate fingerprints.");
        return false;
    }
    const QString fingerprint = certificateFingerprint(certificate);

    QByteArray content;
    QFile file(pinFile);
    // A missing file is not an error: the content stays empty and the endpoint is pinned as seen
    // for the first time.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1: %2")
                         .arg(QDir::toNativeSeparators(pinFile), file.errorString());
            return false;
        }
        content = file.readAll();
        file.close();
    }
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 2 || QString::fromUtf8(fields.at(0)) != endpoint)
            continue;
        // The comparison ignores case, so a pin written in upper-case hex still matches.
        if (QString::fromLatin1(fields.at(1)).compare(fingerprint, Qt::CaseInsensitive) == 0)
            return true;
        qCWarning(lcRpc) << "certificate of" << endpoint << "changed to" << fingerprint;
        *error = QStringLiteral("The server's certificate has changed; connection refused.");
        return false;
    }

    // Adds a line end first, so the new pin does not join the last line of the file.
    if (!content.isEmpty() && !content.endsWith('\n'))
        content.append('\n');
    content.append((endpoint + u' ' + fingerprint + u'\n').toUtf8());
    // Creates the pin file's folder on first use.
    QDir().mkpath(QFileInfo(pinFile).absolutePath());
    QSaveFile out(pinFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        *error =
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(pinFile), out.errorString());
        return false;
    }
    qCInfo(lcRpc) << "pinned the certificate of" << endpoint << fingerprint;
    return true;
}

} // namespace remote
