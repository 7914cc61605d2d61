// The methods of shared files, packages and pictures. Downloads answer with the file's
// bytes after their parameters and put their number into the var size parameter 0;
// an empty answer means that the server has no such file. Uploads answer true once
// the file is stored; a refused name fails the call with the reason.

#include "server/files/FileMethods.h"

#include "server/LibraryStore.h"
#include "server/MethodArgs.h"
#include "server/ServerPaths.h"
#include "server/ServerSession.h"
#include "server/db/FbDatabase.h"
#include "server/files/Catalogues.h"
#include "server/files/DefaultFiles.h"
#include "server/files/LibraryAdminMethods.h"
#include "server/files/SessionFolders.h"

using namespace Qt::StringLiterals;

namespace server {

namespace {

using files::Definition;
using files::FileFolders;
using files::Package;
using files::PictureKind;

using Reader = std::function<bool(const FileFolders&, const QVariantList&, QByteArray*, QString*)>;
using Writer = std::function<bool(const FileFolders&, const QVariantList&, QString*)>;

// Turns a reader into a method. After ensureValues for the parameter count, the reader fills
// bytes; their size goes into values[0] and the bytes are appended after the parameters. With two
// parameters and a 10-byte file, values[0] becomes 10 and values[2] holds the bytes.
Method download(int parameters, Reader read) {
    return [parameters, read](ServerSession& session, QVariantList& values, QString* error) {
        ensureValues(values, parameters);
        QByteArray bytes;
        if (!read(sessionFolders(session), values, &bytes, error))
            return false;
        // Slot 0 is overwritten with the size, so the readers take their own inputs from slot 1
        // onwards.
        values[0] = qlonglong(bytes.size());
        values.append(bytes);
        return true;
    };
}

// Turns a writer into a method that appends true once the writer has succeeded; on failure error
// holds the writer's reason.
Method store(int parameters, Writer write) {
    return [parameters, write](ServerSession& session, QVariantList& values, QString* error) {
        ensureValues(values, parameters);
        if (!write(sessionFolders(session), values, error))
            return false;
        values.append(true);
        return true;
    };
}

// Package downloads have one parameter, the size slot, and their reader ignores the values.
Method packageDownload(Package kind) {
    return download(1, [kind](const FileFolders& folders, const QVariantList&, QByteArray* zip,
                              QString* error) { return files::downloadPackage(folders, kind, zip, error); });
}

// Registers three methods named after the noun: for Item these are ExecItemPictureExists,
// ExecUploadItemPicture and ExecDownloadItemPicture.
void registerPictureMethods(MethodTable& methods, const QString& noun, PictureKind kind) {
    methods.insert(u"Exec%1PictureExists"_s.arg(noun), [kind](ServerSession& session, QVariantList& values,
                                                              QString* error) {
        ensureValues(values, 1);
        bool exists = false;
        if (!files::pictureExists(sessionFolders(session), kind, textArg(values, 0), &exists, error))
            return false;
        values.append(exists);
        return true;
    });
    methods.insert(u"ExecUpload%1Picture"_s.arg(noun),
                   store(2, [kind](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::uploadPicture(folders, kind, textArg(values, 0), values[1].toByteArray(),
                                                   error);
                   }));
    methods.insert(u"ExecDownload%1Picture"_s.arg(noun),
                   download(kind == PictureKind::Borrower ? 3 : 2,
                            [kind](const FileFolders& folders, const QVariantList& values, QByteArray* bytes,
                                   QString* error) {
                                return files::downloadPicture(folders, kind, textArg(values, 1),
                                                              textArg(values, 2), bytes, error);
                            }));
}

// Registers ExecUpload<noun> with name, description, category and bytes, and ExecDelete<noun> with
// name and category.
void registerDefinitionMethods(MethodTable& methods, const QString& noun, Definition kind) {
    methods.insert(u"ExecUpload%1"_s.arg(noun),
                   store(4, [kind](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::uploadDefinition(folders.dataDir, kind, textArg(values, 0),
                                                      textArg(values, 1), textArg(values, 2),
                                                      values[3].toByteArray(), error);
                   }));
    methods.insert(u"ExecDelete%1"_s.arg(noun),
                   store(2, [kind](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::deleteDefinition(folders.dataDir, kind, textArg(values, 0),
                                                      textArg(values, 1), error);
                   }));
}

} // namespace

void registerFileMethods(MethodTable& methods) {
    methods.insert(u"ExecDownloadDataFile"_s,
                   download(2, [](const FileFolders& folders, const QVariantList& values, QByteArray* bytes,
                                  QString* error) {
                       return files::downloadDataFile(folders, textArg(values, 1), bytes, error);
                   }));
    methods.insert(u"ExecUploadDataFile"_s,
                   store(2, [](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::uploadDataFile(folders, textArg(values, 0), values[1].toByteArray(),
                                                    error);
                   }));
    methods.insert(u"ExecDownloadTextFile"_s,
                   download(2, [](const FileFolders& folders, const QVariantList& values, QByteArray* bytes,
                                  QString* error) {
                       return files::downloadTextFile(folders, textArg(values, 1), bytes, error);
                   }));
    methods.insert(u"ExecUploadTextFile"_s,
                   store(2, [](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::uploadTextFile(folders, textArg(values, 0), values[1].toByteArray(),
                                                    error);
                   }));
    methods.insert(u"ExecDownloadSkin"_s,
                   download(2, [](const FileFolders& folders, const QVariantList& values, QByteArray* bytes,
                                  QString* error) {
                       return files::downloadSkin(folders, textArg(values, 1), bytes, error);
                   }));
    // The skin list is appended as one string value.
    methods.insert(u"GetSkinList"_s, [](ServerSession& session, QVariantList& values, QString* error) {
        QString names;
        if (!files::skinList(sessionFolders(session), &names, error))
            return false;
        values.append(names);
        return true;
    });
    methods.insert(u"ExecDownloadScriptFiles"_s, packageDownload(Package::Scripts));
    methods.insert(u"ExecDownloadDropdownListFiles"_s, packageDownload(Package::DropdownLists));
    methods.insert(u"ExecDownloadViewFiles"_s, packageDownload(Package::Views));
    methods.insert(u"ExecDownloadReportFiles"_s, packageDownload(Package::Reports));
    // Parameters are two texts followed by the file's bytes, all passed on unchanged to
    // uploadViewFile.
    methods.insert(u"ExecUploadViewFile"_s,
                   store(3, [](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::uploadViewFile(folders, textArg(values, 0), textArg(values, 1),
                                                    values[2].toByteArray(), error);
                   }));
    registerDefinitionMethods(methods, u"Report"_s, Definition::Report);
    registerDefinitionMethods(methods, u"Label"_s, Definition::Label);
    methods.insert(u"ExecUploadCustView"_s,
                   store(3, [](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::saveCustomView(folders.dataDir, textArg(values, 0), textArg(values, 1),
                                                    textArg(values, 2), error);
                   }));
    methods.insert(u"ExecUploadStat"_s,
                   store(3, [](const FileFolders& folders, const QVariantList& values, QString* error) {
                       return files::saveStatistic(folders.dataDir, textArg(values, 0), textArg(values, 1),
                                                   textArg(values, 2), error);
                   }));
    registerPictureMethods(methods, u"Item"_s, PictureKind::Item);
    registerPictureMethods(methods, u"Borrower"_s, PictureKind::Borrower);
    registerLibraryAdminMethods(methods);
}

// Installs the shared defaults first, then opens the main database to list the libraries. The main
// database file is added to that list, so its data folder gets defaults as well.
bool prepareServerFiles(const ServerPaths& paths, QString* error) {
    if (!files::installSharedDefaults(paths.sharedDir(), error))
        return false;
    db::FbDatabase main;
    QStringList libraries;
    if (!main.open(paths.mainDatabase(), error) || !LibraryStore::listedLibraries(main, &libraries, error))
        return false;
    libraries.append(QLatin1String(ServerPaths::MainDatabaseFile));
    for (const QString& dbFile : std::as_const(libraries)) {
        const QString dataDir = paths.libraryDataDir(dbFile);
        // A library whose data folder path is empty is skipped. The first failed install stops the
        // loop, and later libraries are left as they are.
        if (!dataDir.isEmpty() && !files::installLibraryDefaults(dataDir, error))
            return false;
    }
    return true;
}

} // namespace server
