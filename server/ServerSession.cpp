/*
 * Runs one client connection's calls and owns its database attachments. call sends
 * "TServerMethods1.<Name>" through the server's shared method table and handles the provider open
 * and apply commands itself. The library attachment is held through a unique_ptr, so a switch can
 * open the new library before it drops the old one. Each library attachment is paired with an
 * acquire in files::LibraryRegistry, which closeLibrary releases. The blank and users attachments
 * are plain members opened on first use.
 */
#include "server/ServerSession.h"

#include "server/ApplyUpdates.h"
#include "server/LibraryServer.h"
#include "server/MethodArgs.h"
#include "server/files/LibraryRegistry.h"

namespace server {

namespace {

const QString MethodPrefix = QStringLiteral("TServerMethods1.");
const QString OpenProviderCommand = QStringLiteral("DSProvider.Open");
const QString ApplyUpdatesCommand = QStringLiteral("DSProvider.ApplyUpdates");

// Lists user tables only: system tables and views are left out. The names are trimmed because the
// system table pads them with blanks.
const QString TableListQuery = QStringLiteral(
    "SELECT TRIM(RDB$RELATION_NAME) AS \"TableName\" FROM RDB$RELATIONS "
    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1");

} // namespace

ServerSession::ServerSession(LibraryServer& server)
    : server_(server)
    , libraryFile_(QLatin1String(ServerPaths::MainDatabaseFile))
    , library_(std::make_unique<db::FbDatabase>())
{
}

ServerSession::~ServerSession()
{
    closeLibrary();
}

const ServerPaths& ServerSession::paths() const
{
    return server_.paths();
}

bool ServerSession::call(const QString& command, QVariantList& values, QString* error)
{
    // A prefixed name that is not in the table falls through to the unknown-method error, as does
    // any other command.
    if (command.startsWith(MethodPrefix)) {
        const MethodTable& methods = server_.methods();
        if (const auto method = methods.constFind(command.mid(MethodPrefix.size())); method != methods.cend())
            return (*method)(*this, values, error);
    } else if (command == OpenProviderCommand) {
        return openProvider(values, error);
    } else if (command == ApplyUpdatesCommand) {
        return applyToProvider(values, error);
    }
    return failWith(error, QStringLiteral("Unknown method: ") + command);
}

db::FbDatabase* ServerSession::attach(db::FbDatabase& database, const QString& path, QString* error)
{
    // An attachment that is already open is returned as it is, so the path matters only for the
    // first open or an open after a close.
    if (!database.isOpen() && !database.open(path, error))
        return nullptr;
    return &database;
}

bool ServerSession::attachLibrary(db::FbDatabase& database, const QString& path, QString* error)
{
    // The use is registered before the open so that no delete or restore can replace the file in
    // between. If the open fails, the use is released again, which keeps acquires and releases
    // balanced.
    files::LibraryRegistry::shared().acquire(path);
    if (database.open(path, error))
        return true;
    files::LibraryRegistry::shared().release(path);
    return false;
}

db::FbDatabase* ServerSession::library(QString* error)
{
    if (!library_->isOpen() && !attachLibrary(*library_, paths().libraryDatabase(libraryFile_), error))
        return nullptr;
    return library_.get();
}

void ServerSession::closeLibrary()
{
    if (!library_->isOpen())
        return;
    library_->close();
    // The release uses the path derived from libraryFile_, which must still name the file that was
    // acquired. switchLibrary therefore closes the old library before it changes libraryFile_.
    files::LibraryRegistry::shared().release(paths().libraryDatabase(libraryFile_));
}

db::FbDatabase* ServerSession::blank(QString* error)
{
    return attach(blank_, paths().blankDatabase(), error);
}

db::FbDatabase* ServerSession::users(QString* error)
{
    return attach(users_, paths().usersDatabase(), error);
}

db::FbDatabase* ServerSession::database(ProviderDatabase which, QString* error)
{
    switch (which) {
    case ProviderDatabase::Library: return library(error);
    case ProviderDatabase::Blank: return blank(error);
    case ProviderDatabase::Users: return users(error);
    }
    return nullptr;
}

bool ServerSession::switchLibrary(const QString& dbFile, QString* error)
{
    const QString path = paths().libraryDatabase(dbFile);
    if (path.isEmpty())
        return failWith(error, QStringLiteral("%1 is not a library database name.").arg(dbFile));
    auto next = std::make_unique<db::FbDatabase>();
    if (!attachLibrary(*next, path, error))
        return false;
    // The old library is released only after the new one is attached, so a failed switch leaves
    // the session on its previous library.
    closeLibrary();
    library_ = std::move(next);
    libraryFile_ = dbFile;
    return true;
}

void ServerSession::prepareStatement(const Provider& provider, const QString& sql)
{
    // Preparing again for the same provider replaces the earlier statement. The Library and Tmp
    // providers keep separate entries even though both run on the open library.
    statements_.insert(QLatin1String(provider.name), sql);
}

const Provider* ServerSession::provider(const QVariant& name, QString* error) const
{
    const Provider* found = findProvider(name.toString());
    // The error is set here, but the null result is returned to the caller, which then returns
    // false.
    if (!found)
        failWith(error, QStringLiteral("Unknown provider: ") + name.toString());
    return found;
}

bool ServerSession::openProvider(QVariantList& values, QString* error)
{
    const Provider* p = provider(values.value(0), error);
    if (!p)
        return false;
    QString sql = statements_.value(QLatin1String(p->name));
    // Schema mode overrides any prepared statement, but only for DataSetProvider1.
    // TmpDataSetProvider keeps running its own statement on the same library.
    if (p == &LibraryProvider && schemaMode_)
        sql = TableListQuery;
    // A provider that was never prepared gets an empty statement from the hash and is refused
    // here, before any database is attached.
    if (sql.trimmed().isEmpty())
        return failWith(error, QStringLiteral("No statement has been prepared for the provider %1.")
                                   .arg(QLatin1String(p->name)));
    db::FbDatabase* database = this->database(p->database, error);
    dataset::DataPacket packet;
    if (!database || !database->query(sql, &packet, error))
        return false;
    // The encoded packet is appended after the client's values, so it is the last element of the
    // reply.
    values.append(dataset::encodePacket(packet));
    return true;
}

bool ServerSession::applyToProvider(QVariantList& values, QString* error)
{
    const Provider* p = provider(values.value(0), error);
    if (!p)
        return false;
    dataset::Delta delta;
    if (!dataset::decodeDelta(values.value(1).toByteArray(), &delta, error))
        return false;
    // When the third value is absent, -1 is passed to applyDelta. A value that is present but not
    // numeric converts through toInt to 0.
    const QVariant maxErrors = values.value(2);
    db::FbDatabase* database = this->database(p->database, error);
    dataset::ApplyResult result;
    if (!database || !applyDelta(*database, delta, maxErrors.isValid() ? maxErrors.toInt() : -1, &result, error))
        return false;
    values.append(dataset::encodeApplyResult(result));
    return true;
}

} // namespace server
