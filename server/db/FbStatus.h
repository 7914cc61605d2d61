#pragma once
// The status vector of one Firebird client call and the engine's own message for it.

#include <QString>
#include <ibase.h>

namespace server::db {

struct FbStatus {
    ISC_STATUS_ARRAY vector{};

    bool failed() const { return vector[0] == 1 && vector[1] != 0; }
    // Firebird's message lines (fb_interpret), joined by line breaks.
    QString message() const;
};

} // namespace server::db
