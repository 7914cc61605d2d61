#pragma once
// Backups of one library: its database (a Firebird backup file, ".fbk") and its data
// folder (a zip), both named after the library's database file and the moment they
// were made, kept in the library's backup folder. Each run writes its report to
// last_backup.log or last_restore.log in the library's data folder. A restore never
// leaves half a result: the database is rebuilt under a temporary name and swapped in
// only when complete, the zip is unpacked into a fresh folder first.
//
// The caller makes sure that nobody has the database open while runRestore() swaps
// it (LibraryRegistry::beginReplace).

#include <QString>
#include <QStringList>

namespace server::files {

struct LibraryLocation {
    QString database;  // the library's database file
    QString dataDir;   // its data folder
    QString backupDir; // where its backups are kept
};

// Bare names of the library's backups, newest first: data-folder zips when
// `dataFolder`, else database backups.
QStringList backupFiles(const LibraryLocation& library, bool dataFolder);

// Backs up the database and zips the data folder.
bool runBackup(const LibraryLocation& library, QString* error);
// Replaces the database by the one in the backup file `backupName`.
bool runRestore(const LibraryLocation& library, const QString& backupName, QString* error);
// Puts the files of the zip `zipName` back into the data folder, replacing files of
// the same name; other files stay.
bool runDataRestore(const LibraryLocation& library, const QString& zipName, QString* error);

} // namespace server::files
