// Calls through the real transport: TLS on loopback, a server thread per client.

#include "tests/remote/RemoteFixture.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace remote;

namespace {

const QString kEcho = QStringLiteral("TServerMethods1.EchoString");

// A missing or unreadable file gives an empty array, so a pin file that was never written compares
// as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Values compare equal only with the same type.
void expectSameValues(const QVariantList& actual, const QVariantList& expected) {
    // A size mismatch returns from the helper before the loop, so indexing never runs past the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].metaType(), expected[i].metaType());
        EXPECT_EQ(actual[i], expected[i]);
    }
}

} // namespace

using RemoteTest = RemoteFixture;

TEST_F(RemoteTest, EveryValueTypeArrivesAndReturnsWithItsType) {
    auto client = connectedClient();
    QByteArray bytes;
    for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) // compressible: goes the zlib way
        bytes += "line " + QByteArray::number(i) + '\n';
    // Covers a null string next to an empty one, both int extremes, a value beyond int range,
    // bytes holding a zero, and an invalid QVariant.
    const QVariantList sent{QStringLiteral("Grüße \u4e2d"),
                            QString(),
                            QStringLiteral(""),
                            0,
                            -2147483647 - 1,
                            2147483647,
                            qlonglong(1) << 40,
                            qlonglong(-5),
                            true,
                            false,
                            QByteArray(),
                            QByteArray("\0\xff", 2),
                            bytes,
                            QVariant()};
    QVariantList values = sent;
    QString error;
    ASSERT_TRUE(client->call(QStringLiteral("TServerMethods1.Mirror"), values, &error))
        << error.toStdString();

    QVariantList expected = sent;
    // Mirror appends the type names it received, with "null" for the invalid QVariant, so the
    // final entry shows whether each value kept its type on the way in.
    expected.append(QStringLiteral("QString,QString,QString,int,int,int,qlonglong,qlonglong,bool,bool,"
                                   "QByteArray,QByteArray,QByteArray,null"));
    expectSameValues(values, expected);
    // QVariant holding QString() compares equal to one holding "", so these two checks are what
    // prove that null and empty stay apart.
    EXPECT_TRUE(values[1].toString().isNull());
    EXPECT_FALSE(values[2].toString().isNull());
}

TEST_F(RemoteTest, VarValuesAreWrittenBackAndTheAnswerAppended) {
    auto client = connectedClient();
    // Bump reads these five positions; 3000000000 is beyond int range, so doubling it checks a
    // 64-bit write-back.
    QVariantList values{41, qlonglong(3000000000), QStringLiteral("a"), false, QByteArray("abc")};
    QString error;
    ASSERT_TRUE(client->call(QStringLiteral("TServerMethods1.Bump"), values, &error)) << error.toStdString();
    // The trailing true is Bump's appended answer; the five before it were written back in place.
    expectSameValues(values,
                     {42, qlonglong(6000000000), QStringLiteral("a!"), true, QByteArray("cba"), true});
}

TEST_F(RemoteTest, AFailedCallReportsWhyAndKeepsTheConnection) {
    auto client = connectedClient();
    struct Case {
        QString command;
        QVariantList values;
        QString errorPart;
    };
    // An unknown method fails inside the session; the two double cases fail in transport, on the
    // answer and on the request.
    const QList<Case> cases{
        {QStringLiteral("TServerMethods1.NoSuchMethod"),
         {1},
         QStringLiteral("No method TServerMethods1.NoSuchMethod.")},
        {QStringLiteral("TServerMethods1.Unsendable"), {}, QStringLiteral("double")}, // the server's answer
        {kEcho, {QVariant(2.5)}, QStringLiteral("double")},                           // the client's request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        QVariantList values = c.values;
        QString error;
        EXPECT_FALSE(client->call(c.command, values, &error));
        EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
        // A failed call must leave the caller's list exactly as it was sent, with nothing
        // appended.
        expectSameValues(values, c.values);
        EXPECT_TRUE(client->isConnected());

        // An echo after each failure proves the same connection still serves calls.
        QVariantList echo{QStringLiteral("Hello")};
        EXPECT_TRUE(client->call(kEcho, echo, &error)) << error.toStdString();
    }
}

TEST_F(RemoteTest, LoginPassesTheCredentialsAndAWrongPasswordIsRefused) {
    auto accepted = connectedClient();
    EXPECT_TRUE(accepted->isConnected());

    Credentials wrong = TestFactory::goodCredentials();
    wrong.password = QStringLiteral("guess");
    // newClient only configures, so the refusal shows up in connectToServer.
    auto refused = newClient(wrong);
    QString error;
    EXPECT_FALSE(refused->connectToServer(&error));
    EXPECT_EQ(error, QStringLiteral("Invalid user name or password."));
    EXPECT_FALSE(refused->isConnected());
    QVariantList values{QStringLiteral("Hello")};
    // A client whose login failed refuses calls as well.
    EXPECT_FALSE(refused->call(kEcho, values, &error));

    // The factory records both attempts in order, with uniqueId 7 from goodCredentials and the
    // loopback peer address.
    EXPECT_EQ(factory_.attempts(), QStringList({QStringLiteral("Ladmin/s3cret/7@127.0.0.1"),
                                                QStringLiteral("Ladmin/guess/7@127.0.0.1")}));
}

TEST_F(RemoteTest, TheCertificateIsPinnedOnFirstUseAndAChangedOneRefused) {
    // The first connection writes the pin file, whose entry starts with "host:port ".
    connectedClient();
    const QByteArray pins = readAll(pinFile());
    EXPECT_TRUE(pins.startsWith(QByteArray("127.0.0.1:" + QByteArray::number(port()) + ' ')))
        << pins.constData();

    const quint16 samePort = port();
    startServer(sharedCertificateFolder(), samePort); // a restart keeps its certificate
    auto again = connectedClient();
    EXPECT_TRUE(again->isConnected());
    // Reconnecting to the same certificate leaves the pin file byte for byte unchanged.
    EXPECT_EQ(readAll(pinFile()), pins);

    // A fresh folder gives the server a different certificate, so the stored pin for this host and
    // port no longer matches.
    startServer(dir_.filePath(QStringLiteral("another")), samePort);
    auto refused = newClient();
    QString error;
    EXPECT_FALSE(refused->connectToServer(&error));
    EXPECT_EQ(error, QStringLiteral("The server's certificate has changed; connection refused."));
    EXPECT_FALSE(refused->isConnected());
    EXPECT_EQ(factory_.attempts().size(), 2); // the credentials never went to that server
    EXPECT_EQ(readAll(pinFile()), pins);
}

TEST_F(RemoteTest, WhenTheServerGoesTheNextCallFails) {
    auto client = connectedClient();
    // The client notices the closed server only on its next call.
    server_->close();
    QVariantList values{QStringLiteral("Hello")};
    QString error;
    EXPECT_FALSE(client->call(kEcho, values, &error));
    EXPECT_EQ(error, QStringLiteral("Server closed the connection."));
    EXPECT_FALSE(client->isConnected());
    // With the server closed, reconnecting fails too.
    EXPECT_FALSE(client->connectToServer(&error));
}

TEST_F(RemoteTest, ASlowCallDoesNotHoldUpAnotherClient) {
    bool slowOk = false;
    QString slowError;
    const quint16 serverPort = port();
    // The slow call runs on its own thread and its own client, so the test thread stays free for
    // the quick call; the port is captured by value beforehand.
    std::unique_ptr<QThread> slow(QThread::create([&] {
        RemoteClient client;
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(serverPort);
        client.setCredentials(TestFactory::goodCredentials());
        client.setPinFile(pinFile());
        QVariantList values;
        slowOk = client.connectToServer(&slowError) &&
                 client.call(QStringLiteral("TServerMethods1.Block"), values, &slowError);
    }));
    slow->start();
    ASSERT_TRUE(factory_.entered.tryAcquire(1, 20000)); // the slow call is running now

    auto quick = connectedClient();
    QVariantList values{QStringLiteral("Hello")};
    QString error;
    EXPECT_TRUE(quick->call(kEcho, values, &error)) << error.toStdString();
    // The slow call is still blocked in its session while the quick one has finished, so one
    // client's call does not hold up another.
    EXPECT_FALSE(slow->isFinished());

    // One permit wakes the blocked Block call, which then answers true.
    factory_.release.release();
    slow->wait();
    EXPECT_TRUE(slowOk) << slowError.toStdString();
}

TEST_F(RemoteTest, ACallPastItsTimeLimitFailsAndDisconnects) {
    auto client = connectedClient();
    // 200 ms is far below Block's 20-second wait, so the client gives up first; TearDown's 100
    // permits later free the server thread.
    client->setTimeoutMs(200);
    QVariantList values;
    QString error;
    EXPECT_FALSE(client->call(QStringLiteral("TServerMethods1.Block"), values, &error));
    EXPECT_EQ(error, QStringLiteral("The server did not answer in time."));
    EXPECT_FALSE(client->isConnected());
}

// Uses no fixture: two servers share one folder so that the second meets a busy port.
TEST(RemoteServer, RefusesToListenOnABusyPortAndCanBeMadeAndDroppedOften) {
    QTemporaryDir dir;
    TestFactory factory;
    RemoteServer first(&factory, dir.path());
    QString error;
    ASSERT_TRUE(first.listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    RemoteServer second(&factory, dir.path());
    // The second server is asked for the port the first already holds; it must fail, say why and
    // report port 0.
    EXPECT_FALSE(second.listen(QHostAddress::LocalHost, first.serverPort(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(second.serverPort(), 0);

    // Five rounds of make, listen, connect and destroy; every server reads the same certificate
    // folder, and each new port adds its own pin.
    for (int i = 0; i < 5; ++i) {
        RemoteServer server(&factory, dir.path());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        RemoteClient client;
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(server.serverPort());
        client.setCredentials(TestFactory::goodCredentials());
        client.setPinFile(dir.filePath(QStringLiteral("pins.txt")));
        ASSERT_TRUE(client.connectToServer(&error)) << error.toStdString();
    } // the server goes while its client is still connected
}
