/*
 * Owns one transaction handle and a cache of statements prepared in it, keyed by their exact SQL
 * text. begin() must run before prepare() or execute(), since statements are prepared against
 * handle_. Both commit and rollback drop every cached statement, and the destructor rolls back
 * whatever was not committed.
 */
#include "server/db/FbTransaction.h"

#include "server/db/SqlLog.h"

namespace server::db {

namespace {

// Read committed, newest record versions, waiting up to ten seconds for a lock that
// another connection holds: each call's transaction is short, so a wait ends soon.
constexpr char LockTimeoutSeconds = 10;
const char TransactionParameters[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_wait,     isc_tpb_lock_timeout,
                                      4, LockTimeoutSeconds, 0, 0, 0};

bool fail(const FbStatus& status, QString* error)
{
    if (error)
        *error = status.message();
    return false;
}

} // namespace

FbTransaction::FbTransaction(isc_db_handle* db)
    : db_(db)
{
}

FbTransaction::~FbTransaction()
{
    rollback();
}

bool FbTransaction::begin(QString* error)
{
    FbStatus status;
    // Count 1 means the transaction covers a single attachment, db_.
    if (isc_start_transaction(status.vector, &handle_, 1, db_, short(sizeof TransactionParameters),
                              TransactionParameters))
        return fail(status, error);
    return true;
}

bool FbTransaction::commit(QString* error)
{
    // Statements belong to this transaction, so they are released first. Any pointer returned by
    // prepare() is invalid afterwards.
    statements_.clear();
    FbStatus status;
    if (isc_commit_transaction(status.vector, &handle_) == 0)
        return true;
    fail(status, error);
    // After a failed commit the message is kept and the transaction is rolled back, so handle_
    // never stays open.
    rollback();
    return false;
}

void FbTransaction::rollback()
{
    statements_.clear();
    // Does nothing when the transaction was never started or has already ended, so the destructor
    // is harmless after a commit.
    if (!handle_)
        return;
    FbStatus status;
    isc_rollback_transaction(status.vector, &handle_);
    handle_ = 0;
}

FbStatement* FbTransaction::prepare(const QString& sql, QString* error)
{
    // Lookup uses the exact text, so a differently spaced statement is prepared anew. The cache
    // keeps ownership of the returned pointer.
    if (auto found = statements_.constFind(sql); found != statements_.constEnd())
        return found->get();
    qCDebug(lcSql).noquote() << sql;
    auto statement = std::make_shared<FbStatement>(db_);
    FbStatus status;
    if (!statement->prepare(&handle_, sql, status)) {
        fail(status, error);
        qCInfo(lcSql).noquote() << "refused:" << sql << '\n' << status.message();
        // A statement that fails to prepare is not cached, so the next call prepares it again.
        return nullptr;
    }
    statements_.insert(sql, statement);
    return statement.get();
}

bool FbTransaction::execute(const QString& sql, const QVariantList& params, qint64* rowsAffected, QString* error)
{
    FbStatement* statement = prepare(sql, error);
    if (!statement)
        return false;
    FbStatus status;
    if (!statement->execute(&handle_, params, status)) {
        qCInfo(lcSql).noquote() << "failed:" << sql << '\n' << status.message();
        return fail(status, error);
    }
    // The cursor of a select run through execute() is closed without reading its rows.
    statement->closeCursor();
    if (rowsAffected && !statement->rowsAffected(rowsAffected, status))
        return fail(status, error);
    return true;
}

} // namespace server::db
