#pragma once
// One prepared DSQL statement: prepare, describe, execute with parameters, fetch rows
// and count the rows it changed.

#include "server/db/FbStatus.h"
#include "server/db/FbValues.h"
#include "server/db/SqlDescriptor.h"

#include <QString>
#include <QVariantList>
#include <ibase.h>
#include <vector>

namespace server::db {

class FbStatement {
public:
    explicit FbStatement(isc_db_handle* db);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    // Prepares `sql` exactly as given and describes its result columns and parameters.
    bool prepare(isc_tr_handle* tr, const QString& sql, FbStatus& status);

    bool returnsCursor() const { return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd; }
    bool isDdl() const { return type_ == isc_info_sql_stmt_ddl; }
    SqlDescriptor& columns() { return output_; }

    // Runs the statement with positional `params`. A cursor stays open for fetch();
    // a statement that returns one row without a cursor (RETURNING, EXECUTE PROCEDURE)
    // leaves that row in columns().
    bool execute(isc_tr_handle* tr, const QVariantList& params, FbStatus& status);
    // Fetches the next row into columns(); *hasRow is false at the end.
    bool fetch(bool* hasRow, FbStatus& status);
    void closeCursor();
    // Rows inserted, updated or deleted by the last execute().
    bool rowsAffected(qint64* rows, FbStatus& status);

private:
    bool describe(FbStatus& status);
    bool queryType(FbStatus& status);

    isc_db_handle* db_;
    isc_stmt_handle handle_ = 0;
    int type_ = 0;
    bool cursorOpen_ = false;
    SqlDescriptor output_;
    SqlDescriptor input_;
    std::vector<XSQLVAR> describedInput_; // input_ as the engine described it
};

} // namespace server::db
