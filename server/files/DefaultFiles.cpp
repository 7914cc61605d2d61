/*
 * Copies the default files compiled into the program's resources into a folder. It walks the
 * resource tree and writes only the files the folder lacks, each at the same relative path.
 */
#include "server/files/DefaultFiles.h"

#include "server/files/FileStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

// The resources of a static library must be registered by name, outside any namespace.
static void registerDefaultResources() {
    Q_INIT_RESOURCE(defaults);
}

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

bool installMissing(const QString& resourceRoot, const QString& folder, QString* error) {
    registerDefaultResources();
    const QDir root(resourceRoot);
    QDirIterator it(resourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(folder).filePath(root.relativeFilePath(source));
        // Files the folder already has are left untouched, so local changes to them survive.
        if (QFileInfo::exists(target))
            continue;
        QByteArray bytes;
        // The first read or write that fails stops the copy; files copied before it stay in place.
        if (!readFileBytes(source, &bytes, error) || !writeFileAtomically(target, bytes, error))
            return false;
    }
    return true;
}

} // namespace

bool installLibraryDefaults(const QString& dataDir, QString* error) {
    return installMissing(u":/serverfiles/defaults/library"_s, dataDir, error);
}

bool installSharedDefaults(const QString& sharedDir, QString* error) {
    return installMissing(u":/serverfiles/defaults/shared"_s, sharedDir, error);
}

} // namespace server::files
