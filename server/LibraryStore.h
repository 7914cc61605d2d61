#pragma once
// The databases and folders of the server's data folder: what a start creates when it
// is missing, how a database is built from its schema script, and the list of
// libraries kept in the main library's DBS table.

#include "server/ServerPaths.h"

#include <QString>
#include <QStringList>

namespace server {

namespace db {
class FbDatabase;
}

class LibraryStore {
public:
    static constexpr auto MainLibraryName = "Main Library";

    explicit LibraryStore(const ServerPaths& paths);

    // Creates every folder and database that is missing: the blank template from the
    // library schema, the main library as a copy of the template with its DBS row, the
    // users database, and the data folder of each listed library. Existing databases
    // are never touched.
    bool prepare(QString* error) const;

    // Builds a new database at `path` by running the schema script `scriptResource`.
    // The database is built under a temporary name and renamed when complete, so a
    // failed build leaves no half-built database behind.
    static bool createDatabase(const QString& path, const QString& scriptResource, QString* error);

    // The database file names listed in the DBS table of `main`.
    static bool listedLibraries(db::FbDatabase& main, QStringList* dbFiles, QString* error);

private:
    bool createMainLibrary(QString* error) const;

    ServerPaths paths_;
};

} // namespace server
