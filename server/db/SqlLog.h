#pragma once
// Logging category of every statement the server runs ("tamberlo.sql").

#include <QLoggingCategory>

namespace server::db {
Q_DECLARE_LOGGING_CATEGORY(lcSql)
} // namespace server::db
