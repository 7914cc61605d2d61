/*
 * Moves whole files between folders and zip archives through QuaZip. filesBelow lists a tree as
 * sorted relative paths. zipFiles reads each listed file whole and adds it under that relative
 * name. unzipInto walks the entries in order, creating folder entries and writing file entries
 * with writeFileAtomically. Each function stops at the first failure and leaves its message in
 * *error; nothing already written is undone.
 */
#include "server/files/Zip.h"

#include "server/files/FileStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

// An entry name is safe when it is relative and none of its parts climbs upwards.
bool isSafeEntryName(const QString& name) {
    // Backslashes and colons are refused outright, so neither a Windows separator nor a drive
    // prefix such as "C:" reaches QDir::filePath.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    // SkipEmptyParts lets "docs/" (a folder entry) and "a//b" through as [docs] and [a, b], while
    // "." or ".." in any position is refused.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(u".."_s) && !parts.contains(u"."_s);
}

} // namespace

QStringList filesBelow(const QString& root) {
    QStringList files;
    const QDir dir(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << dir.relativeFilePath(it.next());
    // Sorting keeps the entry order the same on every build, whatever order the file system
    // returns.
    files.sort();
    return files;
}

bool zipFiles(const QString& root, const QStringList& relativePaths, QIODevice* out, QString* error) {
    QuaZip zip(out);
    if (!zip.open(QuaZip::mdCreate)) {
        *error = u"The zip archive could not be created (error %1)."_s.arg(zip.getZipError());
        return false;
    }
    for (const QString& relative : relativePaths) {
        const QString path = QDir(root).filePath(relative);
        QByteArray bytes;
        if (!readFileBytes(path, &bytes, error))
            return false;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(relative, path)) ||
            entry.write(bytes) != bytes.size()) {
            *error = u"\"%1\" could not be added to the zip archive."_s.arg(relative);
            return false;
        }
        entry.close();
        // The entry's error is checked after close, so failures while finishing the entry are
        // caught as well as failures while writing it.
        if (entry.getZipError() != UNZ_OK) {
            *error = u"\"%1\" could not be added to the zip archive."_s.arg(relative);
            return false;
        }
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        *error = u"The zip archive could not be completed (error %1)."_s.arg(zip.getZipError());
        return false;
    }
    return true;
}

bool unzipInto(const QString& zipPath, const QString& folder, QString* error) {
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = u"\"%1\" is not a readable zip archive."_s.arg(QFileInfo(zipPath).fileName());
        return false;
    }
    // goToNextFile returns false both at the end of the list and on a read error; the getZipError
    // check after the loop tells the two apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!isSafeEntryName(name)) {
            *error = u"The zip archive entry \"%1\" is refused: it leads out of the folder."_s.arg(name);
            return false;
        }
        const QString target = QDir(folder).filePath(name);
        // A name ending in "/" is a folder entry. It only creates the folder, so empty folders in
        // the archive are restored too.
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target)) {
                *error = u"The folder \"%1\" could not be created."_s.arg(name);
                return false;
            }
            continue;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            *error = u"The zip archive entry \"%1\" could not be read."_s.arg(name);
            return false;
        }
        const QByteArray bytes = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            *error = u"The zip archive entry \"%1\" is damaged."_s.arg(name);
            return false;
        }
        if (!writeFileAtomically(target, bytes, error))
            return false;
    }
    if (zip.getZipError() != UNZ_OK) {
        *error = u"\"%1\" is a damaged zip archive."_s.arg(QFileInfo(zipPath).fileName());
        return false;
    }
    return true;
}

} // namespace server::files
