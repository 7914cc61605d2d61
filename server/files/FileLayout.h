#pragma once
// Where the server keeps its shared files. A library's data folder holds its settings,
// lists and catalogues at the top level and these sub-folders; the server-wide folder
// holds what every library shares.

#include <QDir>
#include <QString>

namespace server::files {

// In a library's data folder: view templates (one sub-folder per table), item and
// borrower pictures.
inline QString viewDir(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("view"));
}
inline QString itemPictureDir(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("item_img"));
}
inline QString borrowerPictureDir(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("bor_img"));
}

// In the server-wide folder: window styles with their list, web-search scripts,
// notice and e-mail templates.
inline QString stylesDir(const QString& sharedDir) {
    return QDir(sharedDir).filePath(QStringLiteral("styles"));
}
inline QString scriptsDir(const QString& sharedDir) {
    return QDir(sharedDir).filePath(QStringLiteral("scripts"));
}
inline QString templatesDir(const QString& sharedDir) {
    return QDir(sharedDir).filePath(QStringLiteral("templates"));
}
inline QString styleListFile() {
    return QStringLiteral("styles.lst");
}

} // namespace server::files
