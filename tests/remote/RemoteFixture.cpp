/*
 * Starts a loopback server over the test factory for each test and hands out clients set up to
 * reach it. SetUp must run first, since newClient and connectedClient take the port from the
 * running server. TearDown frees blocked calls before it destroys the server.
 */
#include "tests/remote/RemoteFixture.h"

QString RemoteFixture::sharedCertificateFolder() {
    // The function-local static is made once per program, so every test reuses one certificate
    // folder, which is removed at program exit.
    static QTemporaryDir folder;
    return folder.path();
}

void RemoteFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    startServer(sharedCertificateFolder());
}

void RemoteFixture::TearDown() {
    factory_.release.release(100); // no call stays blocked when the server goes
    server_.reset();
}

void RemoteFixture::startServer(const QString& certificateFolder, quint16 port) {
    // The old server is destroyed before the new one listens, so a restart can bind the port it
    // held.
    server_.reset();
    server_ = std::make_unique<remote::RemoteServer>(&factory_, certificateFolder);
    server_->setMaxFrameSize(kMaxFrameSize);
    QString error;
    ASSERT_TRUE(server_->listen(QHostAddress::LocalHost, port, &error)) << error.toStdString();
}

std::unique_ptr<remote::RemoteClient> RemoteFixture::newClient(const remote::Credentials& credentials) {
    auto client = std::make_unique<remote::RemoteClient>();
    client->setHost(QStringLiteral("127.0.0.1"));
    client->setPort(port());
    client->setCredentials(credentials);
    client->setPinFile(pinFile());
    client->setTimeoutMs(20000);
    return client;
}

std::unique_ptr<remote::RemoteClient> RemoteFixture::connectedClient() {
    auto client = newClient();
    QString error;
    EXPECT_TRUE(client->connectToServer(&error)) << error.toStdString();
    return client;
}
