/*
 * Checks each client-sent name with bareFileName, joins the result to the folder and then reads,
 * writes, removes or tests that path. A read of a missing file succeeds with empty bytes, and a
 * removal of a missing file succeeds too. A write first creates the parent folder and then stores
 * the bytes through QSaveFile.
 */
#include "server/files/FileStore.h"

#include "server/files/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

// When bareFileName refuses the name, *path is left untouched and its error is passed on;
// otherwise the path is the folder joined with the bare name.
bool safePath(const QString& folder, const QString& name, QString* path, QString* error) {
    QString bare;
    if (!bareFileName(name, &bare, error))
        return false;
    *path = QDir(folder).filePath(bare);
    return true;
}

} // namespace

bool readFileBytes(const QString& path, QByteArray* bytes, QString* error) {
    // Cleared first, so a missing file or a failed open leaves no old contents in the caller's
    // buffer.
    bytes->clear();
    // A missing path, or one that names a folder, counts as an empty file rather than as an error.
    if (!QFileInfo(path).isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            u"The file \"%1\" could not be read: %2"_s.arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists, so this fails only when the folder
    // cannot be made.
    if (!QDir().mkpath(info.absolutePath())) {
        *error = u"The folder for \"%1\" could not be created."_s.arg(info.fileName());
        return false;
    }
    QSaveFile file(path);
    // A short write fails too. The QSaveFile is then dropped without a commit, which leaves any
    // earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = u"The file \"%1\" could not be stored: %2"_s.arg(info.fileName(), file.errorString());
        return false;
    }
    return true;
}

bool readStoredFile(const QString& folder, const QString& name, QByteArray* bytes, QString* error) {
    QString path;
    return safePath(folder, name, &path, error) && readFileBytes(path, bytes, error);
}

bool writeStoredFile(const QString& folder, const QString& name, const QByteArray& bytes, QString* error) {
    QString path;
    return safePath(folder, name, &path, error) && writeFileAtomically(path, bytes, error);
}

bool removeStoredFile(const QString& folder, const QString& name, QString* error) {
    QString path;
    if (!safePath(folder, name, &path, error))
        return false;
    QFile file(path);
    // Removing a file that is not there counts as success.
    if (file.exists() && !file.remove()) {
        *error =
            u"The file \"%1\" could not be deleted: %2"_s.arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

bool storedFileExists(const QString& folder, const QString& name, bool* exists, QString* error) {
    QString path;
    if (!safePath(folder, name, &path, error))
        return false;
    *exists = QFileInfo(path).isFile();
    return true;
}

} // namespace server::files
