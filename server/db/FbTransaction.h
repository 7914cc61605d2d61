#pragma once
// One Firebird transaction on an attachment, with the statements prepared in it.
// A transaction still open when it goes out of scope is rolled back.

#include "server/db/FbStatement.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <ibase.h>
#include <memory>

namespace server::db {

class FbTransaction {
public:
    explicit FbTransaction(isc_db_handle* db);
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    bool begin(QString* error);
    bool commit(QString* error);
    void rollback();
    isc_tr_handle* handle() { return &handle_; }
    BlobContext blobs() { return BlobContext{db_, &handle_}; }

    // The statement for `sql`, prepared on first use and kept until the transaction ends.
    FbStatement* prepare(const QString& sql, QString* error);
    // Runs `sql` with positional parameters; *rowsAffected (optional) counts the rows
    // it inserted, updated or deleted.
    bool execute(const QString& sql, const QVariantList& params, qint64* rowsAffected, QString* error);

private:
    isc_db_handle* db_;
    isc_tr_handle handle_ = 0;
    QHash<QString, std::shared_ptr<FbStatement>> statements_;
};

} // namespace server::db
