#pragma once
// Writes a client's change log to the tables its fields came from, in one transaction.
// Each change is written to the origin table of its fields: inserts list only the
// fields the client assigned (so column defaults apply), modifications set only the
// changed fields, and a row is found by its table's primary key, or by all its
// original non-blob values where the key is not among the fields. Fields without an
// origin (expressions) are skipped; a deletion removes the row of the first table.
//
// A change that Firebird refuses, or whose row is gone or changed, is undone on its
// own and reported with its message. maxErrors: -1 writes every other change; n
// tolerates n refusals; once more changes are refused than tolerated, nothing of the
// change log is written and the refusals so far are answered.

#include "platform/dataset/DataPacket.h"

#include <QString>

namespace server {

namespace db {
class FbDatabase;
}

// False with *error set only when the apply itself fails (nothing is written).
bool applyDelta(db::FbDatabase& database, const dataset::Delta& delta, int maxErrors, dataset::ApplyResult* result,
                QString* error);

} // namespace server
