/*
 * Runs a library's backups and restores and records each run. A backup first picks a free name
 * stem. The engine then writes the .fbk, and the data folder is zipped into a .part file that is
 * renamed into place. A restore first checks that the chosen name is a bare file name with the
 * right suffix in the backup folder. It builds the result under a staging name and only then
 * renames it over the original. Every run passes its log and outcome to finish, which writes the
 * report.
 */
#include "server/files/Backups.h"

#include "server/files/FbBackup.h"
#include "server/files/SafeName.h"
#include "server/files/Zip.h"

#include "platform/ini/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

const QString DatabaseSuffix = u"fbk"_s;
const QString DataSuffix = u"zip"_s;

// Local time, used only in the log lines.
QString stamp() {
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// A name for a new backup of the library that no file in the folder has yet.
QString newBackupStem(const LibraryLocation& library) {
    const QDir folder(library.backupDir);
    const QString stem = QFileInfo(library.database).completeBaseName() + u'_' +
                         QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
    QString candidate = stem;
    // When lib_<stamp>.fbk or lib_<stamp>.zip already exists, lib_<stamp>_2 is tried next, then
    // _3, until neither file exists.
    for (int n = 2;
         folder.exists(candidate + u'.' + DatabaseSuffix) || folder.exists(candidate + u'.' + DataSuffix);
         ++n)
        candidate = stem + u'_' + QString::number(n);
    return candidate;
}

// Replaces `target` by `source` in one step.
bool replaceFile(const QString& source, const QString& target, QString* error) {
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = u"\"%1\" could not be replaced."_s.arg(QFileInfo(target).fileName());
        return false;
    }
    return true;
}

// The zip is written under a temporary name and renamed when complete.
bool zipDataFolder(const QString& dataDir, const QString& zipPath, QString* error) {
    QFile file(zipPath + u".part"_s);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"\"%1\" could not be created: %2"_s.arg(QFileInfo(zipPath).fileName(), file.errorString());
        return false;
    }
    const bool ok =
        zipFiles(dataDir, filesBelow(dataDir), &file, error) && replaceFile(file.fileName(), zipPath, error);
    file.close();
    if (!ok)
        QFile::remove(file.fileName());
    return ok;
}

// One of the library's backups by the name a client chose from the list.
bool existingBackup(const LibraryLocation& library, const QString& name, const QString& suffix, QString* path,
                    QString* error) {
    QString bare;
    if (!bareFileName(name, &bare, error))
        return false;
    *path = QDir(library.backupDir).filePath(bare);
    // The suffix is compared without regard to case, so a zip cannot be chosen for a database
    // restore, nor an .fbk for a data restore.
    if (QFileInfo(bare).suffix().compare(suffix, Qt::CaseInsensitive) != 0 || !QFileInfo(*path).isFile()) {
        *error = u"There is no backup file \"%1\" on the server."_s.arg(bare);
        return false;
    }
    return true;
}

// Writes the report of a run, ending with its outcome, into the data folder.
bool finish(const LibraryLocation& library, const QString& logName, QStringList log, bool ok,
            const QString& what, QString* error) {
    if (ok)
        log << u"%1 completed successfully at %2."_s.arg(what, stamp());
    else
        log << u"ERROR! %1 failed at %2: %3"_s.arg(what, stamp(), *error);
    QString logError;
    // Failing to write the report turns only a successful run into a failure; a failed run keeps
    // its own error.
    if (!writeTextFile(QDir(library.dataDir).filePath(logName), joinCrLf(log), &logError) && ok) {
        *error = logError;
        return false;
    }
    return ok;
}

bool moveFilesInto(const QString& from, const QString& to, QString* error) {
    // Parent folders are created for each relative path, and the loop stops at the first file it
    // cannot place.
    for (const QString& relative : filesBelow(from)) {
        const QString target = QDir(to).filePath(relative);
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            *error = u"The folder for \"%1\" could not be created."_s.arg(relative);
            return false;
        }
        if (!replaceFile(QDir(from).filePath(relative), target, error))
            return false;
    }
    return true;
}

} // namespace

QStringList backupFiles(const LibraryLocation& library, bool dataFolder) {
    const QString pattern = u"*."_s + (dataFolder ? DataSuffix : DatabaseSuffix);
    QStringList names = QDir(library.backupDir).entryList({pattern}, QDir::Files, QDir::Name);
    // Names end in a yyyyMMdd_HHmmss stamp, so reversing the name order puts the newest backup of
    // a database name first.
    std::reverse(names.begin(), names.end());
    return names;
}

bool runBackup(const LibraryLocation& library, QString* error) {
    const QString stem = newBackupStem(library);
    const QString backupFile = QDir(library.backupDir).filePath(stem + u'.' + DatabaseSuffix);
    const QString zipFile = QDir(library.backupDir).filePath(stem + u'.' + DataSuffix);
    QStringList log{u"Backup of %1 started at %2."_s.arg(QFileInfo(library.database).fileName(), stamp())};
    // Each later step runs only while ok is still true, so the first failure skips the rest while
    // the log is still written.
    bool ok = QDir().mkpath(library.backupDir);
    if (!ok)
        *error = u"The backup folder could not be created."_s;
    ok = ok && backupDatabase(library.database, backupFile, &log, error);
    if (ok)
        log << u"Database saved to %1."_s.arg(QFileInfo(backupFile).fileName());
    else
        QFile::remove(backupFile);
    // The data folder is zipped only after the database backup succeeded.
    ok = ok && zipDataFolder(library.dataDir, zipFile, error);
    if (ok)
        log << u"Data folder saved to %1."_s.arg(QFileInfo(zipFile).fileName());
    return finish(library, u"last_backup.log"_s, log, ok, u"Backup"_s, error);
}

bool runRestore(const LibraryLocation& library, const QString& backupName, QString* error) {
    QStringList log{u"Restore of %1 from %2 started at %3."_s.arg(QFileInfo(library.database).fileName(),
                                                                  backupName, stamp())};
    const QString staging = library.database + u".restoring"_s;
    QString backupFile;
    bool ok = existingBackup(library, backupName, DatabaseSuffix, &backupFile, error);
    if (ok) {
        // A staging file left from an earlier run is removed, because the restore builds a new
        // database and needs the path free.
        QFile::remove(staging);
        ok = restoreDatabase(backupFile, staging, &log, error) &&
             replaceFile(staging, library.database, error);
        // After a successful rename nothing is left at this path; after a failure this removes the
        // partly built database.
        QFile::remove(staging);
    }
    if (!ok)
        log << u"The database was left as it was."_s;
    return finish(library, u"last_restore.log"_s, log, ok, u"Restore"_s, error);
}

bool runDataRestore(const LibraryLocation& library, const QString& zipName, QString* error) {
    QStringList log{u"Restore of the data folder from %1 started at %2."_s.arg(zipName, stamp())};
    QString zipFile;
    bool ok = existingBackup(library, zipName, DataSuffix, &zipFile, error);
    if (ok) {
        // Unpacked beside the data folder, so that the files move in by renaming.
        QTemporaryDir staging(QFileInfo(library.dataDir).absolutePath() + u"/restoring-XXXXXX"_s);
        // unzipInto is called only for a valid folder and sets its own error when it fails.
        ok = staging.isValid() && unzipInto(zipFile, staging.path(), error);
        if (!staging.isValid())
            *error = u"A folder to unpack the zip into could not be created."_s;
        if (ok)
            log << u"Unpacked %1 files."_s.arg(filesBelow(staging.path()).size());
        else
            log << u"The data folder was left as it was."_s;
        // Files are moved in only after the log line is added; the temporary folder and whatever
        // is left in it are deleted when staging goes out of scope.
        ok = ok && moveFilesInto(staging.path(), library.dataDir, error);
    }
    return finish(library, u"last_restore.log"_s, log, ok, u"Restore of the data folder"_s, error);
}

} // namespace server::files
