// Frames, compression and the message codec, without a network.

#include "platform/remote/Frame.h"
#include "platform/remote/Message.h"
#include "platform/remote/Zlib.h"

#include <QDate>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace remote;

namespace {

// A fixed seed gives the same bytes on every run; deflate cannot shrink them, so they serve where
// compression must not pay.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Uses the default size limit. On failure the error is recorded and an empty frame is still
// returned.
QByteArray frameOf(const QByteArray& payload) {
    QByteArray frame;
    QString error;
    EXPECT_TRUE(encodeFrame(payload, kDefaultMaxFrameSize, &frame, &error)) << error.toStdString();
    return frame;
}

// Byte 4 is the flags byte after the four-byte length header, and bit 0x01 marks a deflated
// payload.
bool isCompressed(const QByteArray& frame) {
    return frame.at(4) & 0x01;
}

} // namespace

// The threshold is strict: 1024 repeated bytes stay plain and 1025 are deflated. 5000 random bytes
// stay plain because deflating them would not make them smaller.
TEST(Frame, CompressesOnlyPayloadsOver1024BytesThatShrink) {
    EXPECT_FALSE(isCompressed(frameOf(QByteArray(1024, 'a'))));
    EXPECT_TRUE(isCompressed(frameOf(QByteArray(1025, 'a'))));
    EXPECT_FALSE(isCompressed(frameOf(randomBytes(5000))));
}

TEST(Frame, ReaderReassemblesFramesWhateverTheirPieces) {
    const QList<QByteArray> payloads{QByteArray(), QByteArray(1, 'x'), QByteArray(1025, 'y'),
                                     randomBytes(70000), QByteArray(200000, 'z')};
    QByteArray wire;
    for (const QByteArray& payload : payloads)
        wire += frameOf(payload);

    // Feeds the whole stream in slices of 1, 7 and 4096 bytes and in one piece, so headers and
    // bodies are split at every kind of point.
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4096), wire.size()}) {
        SCOPED_TRACE(piece);
        FrameReader reader;
        QList<QByteArray> received;
        for (qsizetype at = 0; at < wire.size(); at += piece) {
            reader.append(wire.mid(at, piece));
            QByteArray payload;
            QString error;
            FrameReader::Status status;
            // Drains every complete frame after each slice. Once none is left the reader must
            // report NeedMore, never an error.
            while ((status = reader.next(&payload, &error)) == FrameReader::Status::Frame)
                received.append(payload);
            ASSERT_EQ(status, FrameReader::Status::NeedMore) << error.toStdString();
        }
        EXPECT_EQ(received, payloads);
    }
}

TEST(Frame, SenderRefusesPayloadsTheReceiverWouldRefuse) {
    QByteArray frame;
    QString error;
    // With a limit of 100, a 100-byte payload is refused and a 99-byte one passes. A FrameReader
    // with the same limit accepts that 99-byte frame, so sender and receiver agree on the
    // boundary.
    EXPECT_FALSE(encodeFrame(QByteArray(100, 'a'), 100, &frame, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exceeds"))) << error.toStdString();
    EXPECT_TRUE(encodeFrame(QByteArray(99, 'a'), 100, &frame, &error));
    FrameReader reader(100);
    reader.append(frame);
    QByteArray payload;
    EXPECT_EQ(reader.next(&payload, &error), FrameReader::Status::Frame);
}

TEST(Zlib, InflateStopsAtTheCapAndOnDamage) {
    const QByteArray plain(300000, 'q');
    const QByteArray packed = deflateBytes(plain);
    QByteArray out;
    QString error;
    // 300000 identical bytes inflate back exactly when the cap equals their size. A cap one byte
    // smaller must fail rather than truncate.
    EXPECT_TRUE(inflateBytes(packed, plain.size(), &out, &error));
    EXPECT_EQ(out, plain);
    EXPECT_FALSE(inflateBytes(packed, plain.size() - 1, &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("beyond"))) << error.toStdString();
    // Half a stream, a stream with a stray byte after its end, and bytes that are not zlib at all
    // must each be refused.
    EXPECT_FALSE(inflateBytes(packed.left(packed.size() / 2), plain.size(), &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    EXPECT_FALSE(inflateBytes(packed + "x", plain.size(), &out, &error)); // bytes after the stream
    EXPECT_FALSE(inflateBytes(QByteArray("not zlib"), plain.size(), &out, &error));
}

TEST(Message, EveryKindSurvivesTheCodec) {
    // A password with a blank and a non-ASCII letter checks that strings travel without loss.
    const Credentials credentials{QStringLiteral("Lmaria"), QStringLiteral("pä ss"), QStringLiteral("42")};
    // One value of each kind the codec carries: string, int, 64-bit int, bool, bytes containing a
    // NUL, and a null QVariant.
    const QVariantList values{QStringLiteral("x"), 5, qlonglong(-1), true, QByteArray("\0\1", 2), QVariant()};
    const QList<Message> messages{Hello{kProtocolVersion, credentials}, Welcome{false, QStringLiteral("no")},
                                  CallRequest{QStringLiteral("TServerMethods1.ExecSQL"), values},
                                  CallReply{true, QString(), values}};
    for (const Message& message : messages) {
        QByteArray payload;
        QString error;
        ASSERT_TRUE(encodeMessage(message, &payload, &error)) << error.toStdString();
        Message back;
        ASSERT_TRUE(decodeMessage(payload, &back, &error)) << error.toStdString();
        ASSERT_EQ(back.index(), message.index());
        if (const auto* hello = std::get_if<Hello>(&back)) {
            EXPECT_EQ(hello->credentials.user, credentials.user);
            EXPECT_EQ(hello->credentials.password, credentials.password);
            EXPECT_EQ(hello->credentials.uniqueId, credentials.uniqueId);
        } else if (const auto* welcome = std::get_if<Welcome>(&back)) {
            EXPECT_FALSE(welcome->accepted);
            EXPECT_EQ(welcome->message, QStringLiteral("no"));
        } else if (const auto* call = std::get_if<CallRequest>(&back)) {
            EXPECT_EQ(call->command, QStringLiteral("TServerMethods1.ExecSQL"));
            EXPECT_EQ(call->values, values);
        } else {
            // Only CallReply is left at this point, so std::get is used and would throw on any
            // other kind.
            EXPECT_EQ(std::get<CallReply>(back).values, values);
        }
    }
}

TEST(Message, TypedNullsTravelAsNullAndOtherTypesAreRefused) {
    QByteArray payload;
    QString error;
    // A null QVariant of type int is carried, but it arrives as a plain invalid QVariant without
    // its type.
    ASSERT_TRUE(encodeMessage(CallRequest{QStringLiteral("c"), {QVariant(QMetaType::fromType<int>())}},
                              &payload, &error));
    Message back;
    ASSERT_TRUE(decodeMessage(payload, &back, &error));
    EXPECT_FALSE(std::get<CallRequest>(back).values.at(0).isValid());

    // A double, a date and a string list are not carried. Encoding fails and the error names the
    // refused type.
    for (const QVariant& value : {QVariant(1.5), QVariant(QDate(2024, 1, 2)), QVariant(QStringList())}) {
        EXPECT_FALSE(encodeMessage(CallRequest{QStringLiteral("c"), {1, value}}, &payload, &error));
        EXPECT_TRUE(error.contains(QLatin1String(value.typeName()))) << error.toStdString();
    }
}
