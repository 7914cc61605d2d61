#pragma once
// How the client stores what the server sends: downloads that replace the local file
// only once they are complete, and zip packages unpacked into a folder.

#include <QByteArray>
#include <QString>
#include <functional>

// Writes `stream` to `target` in 1024-byte pieces, letting the user interface
// process its events between pieces. `target` is replaced only when the stream is
// there and holds exactly the `announced` number of bytes; otherwise the file that
// was there stays as it was.
bool SaveDownload(const QString& target, const QByteArray& stream, qint64 announced);

// Runs `fetch` (a remote download answering the stream and setting the announced
// size) and saves its answer to `target`. Answers `target`, or empty when the call
// failed or the stream was not complete; never raises.
QString DownloadToFile(const QString& target, const std::function<QByteArray(qint64&)>& fetch);

// Reads the whole local file; false when it cannot be read.
bool ReadLocalFile(const QString& path, QByteArray* bytes);

// Extracts every entry of the zip archive into `folder`, with its relative path,
// replacing files of the same name; an entry leading out of the folder is skipped.
bool UnzipInto(const QString& zipPath, const QString& folder);
