/*
 * Registers the library administration methods: finding a free database name, creating, renaming
 * and deleting libraries, resetting generators, and scheduling or listing backups and restores.
 * The list of libraries is the DBS table of the main database, reached through MainLibrary, which
 * reuses the session's attachment or opens and counts one of its own. Deleting and restoring first
 * take the library over with LibraryRegistry's beginReplace, which can refuse. Each success must
 * end with finishReplace. Backups and restores run later on the shared JobQueue, and the call only
 * answers that the job was queued.
 */
#include "server/files/LibraryAdminMethods.h"

#include "server/LibraryStore.h"
#include "server/MethodArgs.h"
#include "server/ServerPaths.h"
#include "server/ServerSession.h"
#include "server/db/FbDatabase.h"
#include "server/db/SqlQuote.h"
#include "server/files/Backups.h"
#include "server/files/DefaultFiles.h"
#include "server/files/FbBackup.h"
#include "server/files/JobQueue.h"
#include "server/files/LibraryRegistry.h"
#include "server/files/SessionFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace server {

namespace {

Q_LOGGING_CATEGORY(lcLibraries, "tamberlo.server.libraries")

const QString MainFile = QLatin1String(ServerPaths::MainDatabaseFile);

// Values of the first argument of ScheduleBackupRestore; any other number reaches the error at the
// end of that method.
enum class Job { Backup = 0, Restore = 1, DataRestore = 2 };

// The main library: the session's own attachment when it is the open library, else
// one of our own for the length of the call, counted as a use like the session's.
class MainLibrary {
public:
    explicit MainLibrary(ServerSession& session) : session_(session) {}
    // Only an attachment this object opened is closed and released; the session's own attachment
    // stays open.
    ~MainLibrary() {
        if (own_.isOpen()) {
            own_.close();
            files::LibraryRegistry::shared().release(session_.paths().mainDatabase());
        }
    }

    db::FbDatabase* get(QString* error) {
        // An exact, case-sensitive match against the main file name decides whether the session's
        // attachment is reused.
        if (session_.libraryFile() == MainFile)
            return session_.library(error);
        if (own_.isOpen())
            return &own_;
        // Acquire and release are paired: the release happens here when the open fails, and
        // otherwise in the destructor.
        files::LibraryRegistry::shared().acquire(session_.paths().mainDatabase());
        if (own_.open(session_.paths().mainDatabase(), error))
            return &own_;
        files::LibraryRegistry::shared().release(session_.paths().mainDatabase());
        return nullptr;
    }

    bool listed(QStringList* dbFiles, QString* error) {
        db::FbDatabase* main = get(error);
        return main && LibraryStore::listedLibraries(*main, dbFiles, error);
    }

private:
    ServerSession& session_;
    db::FbDatabase own_;
};

// The other libraries: a listed database file other than the main library.
bool isOtherLibrary(ServerSession& session, const QString& dbFile, QString* error) {
    QStringList listed;
    // The cheap checks come first, so the main database is opened only for a plain name that is
    // not the main file. When the name is simply not listed, false is returned with error still
    // empty, and callers rely on that.
    return ServerPaths::isPlainFileName(dbFile) && dbFile != MainFile &&
           MainLibrary(session).listed(&listed, error) && listed.contains(dbFile);
}

bool isLibrary(ServerSession& session, const QString& dbFile, QString* error) {
    return dbFile == MainFile || isOtherLibrary(session, dbFile, error);
}

// Answers a Boolean method; an error of the server itself fails the call.
bool answer(QVariantList& values, int parameters, bool result) {
    ensureValues(values, parameters);
    values.append(result);
    return true;
}

bool getUniqueDbName(ServerSession& session, QVariantList& values, QString* error) {
    QStringList listed;
    if (!MainLibrary(session).listed(&listed, error))
        return false;
    const ServerPaths& paths = session.paths();
    // Tries lib1.fdb, lib2.fdb and so on, taking the first name that is not listed (ignoring case)
    // and has no database, data folder or backup folder. With lib1 listed and only lib2's backups
    // left, the answer is lib3.fdb. The loop has no upper bound.
    for (int n = 1;; ++n) {
        const QString name = u"lib%1.fdb"_s.arg(n);
        // The backups of a deleted library stay; a new library gets a name of its own.
        if (!listed.contains(name, Qt::CaseInsensitive) && !QFileInfo::exists(paths.libraryDatabase(name)) &&
            !QFileInfo::exists(paths.libraryDataDir(name)) &&
            !QFileInfo::exists(libraryLocation(paths, name).backupDir)) {
            values.append(name);
            return true;
        }
    }
}

// A new library database is a copy of the blank template, taken through a backup so
// that it is consistent even while other connections have the template open. It is
// built under a temporary name and renamed when complete.
bool copyTemplate(const ServerPaths& paths, const QString& target, QString* error) {
    // The work folder and the backup file in it are removed when `work` goes out of scope.
    QTemporaryDir work;
    const QString backup = work.filePath(u"blank.fbk"_s);
    const QString partial = target + u".partial"_s;
    QStringList log;
    // Any partial file left at this path is cleared before building a new one.
    QFile::remove(partial);
    // The copy appears under the target name only after the backup, the restore and the rename all
    // succeed; a failure at any step removes the partial file.
    const bool ok =
        work.isValid() && files::backupDatabase(paths.blankDatabase(), backup, &log, error) &&
        files::restoreDatabase(backup, partial, &log, error) &&
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        QFile::remove(partial);
        // When no step left a message, as after a failed rename or an invalid work folder, a
        // general one is set.
        if (error->isEmpty())
            *error = u"The new library database could not be written."_s;
    }
    return ok;
}

bool createNewLibrary(ServerSession& session, QVariantList& values, QString* error) {
    // Argument 0 is the display name and argument 1 the database file name; both are trimmed.
    const QString name = textArg(values, 0).trimmed();
    const QString dbFile = textArg(values, 1).trimmed();
    const ServerPaths& paths = session.paths();
    MainLibrary main(session);
    QStringList listed;
    if (!main.listed(&listed, error))
        return false;
    if (name.isEmpty())
        return failWith(error, u"The new library needs a name."_s);
    // The file must be a plain name with an "fdb" suffix in any case and a non-empty base:
    // "lib4.FDB" passes, while ".fdb" and "lib4.db" fail.
    if (!ServerPaths::isPlainFileName(dbFile) ||
        QFileInfo(dbFile).suffix().compare(u"fdb"_s, Qt::CaseInsensitive) ||
        QFileInfo(dbFile).completeBaseName().isEmpty())
        return failWith(
            error,
            u"\"%1\" is not a library file name: it must be a plain name ending in \".fdb\"."_s.arg(dbFile));
    const QString database = paths.libraryDatabase(dbFile);
    const QString dataDir = paths.libraryDataDir(dbFile);
    // The reserved database files count as taken, so a library cannot be created over the main,
    // blank or users database.
    for (const char* reserved :
         {ServerPaths::MainDatabaseFile, ServerPaths::BlankDatabaseFile, ServerPaths::UsersDatabaseFile})
        listed << QLatin1String(reserved);
    if (listed.contains(dbFile, Qt::CaseInsensitive) || QFileInfo::exists(database) ||
        QFileInfo::exists(dataDir))
        return failWith(error,
                        u"The library file \"%1\" is in use already; choose another name."_s.arg(dbFile));

    // The steps run in this order: copy the database, list it in DBS, then install the data folder
    // defaults. A failed insert removes the copied database.
    if (!copyTemplate(paths, database, error))
        return false;
    db::FbDatabase* mainDb = main.get(error);
    const QString insert = u"INSERT INTO DBS (DB_NAME, DB_FILE) VALUES (%1, %2)"_s.arg(
        db::quotedLiteral(name), db::quotedLiteral(dbFile));
    if (!mainDb || !mainDb->execute(insert, error)) {
        QFile::remove(database);
        return false;
    }
    if (!files::installLibraryDefaults(dataDir, error))
        return false;
    qCInfo(lcLibraries).noquote() << "library created:" << dbFile << name;
    // The result follows the two arguments.
    return answer(values, 2, true);
}

bool renameLibrary(ServerSession& session, QVariantList& values, QString* error) {
    // Unlike the display name, the file name is not trimmed, so it must match DB_FILE exactly.
    const QString dbFile = textArg(values, 0);
    const QString name = textArg(values, 1).trimmed();
    MainLibrary main(session);
    db::FbDatabase* mainDb = main.get(error);
    dataset::DataPacket rows;
    if (!mainDb || !mainDb->query(u"SELECT COUNT(*) FROM DBS WHERE DB_FILE = ?"_s, {dbFile}, &rows, error))
        return false;
    // An empty name or an unlisted file answers false rather than failing the call.
    if (name.isEmpty() || rows.rows.value(0).value(0).toInt() == 0)
        return answer(values, 2, false);
    const QString update = u"UPDATE DBS SET DB_NAME = %1 WHERE DB_FILE = %2"_s.arg(db::quotedLiteral(name),
                                                                                   db::quotedLiteral(dbFile));
    return mainDb->execute(update, error) && answer(values, 2, true);
}

// Marks the library as being replaced when no other connection has it open, and
// closes the session's own attachment to it; the session attaches again on its next
// use of the library, once the replacement is finished.
bool takeOver(ServerSession& session, const QString& dbFile) {
    QString ignored;
    // Attached first, so that the session's own use is the one counted as its own.
    const bool own = session.libraryFile() == dbFile && session.library(&ignored);
    // The session's own use is passed as a count of 1 when present. Its attachment is closed only
    // after beginReplace has accepted the mark.
    if (!files::LibraryRegistry::shared().beginReplace(session.paths().libraryDatabase(dbFile), own ? 1 : 0))
        return false;
    if (own)
        session.closeLibrary();
    return true;
}

bool deleteLibrary(ServerSession& session, QVariantList& values, QString* error) {
    const QString dbFile = textArg(values, 0);
    QString reason;
    // Only a listed library other than the main one can be deleted, and a refusal is answered as
    // false rather than as an error.
    if (!isOtherLibrary(session, dbFile, &reason)) {
        qCInfo(lcLibraries).noquote()
            << "delete of" << dbFile << "refused: not a library other than the main one" << reason;
        return answer(values, 1, false);
    }
    if (!takeOver(session, dbFile)) {
        qCInfo(lcLibraries).noquote() << "delete of" << dbFile << "refused: in use";
        return answer(values, 1, false);
    }
    const files::LibraryLocation library = libraryLocation(session.paths(), dbFile);
    // A session that has this library open is first moved to the main library; if that fails, the
    // replace mark is cleared and the call fails.
    if (session.libraryFile() == dbFile && !session.switchLibrary(MainFile, error)) {
        files::LibraryRegistry::shared().finishReplace(library.database);
        return false;
    }
    MainLibrary main(session);
    db::FbDatabase* mainDb = main.get(error);
    // A database file that is already gone counts as removed, so the DBS row can still be deleted.
    bool ok = QFile::remove(library.database) || !QFileInfo::exists(library.database);
    if (ok && mainDb)
        ok = mainDb->execute(u"DELETE FROM DBS WHERE DB_FILE = %1"_s.arg(db::quotedLiteral(dbFile)), error);
    // After a successful takeOver, finishReplace runs on every path before the method returns.
    files::LibraryRegistry::shared().finishReplace(library.database);
    if (!mainDb)
        return false;
    // The data folder is removed only once both the database file and its DBS row are gone; the
    // backup folder is not touched.
    if (ok)
        QDir(library.dataDir).removeRecursively();
    qCInfo(lcLibraries).noquote() << "library" << dbFile << (ok ? "deleted" : "could not be deleted");
    return answer(values, 1, ok);
}

// The generator's value as text; empty when `gen` names no generator or `val` is
// neither empty nor a whole number.
bool resetId(ServerSession& session, QVariantList& values, QString* error) {
    // Argument 0 names the generator and argument 2 holds the new value; argument 1 is not read.
    ensureValues(values, 3);
    const QString generator = textArg(values, 0).trimmed();
    const QString text = textArg(values, 2).trimmed();
    db::FbDatabase* library = session.library(error);
    dataset::DataPacket found;
    // The name is looked up in RDB$GENERATORS first, so only a name found there reaches the
    // statements built below.
    if (!library || !library->query(u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                    u"WHERE RDB$GENERATOR_NAME = CAST(? AS VARCHAR(255))"_s,
                                    {generator}, &found, error))
        return false;
    bool isNumber = true;
    // An empty text sets isNumber to false but skips the SET. For example, val "" only reads the
    // current value, val "250" sets it and reads 250 back, and val "x" answers empty.
    const qlonglong value = text.toLongLong(&isNumber);
    if (found.rows.isEmpty() || (!text.isEmpty() && !isNumber)) {
        values.append(QString());
        return true;
    }
    // The name from the catalogue is quoted as an identifier before it is put into the statements.
    const QString name = db::quotedIdentifier(found.rows.first().value(0).toString());
    dataset::DataPacket current;
    if ((!text.isEmpty() && !library->execute(u"SET GENERATOR %1 TO %2"_s.arg(name).arg(value), error)) ||
        !library->query(u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name), &current, error))
        return false;
    // GEN_ID with a step of 0 reads the value without changing it.
    values.append(current.rows.value(0).value(0).toString());
    return true;
}

bool scheduleBackupRestore(ServerSession& session, QVariantList& values, QString* error) {
    ensureValues(values, 3);
    // Argument 0 is the job number, argument 1 the database file and argument 2 the backup file
    // name, which Backup does not read.
    const int what = values[0].toInt();
    const QString dbFile = textArg(values, 1);
    const QString backup = textArg(values, 2);
    // When the name is simply not a library, error is still empty and gets its own message; an
    // error already set by the server passes through unchanged.
    if (!isLibrary(session, dbFile, error))
        return error->isEmpty() ? failWith(error, u"\"%1\" is not a library of this server."_s.arg(dbFile))
                                : false;
    const files::LibraryLocation library = libraryLocation(session.paths(), dbFile);
    files::JobQueue& jobs = files::JobQueue::backups();
    // A job's outcome only reaches the log; the client gets true as soon as the job is queued.
    const auto report = [dbFile](const char* job, bool ok, const QString& message) {
        qCInfo(lcLibraries).noquote() << job << "of" << dbFile << (ok ? u"done"_s : u"failed: "_s + message);
    };

    switch (Job(what)) {
    case Job::Backup:
        jobs.schedule([library, report] {
            QString message;
            report("backup", files::runBackup(library, &message), message);
        });
        return answer(values, 3, true);
    case Job::Restore:
        // The backup must be one that is listed for this library. The take-over then lasts until
        // the job's own finishReplace, covering both the wait in the queue and the restore itself.
        if (!files::backupFiles(library, false).contains(backup))
            return failWith(error,
                            u"There is no backup file \"%1\" of this library on the server."_s.arg(backup));
        if (!takeOver(session, dbFile))
            return failWith(
                error, u"The library \"%1\" is open on another workstation, so it cannot be restored "
                       u"now. Close it there (or switch to another library) and try again."_s.arg(dbFile));
        jobs.schedule([library, backup, report] {
            QString message;
            report("restore", files::runRestore(library, backup, &message), message);
            files::LibraryRegistry::shared().finishReplace(library.database);
        });
        return answer(values, 3, true);
    case Job::DataRestore:
        // Unlike Restore, no take-over happens before a data folder restore is queued.
        if (!files::backupFiles(library, true).contains(backup))
            return failWith(
                error, u"There is no data folder backup \"%1\" of this library on the server."_s.arg(backup));
        jobs.schedule([library, backup, report] {
            QString message;
            report("data folder restore", files::runDataRestore(library, backup, &message), message);
        });
        return answer(values, 3, true);
    }
    // Reached for a job number outside 0 to 2.
    return failWith(error, u"Unknown backup or restore job %1."_s.arg(what));
}

bool getBackupFiles(ServerSession& session, QVariantList& values, QString*) {
    ensureValues(values, 1);
    // Lists the backups of the session's open library, not of a library the caller names; argument
    // 0 set to true selects data folder backups.
    const files::LibraryLocation library = libraryLocation(session.paths(), session.libraryFile());
    values.append(files::backupFiles(library, values[0].toBool()).join(u'\n'));
    return true;
}

} // namespace

// Method names as clients send them. Each handler gets the session, the argument list and an error
// slot.
void registerLibraryAdminMethods(MethodTable& methods) {
    methods.insert(u"GetUniqueDbName"_s, getUniqueDbName);
    methods.insert(u"CreateNewLibrary"_s, createNewLibrary);
    methods.insert(u"RenameLibrary"_s, renameLibrary);
    methods.insert(u"DeleteLibrary"_s, deleteLibrary);
    methods.insert(u"ResetId"_s, resetId);
    methods.insert(u"ScheduleBackupRestore"_s, scheduleBackupRestore);
    methods.insert(u"ExecGetBackupFiles"_s, getBackupFiles);
}

} // namespace server
