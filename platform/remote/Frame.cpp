/*
 * Builds and parses the length-prefixed frames. encodeFrame writes the length of the flag byte
 * plus the body, then the flags, then the body. FrameReader keeps the received bytes in buffer_,
 * and each call to next() takes out at most one whole frame. The caller appends bytes and then
 * calls next() until it returns NeedMore or Error.
 */
#include "platform/remote/Frame.h"

#include "platform/remote/Zlib.h"

#include <QtEndian>

namespace remote {

namespace {
constexpr quint8 kCompressed = 0x01;
constexpr qsizetype kHeaderSize = 4;
} // namespace

bool encodeFrame(const QByteArray& payload, quint32 maxFrameSize, QByteArray* frame, QString* error) {
    // The length field also counts the flag byte. A payload of maxFrameSize - 1 bytes therefore
    // gives a length of exactly maxFrameSize, the largest length next() accepts.
    if (payload.size() >= static_cast<qsizetype>(maxFrameSize)) {
        *error = QStringLiteral("Message of %1 bytes exceeds the limit of %2 bytes.")
                     .arg(payload.size())
                     .arg(maxFrameSize);
        return false;
    }
    quint8 flags = 0;
    QByteArray body = payload;
    if (payload.size() > kCompressMoreThan) {
        QByteArray packed = deflateBytes(payload);
        // Compressing costs the receiver an inflate step, so the compressed form is used only when
        // it is smaller.
        if (packed.size() < payload.size()) { // data that does not shrink goes as it is
            body = std::move(packed);
            flags |= kCompressed;
        }
    }
    frame->resize(kHeaderSize + 1);
    // Example: a 10-byte body gives the length 11, written big-endian in the first 4 bytes.
    qToBigEndian(static_cast<quint32>(body.size() + 1), frame->data());
    (*frame)[kHeaderSize] = static_cast<char>(flags);
    frame->append(body);
    return true;
}

FrameReader::Status FrameReader::next(QByteArray* payload, QString* error) {
    if (buffer_.size() < kHeaderSize)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    // A length of 0 would leave no room for the flag byte.
    if (length == 0) {
        *error = QStringLiteral("Empty frame.");
        return Status::Error;
    }
    if (length > maxFrameSize_) {
        *error =
            QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes.").arg(length).arg(maxFrameSize_);
        return Status::Error;
    }
    if (buffer_.size() - kHeaderSize < static_cast<qsizetype>(length))
        return Status::NeedMore;

    const quint8 flags = static_cast<quint8>(buffer_.at(kHeaderSize));
    QByteArray body = buffer_.mid(kHeaderSize + 1, length - 1);
    // The whole frame is taken out of the buffer before its flags are checked.
    buffer_.remove(0, kHeaderSize + length);

    if (flags & ~kCompressed) {
        *error = QStringLiteral("Frame has unknown flags %1.").arg(flags);
        return Status::Error;
    }
    if (!(flags & kCompressed)) {
        *payload = std::move(body);
        return Status::Frame;
    }
    if (!inflateBytes(body, maxFrameSize_, payload, error))
        return Status::Error;
    return Status::Frame;
}

} // namespace remote
