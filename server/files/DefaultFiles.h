#pragma once
// The files a folder starts with, so that every window of the client finds what it
// reads: the per-library data folder (settings, rule and value lists, label sheets,
// home page, catalogues, drop-down lists, view templates) and the server-wide folder
// (window styles with their list, web-search scripts, notice and e-mail templates).
// They are shipped inside the program; a file the folder already has is never replaced.

#include <QString>

namespace server::files {

bool installLibraryDefaults(const QString& dataDir, QString* error);
bool installSharedDefaults(const QString& sharedDir, QString* error);

} // namespace server::files
