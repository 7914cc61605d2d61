#pragma once
// The method groups of the server's own remote methods.

#include "server/MethodTable.h"

namespace server {

// EchoString, the statement methods of the providers and the direct statements.
void registerSqlMethods(MethodTable& methods);
// Library switch, field names, statistics, schema listing and logins.
void registerLibraryMethods(MethodTable& methods);

} // namespace server
