#pragma once
// The methods of library databases: unique file names, creating, renaming and deleting
// libraries, generator resets, and scheduled backups and restores with their lists.

#include "server/MethodTable.h"

namespace server {

void registerLibraryAdminMethods(MethodTable& methods);

} // namespace server
