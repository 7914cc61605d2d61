/*
 * Defines the SQL category, with info and higher messages shown by default.
 */
#include "server/db/SqlLog.h"

namespace server::db {
Q_LOGGING_CATEGORY(lcSql, "tamberlo.sql", QtInfoMsg)
} // namespace server::db
