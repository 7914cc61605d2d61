#pragma once
// Conversions between Firebird's SQL variables and the values of a data packet:
// the field description of a result column, the value of a fetched column, and the
// binding of a parameter value.

#include "platform/dataset/DataPacket.h"
#include "server/db/FbStatus.h"

#include <QByteArray>
#include <QVariant>
#include <ibase.h>
#include <optional>

namespace server::db {

// The attachment and transaction that blob values are read from and written to.
struct BlobContext {
    isc_db_handle* db = nullptr;
    isc_tr_handle* tr = nullptr;
};

// Name, type, sizes, origin and NOT NULL of a result column; empty for a type the
// packet cannot carry. isKey is left for the caller, which knows the primary keys.
std::optional<dataset::FieldDef> describeColumn(const XSQLVAR& v);

// The value of a fetched column (null QVariant for NULL) as `type` carries it.
bool readColumn(const XSQLVAR& v, dataset::FieldType type, BlobContext blobs, QVariant* value, FbStatus& status);

// True for a value that is written as NULL: none, or an invalid date or time.
bool isNullValue(const QVariant& value);

// Points the input variable at `value`, converted for its described type; `storage`
// keeps the bytes until the statement has run. Blobs are created in `blobs`.
bool bindParameter(XSQLVAR& v, const QVariant& value, BlobContext blobs, QByteArray* storage,
                   ISC_SHORT* indicator, FbStatus& status);

} // namespace server::db
