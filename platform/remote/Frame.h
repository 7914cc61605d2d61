#pragma once
// Frames on the wire: a 4-byte big-endian body length, then the body. The body's
// first byte holds flags (bit 0: the payload is a zlib stream); the payload follows.
// The "ZLibCompression" filter compresses payloads longer than 1024 bytes.

#include <QByteArray>
#include <QString>

namespace remote {

constexpr quint32 kDefaultMaxFrameSize = 256u * 1024u * 1024u;
constexpr qsizetype kCompressMoreThan = 1024;

// Fails when the payload is larger than a frame may be, as the receiver would refuse it.
bool encodeFrame(const QByteArray& payload, quint32 maxFrameSize, QByteArray* frame, QString* error);

// Cuts frames out of the bytes a connection receives, in whatever pieces they arrive.
// A frame whose body exceeds the maximum is refused as soon as its header is read;
// the same maximum caps a payload's size after decompression.
class FrameReader {
public:
    explicit FrameReader(quint32 maxFrameSize = kDefaultMaxFrameSize) : maxFrameSize_(maxFrameSize) {}

    void append(const QByteArray& bytes) { buffer_.append(bytes); }

    enum class Status { NeedMore, Frame, Error };
    // Frame: *payload holds the next payload, decompressed. Error: *error says why;
    // the stream cannot be resynchronised after that and the connection must end.
    Status next(QByteArray* payload, QString* error);

private:
    quint32 maxFrameSize_;
    QByteArray buffer_;
};

} // namespace remote
