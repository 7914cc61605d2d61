#pragma once
// The server's remote methods of shared files, packages, pictures, library databases,
// backups and restores, and the start-up step that gives the server's folders their
// default files.

#include "server/MethodTable.h"

#include <QString>

namespace server {

class ServerPaths;

void registerFileMethods(MethodTable& methods);

// Gives the server-wide folder and the data folder of every listed library the
// default files they lack. Runs on every start, after the databases are prepared.
bool prepareServerFiles(const ServerPaths& paths, QString* error);

} // namespace server
