#pragma once
// A real server on a loopback port with a test session behind it, and clients for it.
// The server's certificate folder is shared by the tests of a program, as making an
// RSA key for every test would only cost time.

#include "platform/remote/RemoteClient.h"
#include "platform/remote/RemoteServer.h"
#include "tests/remote/TestSessions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class RemoteFixture : public ::testing::Test {
public:
    static constexpr quint32 kMaxFrameSize = 8 * 1024 * 1024;
    static QString sharedCertificateFolder();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a server (again) with the given certificate folder on the given port.
    void startServer(const QString& certificateFolder, quint16 port = 0);
    std::unique_ptr<remote::RemoteClient>
    newClient(const remote::Credentials& credentials = TestFactory::goodCredentials());
    std::unique_ptr<remote::RemoteClient> connectedClient();
    QString pinFile() const { return dir_.filePath(QStringLiteral("pins.txt")); }
    quint16 port() const { return server_->serverPort(); }

    QTemporaryDir dir_;
    TestFactory factory_;
    std::unique_ptr<remote::RemoteServer> server_;
};
