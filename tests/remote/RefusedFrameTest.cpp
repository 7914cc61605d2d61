// Broken or hostile frames: the server answers why where it can, drops that connection
// and goes on serving everyone else.

#include "platform/remote/Frame.h"
#include "platform/remote/Message.h"
#include "platform/remote/Zlib.h"
#include "tests/remote/RemoteFixture.h"

#include <QDataStream>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace remote;

namespace {

// Four-byte big-endian length, the form every frame starts with.
QByteArray header(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// The length counts the flags byte plus the body. rawFrame(0x80, "x") gives length 2, then 0x80
// and 'x', six bytes in all.
QByteArray rawFrame(quint8 flags, const QByteArray& body) {
    return header(static_cast<quint32>(body.size() + 1)) + char(flags) + body;
}

// Builds a well-formed frame through the normal codec, for messages that are valid on the wire but
// wrong in their place; encoding errors are not checked.
QByteArray messageFrame(const Message& message) {
    QByteArray payload;
    QByteArray frame;
    QString error;
    encodeMessage(message, &payload, &error);
    encodeFrame(payload, kDefaultMaxFrameSize, &frame, &error);
    return frame;
}

// A call payload written by hand, with a value tag the transport does not know.
QByteArray unknownValueTag() {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Fixes the stream version so the hand-written bytes do not depend on the Qt version running
    // the test.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(3) << QStringLiteral("TServerMethods1.EchoString") << quint32(1) << quint8(9) << qint32(1);
    return rawFrame(0, payload);
}

QByteArray trailingBytes() {
    QByteArray payload;
    QString error;
    encodeMessage(CallRequest{QStringLiteral("TServerMethods1.EchoString"), {1}}, &payload, &error);
    // A valid call encoding with one extra byte appended. The frame length covers that byte, so
    // only the message decoder can notice it.
    return rawFrame(0, payload + "x");
}

// A client that speaks TLS but writes whatever bytes a test gives it.
class RawClient {
public:
    bool open(quint16 port) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The server's certificate is not checked here; these tests need only an encrypted
        // channel.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket_.setSslConfiguration(tls);
        socket_.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return socket_.waitForEncrypted(20000);
    }

    void write(const QByteArray& bytes) {
        socket_.write(bytes);
        // Waits until both the plain and the encrypted buffers are empty so every byte is sent
        // before the test reads. The loop stops early if a wait times out or fails.
        while ((socket_.bytesToWrite() > 0 || socket_.encryptedBytesToWrite() > 0) &&
               socket_.waitForBytesWritten(20000)) {
        }
    }

    // Reads until the server closes the connection (or 20 s pass).
    QList<Message> readUntilClosed() {
        QList<Message> messages;
        FrameReader reader;
        for (;;) {
            // Takes what has arrived and decodes every complete frame before checking whether the
            // server has closed.
            reader.append(socket_.readAll());
            QByteArray payload;
            QString error;
            while (reader.next(&payload, &error) == FrameReader::Status::Frame) {
                Message message;
                EXPECT_TRUE(decodeMessage(payload, &message, &error));
                messages.append(message);
            }
            if (socket_.state() != QAbstractSocket::ConnectedState || !socket_.waitForReadyRead(20000))
                break;
        }
        // Recorded after the loop, so a timeout with the connection still open leaves closed()
        // false and the test fails.
        closed_ = socket_.state() != QAbstractSocket::ConnectedState;
        return messages;
    }

    bool closed() const { return closed_; }

private:
    QSslSocket socket_;
    bool closed_ = false;
};

struct BadFrame {
    const char* name;
    bool loggedIn; // sent after a successful login, else as the first frame
    // Called when the case runs, so each case builds its own bytes.
    QByteArray (*bytes)();
    // Text the refusal reason must contain, matched without regard to case.
    const char* reasonPart;
};

// Header-only cases send a length and no body, so the server must answer on the length alone.
const BadFrame kBadFrames[] = {
    {"LengthOf4GB", true, [] { return header(0xffffffffu); }, "exceeds the limit"},
    {"LengthOf4GBBeforeLogin", false, [] { return header(0xffffffffu); }, "exceeds the limit"},
    {"LengthJustOverTheLimit", true, [] { return header(RemoteFixture::kMaxFrameSize + 1); },
     "exceeds the limit"},
    {"EmptyFrame", true, [] { return header(0); }, "Empty frame"},
    {"UnknownFlags", true, [] { return rawFrame(0x80, "x"); }, "unknown flags"},
    {"GarbagePayload", true, [] { return rawFrame(0, "garbage"); }, "Malformed message"},
    {"GarbageBeforeLogin", false, [] { return rawFrame(0, "garbage"); }, "Malformed message"},
    {"DamagedZlib", true, [] { return rawFrame(1, "not a zlib stream"); }, "damaged"},
    {"ZipBomb", true, [] { return rawFrame(1, deflateBytes(QByteArray(16 * 1024 * 1024, '\0'))); },
     "beyond the limit"},
    {"UnknownValueTag", true, unknownValueTag, "Malformed message"},
    {"TrailingBytes", true, trailingBytes, "Malformed message"},
    {"ServerOnlyMessage", true,
     [] {
         return messageFrame(CallReply{true, {}, {}});
     },
     "Unexpected message"},
    {"CallBeforeLogin", false,
     [] {
         return messageFrame(CallRequest{QStringLiteral("TServerMethods1.EchoString"), {}});
     },
     "log in first"},
    {"SecondLogin", true,
     [] {
         return messageFrame(Hello{kProtocolVersion, TestFactory::goodCredentials()});
     },
     "already logged in"},
    {"OtherProtocolVersion", false,
     [] {
         return messageFrame(Hello{99, TestFactory::goodCredentials()});
     },
     "protocol version 99"},
};

// Combines the fixture's running server with one bad frame per case.
class RefusedFrameTest : public RemoteFixture, public ::testing::WithParamInterface<BadFrame> {};

} // namespace

TEST_P(RefusedFrameTest, IsAnsweredAndEndsOnlyThatConnection) {
    const BadFrame& bad = GetParam();
    // A properly logged-in client, connected first, that must still be served after the bad
    // connection is dropped.
    auto bystander = connectedClient();

    RawClient raw;
    ASSERT_TRUE(raw.open(port()));
    if (bad.loggedIn)
        raw.write(messageFrame(Hello{kProtocolVersion, TestFactory::goodCredentials()}));
    raw.write(bad.bytes());
    const QList<Message> messages = raw.readUntilClosed();
    EXPECT_TRUE(raw.closed());

    // After a login the server sends its accepting Welcome and then a failed CallReply; without a
    // login the single reply is a refusing Welcome.
    ASSERT_EQ(messages.size(), bad.loggedIn ? 2 : 1);
    QString reason;
    if (bad.loggedIn) {
        EXPECT_TRUE(std::get<Welcome>(messages.first()).accepted);
        const auto& reply = std::get<CallReply>(messages.last());
        EXPECT_FALSE(reply.ok);
        reason = reply.error;
    } else {
        const auto& welcome = std::get<Welcome>(messages.last());
        EXPECT_FALSE(welcome.accepted);
        reason = welcome.message;
    }
    EXPECT_TRUE(reason.contains(QLatin1String(bad.reasonPart), Qt::CaseInsensitive)) << reason.toStdString();

    // The echo is read from the second value, which the call is expected to add after the sent
    // one.
    QVariantList values{QStringLiteral("Hello")};
    QString error;
    EXPECT_TRUE(bystander->call(QStringLiteral("TServerMethods1.EchoString"), values, &error))
        << error.toStdString();
    EXPECT_EQ(values.value(1), QVariant(QStringLiteral("Hello")));
}

// Names each instance after its row, so failures read like
// Frames/RefusedFrameTest.IsAnsweredAndEndsOnlyThatConnection/ZipBomb.
INSTANTIATE_TEST_SUITE_P(Frames, RefusedFrameTest, ::testing::ValuesIn(kBadFrames),
                         [](const auto& param) { return std::string(param.param.name); });

// With a 100 ms handshake timeout, a plain TCP connection that never starts TLS or logs in must be
// closed by the server within the 20 s wait.
TEST(RemoteServerHandshake, AClientThatNeverLogsInIsCutOff) {
    TestFactory factory;
    RemoteServer server(&factory, RemoteFixture::sharedCertificateFolder());
    server.setHandshakeTimeoutMs(100);
    QString error;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    QTcpSocket idle;
    idle.connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(idle.waitForConnected(20000));
    idle.waitForDisconnected(20000);
    EXPECT_EQ(idle.state(), QAbstractSocket::UnconnectedState);
}
