/*
 * Creates the data folder's folders and databases when they are missing. prepare runs in a fixed
 * order: the folders, then the blank template built from the library schema, then the main library
 * copied from that template, then the users database, then a data folder for each library listed
 * in DBS and for db.fdb. The main library has to come after the template because it is a copy of
 * it. Each database is built under a ".part" name and renamed into place only once it is complete.
 */
#include "server/LibraryStore.h"

#include "server/db/FbDatabase.h"
#include "server/db/SqlLog.h"
#include "server/db/SqlQuote.h"
#include "server/db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace server {

namespace {

// Qt resource paths, read with QFile like ordinary files.
const QString LibrarySchema = QStringLiteral(":/schema/library.sql");
const QString UsersSchema = QStringLiteral(":/schema/users.sql");

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// For example, ".../db.fdb" gives ".../db.fdb.part".
QString partialName(const QString& path)
{
    return path + QStringLiteral(".part");
}

bool makeFolder(const QString& path, QString* error)
{
    // mkpath also succeeds when the folder already exists.
    return QDir().mkpath(path) || fail(error, QStringLiteral("Cannot create the folder %1.").arg(path));
}

} // namespace

LibraryStore::LibraryStore(const ServerPaths& paths)
    : paths_(paths)
{
}

bool LibraryStore::prepare(QString* error) const
{
    for (const QString& folder : {paths_.serverDir(), paths_.tlsDir(), paths_.librariesDir(), paths_.sharedDir()})
        if (!makeFolder(folder, error))
            return false;
    if (!QFileInfo::exists(paths_.blankDatabase()) && !createDatabase(paths_.blankDatabase(), LibrarySchema, error))
        return false;
    if (!QFileInfo::exists(paths_.mainDatabase()) && !createMainLibrary(error))
        return false;
    if (!QFileInfo::exists(paths_.usersDatabase()) && !createDatabase(paths_.usersDatabase(), UsersSchema, error))
        return false;

    db::FbDatabase main;
    QStringList libraries;
    if (!main.open(paths_.mainDatabase(), error) || !listedLibraries(main, &libraries, error))
        return false;
    // db.fdb is appended so that libraries/db is created even when db.fdb has no DBS row. If it is
    // also listed, the second mkpath simply succeeds.
    libraries.append(QLatin1String(ServerPaths::MainDatabaseFile));
    for (const QString& file : std::as_const(libraries)) {
        const QString folder = paths_.libraryDataDir(file);
        // Names that are not plain file names give an empty folder path and are skipped instead of
        // failing the start.
        if (!folder.isEmpty() && !makeFolder(folder, error))
            return false;
    }
    return true;
}

bool LibraryStore::createDatabase(const QString& path, const QString& scriptResource, QString* error)
{
    QFile script(scriptResource);
    if (!script.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("The schema %1 is missing.").arg(scriptResource));
    const QStringList statements = db::splitSqlScript(QString::fromUtf8(script.readAll()));

    const QString partial = partialName(path);
    // Removes a ".part" file left behind by an interrupted build before creating the database
    // again.
    QFile::remove(partial);
    db::FbDatabase database;
    QString message;
    // Built without forced writes, which would wait for the disk at each of the
    // script's commits; they are switched on once the database is complete.
    bool built = database.create(partial, &message)
        && database.open(partial, &message, db::FbDatabase::ForcedWrites::Off);
    // Stops at the first failing statement, and its message becomes the one reported.
    for (qsizetype i = 0; built && i < statements.size(); ++i)
        built = database.execute(statements[i], &message);
    built = built && database.open(partial, &message, db::FbDatabase::ForcedWrites::On);
    // The database is closed before the rename, so the file is not held open while it is moved.
    database.close();
    // QFile::rename does not overwrite an existing file. If a file has appeared at path in the
    // meantime, the rename fails and the partial database is deleted.
    if (built && QFile::rename(partial, path)) {
        qCInfo(db::lcSql).noquote() << "created" << path;
        return true;
    }
    QFile::remove(partial);
    return fail(error, QStringLiteral("Cannot create the database %1: %2").arg(path, message));
}

bool LibraryStore::createMainLibrary(QString* error) const
{
    const QString path = paths_.mainDatabase();
    const QString partial = partialName(path);
    QFile::remove(partial);
    // Every library starts as a copy of the blank template.
    if (!QFile::copy(paths_.blankDatabase(), partial))
        return fail(error, QStringLiteral("Cannot copy the blank database to %1.").arg(partial));
    db::FbDatabase main;
    QString message;
    // The new main library lists itself in DBS, with MainLibraryName as its name and db.fdb as its
    // file. Both values are passed through quotedLiteral.
    const bool listed = main.open(partial, &message)
        && main.execute(QStringLiteral("INSERT INTO DBS (DB_NAME, DB_FILE) VALUES (")
                            + db::quotedLiteral(QLatin1String(MainLibraryName)) + QStringLiteral(", ")
                            + db::quotedLiteral(QLatin1String(ServerPaths::MainDatabaseFile)) + u')',
                        &message);
    main.close();
    if (listed && QFile::rename(partial, path))
        return true;
    QFile::remove(partial);
    return fail(error, QStringLiteral("Cannot create the database %1: %2").arg(path, message));
}

bool LibraryStore::listedLibraries(db::FbDatabase& main, QStringList* dbFiles, QString* error)
{
    dataset::DataPacket packet;
    if (!main.query(QStringLiteral("SELECT DB_FILE FROM DBS"), &packet, error))
        return false;
    // The list is cleared only after the query succeeds, so on failure dbFiles keeps its previous
    // contents.
    dbFiles->clear();
    for (const dataset::Row& row : packet.rows)
        dbFiles->append(row.value(0).toString());
    return true;
}

} // namespace server
