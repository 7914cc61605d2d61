#pragma once
// Where the server keeps its databases and files, all below one data folder:
//   db.fdb            the main library (its DBS table lists every library)
//   blank.fdb         the blank template database
//   users.fdb         the hosted catalogue's user table
//   <name>.fdb        further libraries
//   tls/              the server's key and certificate
//   libraries/<base>/ each library's data folder ("libraries/db/" for db.fdb)
//   shared/           files shared by all libraries

#include <QString>

namespace server {

class ServerPaths {
public:
    static constexpr auto MainDatabaseFile = "db.fdb";
    static constexpr auto BlankDatabaseFile = "blank.fdb";
    static constexpr auto UsersDatabaseFile = "users.fdb";

    explicit ServerPaths(QString dataDir);

    QString serverDir() const { return dataDir_; }
    QString mainDatabase() const;
    QString blankDatabase() const;
    QString usersDatabase() const;
    // The path of a library's database file; empty for a name that is not a plain
    // file name (folders, "..").
    QString libraryDatabase(const QString& dbFile) const;
    QString tlsDir() const;
    QString librariesDir() const;
    // A library's data folder, named after its database file without the extension;
    // empty for a name that is not a plain file name.
    QString libraryDataDir(const QString& dbFile) const;
    QString sharedDir() const;

    // True for a bare file name that stays inside the data folder.
    static bool isPlainFileName(const QString& name);

private:
    QString dataDir_;
};

} // namespace server
