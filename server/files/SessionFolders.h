#pragma once
// The folders of the server's file methods, as seen from one connection.

#include "server/files/Backups.h"
#include "server/files/FileOperations.h"

#include <QString>

namespace server {

class ServerPaths;
class ServerSession;

// The data folder of the session's open library and the server-wide folder.
files::FileFolders sessionFolders(ServerSession& session);
// The database, data folder and backup folder of the library `dbFile`.
files::LibraryLocation libraryLocation(const ServerPaths& paths, const QString& dbFile);

} // namespace server
