// The server's stored TLS identity and the client's certificate pins.

#include "platform/remote/CertificatePins.h"
#include "platform/remote/ServerIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace remote;

namespace {

// Returns empty bytes when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes a shorter write replace the whole file; the ASSERT only leaves this helper.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The first call creates the folder with an RSA key, and the second call must load the same
// certificate and key rather than make new ones.
TEST(ServerIdentity, IsMadeOnceWithAPrivateKeyAndReusedAfterwards) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("certs"));
    ServerIdentity first;
    QString error;
    ASSERT_TRUE(loadOrCreateServerIdentity(folder, &first, &error)) << error.toStdString();
    EXPECT_EQ(first.privateKey.algorithm(), QSsl::Rsa);
    const QFileDevice::Permissions keyPermissions =
        QFile(QDir(folder).filePath(QStringLiteral("server.key"))).permissions();
    // testFlags requires both owner bits, and the next check refuses any group or other bit.
    EXPECT_TRUE(keyPermissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(keyPermissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));

    ServerIdentity second;
    ASSERT_TRUE(loadOrCreateServerIdentity(folder, &second, &error)) << error.toStdString();
    EXPECT_EQ(second.certificate, first.certificate);
    EXPECT_EQ(second.privateKey, first.privateKey);
}

TEST(ServerIdentity, HalfAnIdentityIsReplacedButADamagedOneIsAnError) {
    QTemporaryDir dir;
    ServerIdentity first;
    QString error;
    ASSERT_TRUE(loadOrCreateServerIdentity(dir.path(), &first, &error));

    // With the certificate gone but the key left, a new identity is made, so the certificate
    // differs.
    QFile::remove(dir.filePath(QStringLiteral("server.crt"))); // an interrupted first start
    ServerIdentity remade;
    ASSERT_TRUE(loadOrCreateServerIdentity(dir.path(), &remade, &error)) << error.toStdString();
    EXPECT_NE(remade.certificate, first.certificate);

    // A certificate file that exists but cannot be read as one is an error, and the file is left
    // exactly as it was.
    writeAll(dir.filePath(QStringLiteral("server.crt")), "damaged");
    ServerIdentity damaged;
    EXPECT_FALSE(loadOrCreateServerIdentity(dir.path(), &damaged, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("server.crt"))), QByteArray("damaged"));
}

TEST(CertificatePins, FirstUsePinsLaterUseMatchesAndOtherServersStay) {
    QTemporaryDir dir;
    ServerIdentity a;
    ServerIdentity b;
    QString error;
    ASSERT_TRUE(loadOrCreateServerIdentity(dir.filePath(QStringLiteral("a")), &a, &error));
    ASSERT_TRUE(loadOrCreateServerIdentity(dir.filePath(QStringLiteral("b")), &b, &error));
    const QString pins = dir.filePath(QStringLiteral("pins/servers.txt"));
    // The existing pin file's last line has no line end, so a newline must be added before the new
    // pin rather than joining the two lines.
    const QByteArray other = "other.example:1230 " + QByteArray(64, 'a'); // no line end
    QDir().mkpath(dir.filePath(QStringLiteral("pins")));
    writeAll(pins, other);

    ASSERT_TRUE(checkCertificatePin(pins, QStringLiteral("host:1230"), a.certificate, &error))
        << error.toStdString();
    // Each pin is written as host:port, a blank and the certificate fingerprint, followed by a
    // newline.
    EXPECT_EQ(readAll(pins),
              other + "\nhost:1230 " + certificateFingerprint(a.certificate).toLatin1() + "\n");
    EXPECT_EQ(certificateFingerprint(a.certificate).size(), 64);

    EXPECT_TRUE(checkCertificatePin(pins, QStringLiteral("host:1230"), a.certificate, &error));
    // Pins are kept per host and port: host:1231 pins b on its own, while b offered for host:1230
    // is refused and the file keeps its earlier lines.
    EXPECT_TRUE(checkCertificatePin(pins, QStringLiteral("host:1231"), b.certificate, &error));
    EXPECT_FALSE(checkCertificatePin(pins, QStringLiteral("host:1230"), b.certificate, &error));
    EXPECT_EQ(error, QStringLiteral("The server's certificate has changed; connection refused."));
    EXPECT_TRUE(readAll(pins).startsWith(QByteArray(other + '\n')));

    // An empty pin file path must fail rather than accept the certificate.
    EXPECT_FALSE(checkCertificatePin(QString(), QStringLiteral("host:1230"), a.certificate, &error));
}
