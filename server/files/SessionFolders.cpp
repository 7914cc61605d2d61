/*
 * Derives folder sets from ServerPaths: a session's library data folder with the shared folder,
 * and for a library file its database, its data folder and backups/<base name> under the server
 * folder.
 */
#include "server/files/SessionFolders.h"

#include "server/ServerPaths.h"
#include "server/ServerSession.h"

#include <QFileInfo>

namespace server {

files::FileFolders sessionFolders(ServerSession& session) {
    return {session.paths().libraryDataDir(session.libraryFile()), session.paths().sharedDir()};
}

files::LibraryLocation libraryLocation(const ServerPaths& paths, const QString& dbFile) {
    return {paths.libraryDatabase(dbFile), paths.libraryDataDir(dbFile),
            paths.serverDir() + QStringLiteral("/backups/") + QFileInfo(dbFile).completeBaseName()};
}

} // namespace server
