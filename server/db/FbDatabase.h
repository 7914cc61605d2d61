#pragma once
// An attachment to one Firebird database over the client API: the embedded engine for
// a plain file path, a Firebird server for "host:path". Every query() and execute()
// runs in its own transaction, committed on success and rolled back on failure; the
// error text is Firebird's own message.

#include "platform/dataset/DataPacket.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <ibase.h>

namespace server::db {

class FbTransaction;

class FbDatabase {
public:
    // Whether the engine writes each page through to the disk before a commit returns:
    // on for every database the server serves; a database being built, or one that
    // only tests use, can do without.
    enum class ForcedWrites { Keep, On, Off };

    FbDatabase() = default;
    ~FbDatabase();
    FbDatabase(const FbDatabase&) = delete;
    FbDatabase& operator=(const FbDatabase&) = delete;

    // Creates a new database (UTF8, dialect 3, default page size) and attaches to it.
    bool create(const QString& path, QString* error);
    bool open(const QString& path, QString* error, ForcedWrites forcedWrites = ForcedWrites::Keep);
    void close();
    bool isOpen() const { return handle_ != 0; }
    QString path() const { return path_; }
    isc_db_handle* handle() { return &handle_; }

    // All rows of `sql` with the field descriptions of its columns.
    bool query(const QString& sql, dataset::DataPacket* packet, QString* error);
    bool query(const QString& sql, const QVariantList& params, dataset::DataPacket* packet, QString* error);
    // Runs one statement exactly as sent.
    bool execute(const QString& sql, QString* error);

    // The result of a statement prepared and run in `tr`, as a data packet.
    bool fetchPacket(FbTransaction& tr, const QString& sql, const QVariantList& params,
                     dataset::DataPacket* packet, QString* error);
    // Primary-key columns of `table` in key order (empty when it has none); read
    // from the catalogue once per attachment and forgotten after a schema change.
    bool primaryKey(FbTransaction& tr, const QString& table, QStringList* columns, QString* error);

private:
    bool readRows(FbTransaction& tr, const QString& sql, const QVariantList& params, dataset::DataPacket* packet,
                  bool markKeys, QString* error);

    isc_db_handle handle_ = 0;
    QString path_;
    QHash<QString, QStringList> primaryKeys_;
};

} // namespace server::db
