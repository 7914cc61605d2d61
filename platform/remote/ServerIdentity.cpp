/*
 * Provides the server's TLS key and certificate. loadOrCreateServerIdentity creates both files
 * when either is missing: createIdentity makes the folder, makeIdentity builds an RSA key and a
 * self-signed certificate with OpenSSL, and writeNewFile stores them. Either way both files are
 * then read back from disk and parsed into Qt types. The Deleter template wraps OpenSSL's free
 * functions in unique_ptr, so every early return frees what was allocated.
 */
#include "platform/remote/ServerIdentity.h"

#include "platform/remote/Log.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace remote {

namespace {

constexpr int kKeyBits = 2048;
// 20 × 365 × 24 × 3600 = 630,720,000 seconds, leap days ignored. This fits in a 32-bit long.
constexpr long kValiditySeconds = 20L * 365 * 24 * 3600;

template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

QString keyPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("server.key"));
}
QString certificatePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("server.crt"));
}

QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to memory owned by the BIO, so the bytes are copied into the QByteArray
    // before the BIO is freed.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

// A new key pair and a certificate for it, both as PEM.
bool makeIdentity(QByteArray* keyPem, QByteArray* certificatePem) {
    PKeyPtr key(EVP_RSA_gen(kKeyBits));
    X509Ptr certificate(X509_new());
    if (!key || !certificate)
        return false;

    X509_set_version(certificate.get(), 2); // X.509 v3
    // The shift keeps the random serial within 63 bits, so it fits a signed 64-bit value.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()),
                            QRandomGenerator::system()->generate64() >> 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Tamberlo server"), -1, -1, 0);
    // Using the subject as the issuer makes the certificate self-signed, to be signed next with
    // its own key.
    X509_set_issuer_name(certificate.get(), name);
    if (X509_set_pubkey(certificate.get(), key.get()) != 1 ||
        X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0)
        return false;

    BioPtr keyBio(BIO_new(BIO_s_mem()));
    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    // The key is written unencrypted (no cipher), so it is protected only by its file permissions.
    if (!keyBio || !certificateBio ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1)
        return false;
    *keyPem = bioBytes(keyBio.get());
    *certificatePem = bioBytes(certificateBio.get());
    return true;
}

// Writes a new file with the given permissions from its creation on.
bool writeNewFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                  QString* error) {
    // Any earlier file, such as one half of an identity left by an interrupted start, is removed
    // so that NewOnly can create the file with the new permissions.
    QFile::remove(path);
    QFile file(path);
    // NewOnly makes open fail if the file appeared again after the remove, instead of writing into
    // a file with other permissions.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        *error =
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool readFile(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool createIdentity(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QByteArray keyPem;
    QByteArray certificatePem;
    if (!makeIdentity(&keyPem, &certificatePem)) {
        *error = QStringLiteral("Cannot make the server's key pair and certificate.");
        return false;
    }
    qCInfo(lcRpc) << "made a new server certificate in" << folder;
    // The key goes first: a certificate on disk always has its key beside it.
    return writeNewFile(keyPath(folder), keyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error) &&
           writeNewFile(certificatePath(folder), certificatePem,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther,
                        error);
}

} // namespace

bool loadOrCreateServerIdentity(const QString& folder, ServerIdentity* identity, QString* error) {
    // Only when both files exist is nothing created; if just one exists, both are made again.
    if (!(QFile::exists(keyPath(folder)) && QFile::exists(certificatePath(folder))) &&
        !createIdentity(folder, error))
        return false;

    QByteArray keyPem;
    QByteArray certificatePem;
    // A freshly created identity is also read back from disk, so the server always uses exactly
    // what later starts will load.
    if (!readFile(keyPath(folder), &keyPem, error) ||
        !readFile(certificatePath(folder), &certificatePem, error))
        return false;
    // QSsl::Rsa matches the RSA key that makeIdentity generates.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    QSslCertificate certificate(certificatePem, QSsl::Pem);
    if (key.isNull() || certificate.isNull()) {
        *error = QStringLiteral("The server's key or certificate in %1 cannot be read.")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    identity->privateKey = key;
    identity->certificate = certificate;
    return true;
}

} // namespace remote
