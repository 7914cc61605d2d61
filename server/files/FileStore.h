#pragma once
// Reading and writing the server's stored files by the names clients send. Every
// name goes through bareFileName first, so nothing outside `folder` is touched.
// Writes replace a file atomically: the new contents go to a temporary file that is
// renamed over the old one only when it is complete.

#include <QByteArray>
#include <QString>

namespace server::files {

// *bytes := the file's contents, or empty when the folder holds no such file.
bool readStoredFile(const QString& folder, const QString& name, QByteArray* bytes, QString* error);
// Stores `bytes` under the bare name, creating the folder when needed.
bool writeStoredFile(const QString& folder, const QString& name, const QByteArray& bytes, QString* error);
// Removes the file; a missing file is no error.
bool removeStoredFile(const QString& folder, const QString& name, QString* error);
// *exists := whether the folder holds the file.
bool storedFileExists(const QString& folder, const QString& name, bool* exists, QString* error);

// The same operations on a file path that is already known to be safe.
bool readFileBytes(const QString& path, QByteArray* bytes, QString* error);
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

} // namespace server::files
