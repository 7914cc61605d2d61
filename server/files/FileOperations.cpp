/*
 * Maps each file method onto one folder of the client's FileFolders and passes the name and bytes
 * to the FileStore helpers, which check the name and then read or write the file. Data files,
 * pictures and record views live under the open library's data folder, while templates, styles and
 * scripts live under the shared folder. Packages are handed to buildPackage together with the
 * folder chosen for their kind.
 */
#include "server/files/FileOperations.h"

#include "server/files/FileLayout.h"
#include "server/files/FileStore.h"
#include "server/files/SafeName.h"

#include "platform/ini/TextFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

// Item pictures and borrower pictures have separate folders under the data folder; any kind other
// than Item goes to the borrower folder.
QString pictureDir(const FileFolders& folders, PictureKind kind) {
    return kind == PictureKind::Item ? itemPictureDir(folders.dataDir) : borrowerPictureDir(folders.dataDir);
}

} // namespace

bool downloadDataFile(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error) {
    return readStoredFile(folders.dataDir, name, bytes, error);
}

bool uploadDataFile(const FileFolders& folders, const QString& name, const QByteArray& bytes,
                    QString* error) {
    return writeStoredFile(folders.dataDir, name, bytes, error);
}

bool downloadTextFile(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error) {
    return readStoredFile(templatesDir(folders.sharedDir), name, bytes, error);
}

bool uploadTextFile(const FileFolders& folders, const QString& name, const QByteArray& bytes,
                    QString* error) {
    return writeStoredFile(templatesDir(folders.sharedDir), name, bytes, error);
}

bool downloadSkin(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error) {
    return readStoredFile(stylesDir(folders.sharedDir), name, bytes, error);
}

// A missing style list reads as empty bytes, so this answers an empty list rather than failing.
bool skinList(const FileFolders& folders, QString* names, QString* error) {
    QByteArray bytes;
    if (!readStoredFile(stylesDir(folders.sharedDir), styleListFile(), &bytes, error))
        return false;
    // Each line is trimmed and blank lines are dropped; for example, lines " a", "" and "b " give
    // "a\nb".
    QStringList lines = textLines(decodeText(bytes));
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    *names = lines.join(u'\n');
    return true;
}

bool downloadPackage(const FileFolders& folders, Package kind, QByteArray* zip, QString* error) {
    // Scripts come from the shared folder, views from the library's view folder, and dropdown
    // lists and reports from the data folder itself. The kind is passed on to buildPackage in
    // every case.
    switch (kind) {
    case Package::Scripts:
        return buildPackage(kind, scriptsDir(folders.sharedDir), zip, error);
    case Package::Views:
        return buildPackage(kind, viewDir(folders.dataDir), zip, error);
    case Package::DropdownLists:
    case Package::Reports:
        return buildPackage(kind, folders.dataDir, zip, error);
    }
    // Reached only for a value outside the enum, and no error text is set then.
    return false;
}

bool uploadViewFile(const FileFolders& folders, const QString& name, const QString& table,
                    const QByteArray& bytes, QString* error) {
    QString tableFolder;
    // The table name becomes a sub-folder of the view folder, so it goes through bareFileName like
    // the file name and can fail the call before anything is written.
    if (!bareFileName(table, &tableFolder, error))
        return false;
    return writeStoredFile(QDir(viewDir(folders.dataDir)).filePath(tableFolder), name, bytes, error);
}

bool pictureExists(const FileFolders& folders, PictureKind kind, const QString& name, bool* exists,
                   QString* error) {
    return storedFileExists(pictureDir(folders, kind), name, exists, error);
}

bool uploadPicture(const FileFolders& folders, PictureKind kind, const QString& name, const QByteArray& bytes,
                   QString* error) {
    return writeStoredFile(pictureDir(folders, kind), name, bytes, error);
}

bool downloadPicture(const FileFolders& folders, PictureKind kind, const QString& name,
                     const QString& barcode, QByteArray* bytes, QString* error) {
    // The barcode is used only when no name is given and a barcode is: name "" with barcode "B123"
    // reads "B123.jpg". A given name always wins, and this holds for both picture kinds.
    const QString file = name.isEmpty() && !barcode.isEmpty() ? barcode + u".jpg"_s : name;
    return readStoredFile(pictureDir(folders, kind), file, bytes, error);
}

} // namespace server::files
