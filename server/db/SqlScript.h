#pragma once
// Splits an SQL script written for isql into the statements the server runs one by
// one: a statement ends at the current terminator (";" at first), "SET TERM x" changes
// the terminator, comments are dropped, and the isql-only commands (SET SQL DIALECT,
// SET AUTODDL, SET NAMES, COMMIT) are left out because each statement is committed
// on its own.

#include <QString>
#include <QStringList>

namespace server::db {

QStringList splitSqlScript(const QString& script);

} // namespace server::db
