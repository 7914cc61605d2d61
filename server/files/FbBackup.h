#pragma once
// Firebird's own backup and restore, run by the engine through its services API. With
// the embedded engine the work happens inside the server process, beside the server's
// own attachments, so a library that clients have open can be backed up; a separate
// gbak process would be locked out of such a database.

#include <QString>
#include <QStringList>

namespace server::files {

// Writes a backup of `database` to `backupFile`. *log receives the engine's report.
bool backupDatabase(const QString& database, const QString& backupFile, QStringList* log, QString* error);
// Builds a new database at `database` (which must not exist) from `backupFile`.
bool restoreDatabase(const QString& backupFile, const QString& database, QStringList* log, QString* error);

} // namespace server::files
