/*
 * Wraps one DSQL statement handle. prepare() allocates the handle once, prepares the text, reads
 * the statement type and describes both the output columns and the input parameters, and it must
 * run before execute(). execute() rebinds every parameter from a saved copy of the engine's input
 * description. A select leaves a cursor open for fetch(); any other statement receives its one
 * output row directly from execute2. The output descriptor is refilled on every fetch, so a row's
 * values must be read before the next fetch.
 */
#include "server/db/FbStatement.h"


namespace server::db {

namespace {

constexpr unsigned short Dialect = 3;

// Decodes a little-endian integer of len bytes from an info reply through isc_vax_integer.
int readInfoInt(const char* p, int len)
{
    return int(isc_vax_integer(p, short(len)));
}

} // namespace

FbStatement::FbStatement(isc_db_handle* db)
    : db_(db)
{
}

FbStatement::~FbStatement()
{
    if (handle_) {
        FbStatus status;
        // DSQL_drop releases the handle together with any cursor still open on it. The status is
        // ignored because a destructor cannot report it.
        isc_dsql_free_statement(status.vector, &handle_, DSQL_drop);
    }
}

bool FbStatement::prepare(isc_tr_handle* tr, const QString& sql, FbStatus& status)
{
    // The handle is allocated only on the first prepare. A later prepare reuses it for new text.
    if (!handle_ && isc_dsql_allocate_statement(status.vector, db_, &handle_))
        return false;
    const QByteArray text = sql.toUtf8();
    // Length 0: the text is read up to its terminating zero, so statements longer
    // than 64 KB are not cut.
    if (isc_dsql_prepare(status.vector, tr, &handle_, 0, text.constData(), Dialect, nullptr))
        return false;
    // The type is read first so that returnsCursor() and isDdl() are valid as soon as prepare
    // succeeds.
    return queryType(status) && describe(status);
}

bool FbStatement::queryType(FbStatus& status)
{
    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16];
    if (isc_dsql_sql_info(status.vector, &handle_, sizeof items, items, sizeof buffer, buffer))
        return false;
    type_ = 0;
    // The reply is the item byte, a two-byte length, then the value. A reply starting with any
    // other item leaves type_ 0, which counts as neither a select nor DDL.
    if (buffer[0] == isc_info_sql_stmt_type) {
        const int len = readInfoInt(buffer + 1, 2);
        type_ = readInfoInt(buffer + 3, len);
    }
    return true;
}

bool FbStatement::describe(FbStatus& status)
{
    if (isc_dsql_describe(status.vector, &handle_, Dialect, output_.get()))
        return false;
    // When the first describe reports more columns than the descriptor holds, the descriptor is
    // grown and described again.
    if (!output_.complete()) {
        output_.grow();
        if (isc_dsql_describe(status.vector, &handle_, Dialect, output_.get()))
            return false;
    }
    // Data buffers are allocated only once the final column count is known, and before any execute
    // or fetch writes into them.
    output_.allocateBuffers();
    if (isc_dsql_describe_bind(status.vector, &handle_, Dialect, input_.get()))
        return false;
    if (!input_.complete()) {
        input_.grow();
        if (isc_dsql_describe_bind(status.vector, &handle_, Dialect, input_.get()))
            return false;
    }
    // The copy is needed because bindParameter overwrites sqltype, sqllen and sqldata, and execute
    // restores each variable from it.
    describedInput_.assign(input_.get()->sqlvar, input_.get()->sqlvar + input_.count());
    return true;
}

bool FbStatement::execute(isc_tr_handle* tr, const QVariantList& params, FbStatus& status)
{
    // Closes any cursor left by a previous run so the same handle can be executed again.
    closeCursor();
    const int n = input_.count();
    // The variables point into these vectors, which stay alive until the engine has read the
    // parameters during the execute call below.
    std::vector<QByteArray> storage(static_cast<size_t>(n));
    std::vector<ISC_SHORT> indicators(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        // Each run starts from the engine's description: binding changes a variable's
        // type to the one its value is sent in.
        input_.var(i) = describedInput_[size_t(i)];
        // Missing values bind as NULL. For example, with params {5} and two placeholders, the
        // second gets an invalid QVariant, which isNullValue treats as null.
        const QVariant value = i < params.size() ? params[i] : QVariant();
        if (!bindParameter(input_.var(i), value, BlobContext{db_, tr}, &storage[size_t(i)], &indicators[size_t(i)],
                           status))
            return false;
    }
    XSQLDA* in = n > 0 ? input_.get() : nullptr;
    if (returnsCursor()) {
        // For a select, execute only opens the cursor, and the rows come from fetch().
        if (isc_dsql_execute(status.vector, tr, &handle_, Dialect, in))
            return false;
        cursorOpen_ = true;
        return true;
    }
    XSQLDA* out = output_.count() > 0 ? output_.get() : nullptr;
    // execute2 writes the single result row straight into output_. A null output descriptor is
    // passed when the statement has no columns.
    return isc_dsql_execute2(status.vector, tr, &handle_, Dialect, in, out) == 0;
}

bool FbStatement::fetch(bool* hasRow, FbStatus& status)
{
    const ISC_STATUS rc = isc_dsql_fetch(status.vector, &handle_, Dialect, output_.get());
    // 100 is the engine's end-of-cursor code. It closes the cursor and counts as success with no
    // row, while any other nonzero code is an error left in status.
    if (rc == 100) {
        *hasRow = false;
        closeCursor();
        return true;
    }
    *hasRow = rc == 0;
    return rc == 0;
}

void FbStatement::closeCursor()
{
    if (!cursorOpen_)
        return;
    FbStatus status;
    // DSQL_close ends the cursor but keeps the statement prepared for another execute.
    isc_dsql_free_statement(status.vector, &handle_, DSQL_close);
    cursorOpen_ = false;
}

bool FbStatement::rowsAffected(qint64* rows, FbStatus& status)
{
    const char items[] = {isc_info_sql_records};
    char buffer[64];
    if (isc_dsql_sql_info(status.vector, &handle_, sizeof items, items, sizeof buffer, buffer))
        return false;
    *rows = 0;
    if (buffer[0] != isc_info_sql_records)
        return true;
    // Skips the outer item byte and its two-byte length. What follows is a list of tag, two-byte
    // length and value, ended by isc_info_end.
    const char* p = buffer + 3;
    const char* end = buffer + sizeof buffer;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        const int len = readInfoInt(p, 2);
        p += 2;
        const int count = readInfoInt(p, len);
        p += len;
        // Select counts are skipped, so only changed rows are summed. For example, 3 updated rows
        // and 2 deleted rows give 5.
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count
            || item == isc_info_req_delete_count)
            *rows += count;
    }
    return true;
}

} // namespace server::db
