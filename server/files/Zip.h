#pragma once
// Zip archives of server folders (QuaZip): packages sent to clients and data-folder
// backups.

#include <QString>
#include <QStringList>

class QIODevice;

namespace server::files {

// Every file below `root`, as relative paths with "/" separators, sorted.
QStringList filesBelow(const QString& root);

// Writes an archive of the files named relative to `root` into `out`; entry names are
// those relative paths. The device is closed when the archive is complete.
bool zipFiles(const QString& root, const QStringList& relativePaths, QIODevice* out, QString* error);

// Extracts every entry of the archive at `zipPath` into `folder`, replacing files of
// the same name. An entry whose name would lead outside `folder` is refused. On
// failure some files may already have been written: extract into a fresh folder when
// that matters.
bool unzipInto(const QString& zipPath, const QString& folder, QString* error);

} // namespace server::files
