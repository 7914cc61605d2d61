#pragma once
// The server's one place for putting input into SQL text: literals between single
// quotes (quotes doubled) and identifiers between double quotes (double quotes doubled).

#include <QString>

namespace server::db {

QString quotedLiteral(const QString& text);
QString quotedIdentifier(const QString& name);

} // namespace server::db
