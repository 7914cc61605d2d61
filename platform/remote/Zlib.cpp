/*
 * Wraps zlib for frame payloads. deflateBytes compresses a whole buffer in one call, and
 * inflateBytes decompresses one zlib stream in 64 KiB steps, stopping as soon as the output passes
 * maxSize.
 */
#include "platform/remote/Zlib.h"

#include <zlib.h>

namespace remote {

QByteArray deflateBytes(const QByteArray& plain) {
    // compressBound gives the worst-case compressed size, so compress2 fits in one call; size then
    // receives the bytes actually written.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(plain.constData()),
                             static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    Q_ASSERT(rc == Z_OK); // only fails on lack of memory or a too small buffer
    Q_UNUSED(rc);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

bool inflateBytes(const QByteArray& compressed, qsizetype maxSize, QByteArray* plain, QString* error) {
    constexpr qsizetype chunk = 64 * 1024;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        *error = QStringLiteral("Cannot start decompression.");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());

    QByteArray out;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Checking before each step bounds memory at maxSize plus one chunk. With maxSize 100000,
        // the second step reaches at most 131072 bytes and the next pass stops.
        const qsizetype used = out.size();
        if (used > maxSize) // one byte past the cap is enough to know
            break;
        out.resize(used + chunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        // Shrinks the buffer back to the bytes inflate wrote into this chunk.
        out.resize(used + chunk - static_cast<qsizetype>(stream.avail_out));
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream did
    }
    const bool complete = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);

    // The size check comes first because an early break also leaves the stream incomplete.
    if (out.size() > maxSize) {
        *error = QStringLiteral("Compressed payload expands beyond the limit of %1 bytes.").arg(maxSize);
        return false;
    }
    if (!complete) {
        *error = QStringLiteral("Compressed payload is damaged.");
        return false;
    }
    *plain = std::move(out);
    return true;
}

} // namespace remote
