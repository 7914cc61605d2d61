#pragma once
// File names that clients send are reduced to a bare name inside one server folder:
// "\" and "/" both end a folder part and only the last part is kept, so a client may
// send a full local path of its own machine. A name that climbs out with "..", or
// whose last part is empty, "." or "..", or that holds control characters, is refused.

#include <QString>

namespace server::files {

// Sets *bare to the last part of `name`. Returns false with *error set when the name
// is refused.
bool bareFileName(const QString& name, QString* bare, QString* error);

} // namespace server::files
