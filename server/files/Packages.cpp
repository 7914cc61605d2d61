/*
 * Builds a client package as a zip held in memory. members picks the file list for the kind, then
 * zipFiles writes those files through a QBuffer into the caller's byte array. Scripts and Views
 * take every file below the folder, subfolders included; drop-down lists and reports take only
 * top-level files whose names match a pattern.
 */
#include "server/files/Packages.h"

#include "server/files/Zip.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

// Top-level files of `folder` whose names match `pattern` in full.
QStringList topLevelFiles(const QString& folder, const QRegularExpression& pattern) {
    QStringList names;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : all) {
        if (pattern.match(name).hasMatch())
            names << name;
    }
    return names;
}

QStringList members(Package kind, const QString& folder) {
    switch (kind) {
    case Package::Scripts:
    case Package::Views:
        return filesBelow(folder);
    case Package::DropdownLists: {
        static const QRegularExpression lists(
            u"^(LIBRARY|LIBRARY_NEW|BORROWERS|BORROWERS_NEW|LIB_COPIES)(\\.lst|_\\d+\\.txt)$"_s);
        return topLevelFiles(folder, lists);
    }
    case Package::Reports: {
        static const QRegularExpression reports(
            u"^(.+\\.(rpt|lab)|reports\\.ini|labels\\.ini|custview\\.ini)$"_s,
            QRegularExpression::CaseInsensitiveOption);
        return topLevelFiles(folder, reports);
    }
    }
    return {};
}

} // namespace

bool buildPackage(Package kind, const QString& folder, QByteArray* zip, QString* error) {
    zip->clear();
    QBuffer buffer(zip);
    buffer.open(QIODevice::WriteOnly);
    return zipFiles(folder, members(kind, folder), &buffer, error);
}

} // namespace server::files
