/*
 * Turns server answers into local files. DownloadToFile calls the fetch function, which supplies
 * the bytes and the announced size, and then hands both to SaveDownload. SaveDownload writes
 * through QSaveFile, so the target changes only when every piece is written and the commit
 * succeeds. ReadLocalFile and UnzipInto are thin wrappers over QFile and JlCompress.
 */
#include "core/FileTransfer.h"

#include <JlCompress.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <exception>

namespace {

constexpr qint64 PieceSize = 1024;

} // namespace

bool SaveDownload(const QString& target, const QByteArray& stream, qint64 announced) {
    // Fails before touching the target; for example, announced 2048 with 2047 bytes received gives
    // false.
    if (stream.isNull() || announced <= 0 || stream.size() != announced)
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // For example, 2500 bytes are written as pieces of 1024, 1024 and 452.
    for (qint64 at = 0; at < stream.size(); at += PieceSize) {
        if (file.write(stream.constData() + at, qMin(PieceSize, stream.size() - at)) < 0) {
            file.cancelWriting();
            return false;
        }
        QCoreApplication::processEvents();
    }
    // Only the commit replaces the target; on any failure the previous file stays.
    return file.commit();
}

QString DownloadToFile(const QString& target, const std::function<QByteArray(qint64&)>& fetch) {
    try {
        qint64 size = 0;
        const QByteArray stream = fetch(size);
        return SaveDownload(target, stream, size) ? target : QString();
    } catch (const std::exception&) {
        // A failed call is an unsuccessful download: the caller sees the empty answer.
        return QString();
    }
}

bool ReadLocalFile(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

bool UnzipInto(const QString& zipPath, const QString& folder) {
    // The folder is created first so that extraction has a destination.
    QDir().mkpath(folder);
    // QuaZip refuses entries whose path would leave the folder.
    return !JlCompress::extractDir(zipPath, folder).isEmpty();
}
