#pragma once
// zlib streams of frame payloads. Inflating is capped so that a small compressed
// payload cannot expand into more memory than a frame may hold.

#include <QByteArray>
#include <QString>

namespace remote {

QByteArray deflateBytes(const QByteArray& plain);

// Inflates one complete zlib stream. Fails when the result would exceed maxSize bytes
// or the stream is damaged, incomplete or followed by other bytes.
bool inflateBytes(const QByteArray& compressed, qsizetype maxSize, QByteArray* plain, QString* error);

} // namespace remote
