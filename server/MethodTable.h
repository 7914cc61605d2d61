#pragma once
// The server's remote methods by name ("EchoString", not "TServerMethods1.EchoString").
// Each subsystem of the server registers its own methods into the one table.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

namespace server {

class ServerSession;

// values: the positional parameters as sent; a method writes var parameters back in
// place and appends its answer. Returns false with *error set on failure.
using Method = std::function<bool(ServerSession& session, QVariantList& values, QString* error)>;
using MethodTable = QHash<QString, Method>;

} // namespace server
