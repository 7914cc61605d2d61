#pragma once
// What the server's file methods do, in terms of the folders of one client: the data
// folder of its open library and the server-wide folder. Downloads give the file's
// bytes, empty when there is no such file (the client then counts the download as
// failed); uploads store under the bare file name only.

#include "server/files/Packages.h"

#include <QByteArray>
#include <QString>

namespace server::files {

struct FileFolders {
    QString dataDir;   // data folder of the client's open library
    QString sharedDir; // files shared by every library
};

enum class PictureKind { Item, Borrower };

// Shared data files of the open library (settings, lists, catalogues, logs).
bool downloadDataFile(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error);
bool uploadDataFile(const FileFolders& folders, const QString& name, const QByteArray& bytes, QString* error);

// Notice and e-mail templates, shared by every library.
bool downloadTextFile(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error);
bool uploadTextFile(const FileFolders& folders, const QString& name, const QByteArray& bytes, QString* error);

// Window styles: one style file, and the names the server offers, one per line.
bool downloadSkin(const FileFolders& folders, const QString& name, QByteArray* bytes, QString* error);
bool skinList(const FileFolders& folders, QString* names, QString* error);

bool downloadPackage(const FileFolders& folders, Package kind, QByteArray* zip, QString* error);

// A record-view template of one table.
bool uploadViewFile(const FileFolders& folders, const QString& name, const QString& table,
                    const QByteArray& bytes, QString* error);

// Item and borrower pictures. A borrower picture without a file name is the
// borrower's barcode + ".jpg".
bool pictureExists(const FileFolders& folders, PictureKind kind, const QString& name, bool* exists,
                   QString* error);
bool uploadPicture(const FileFolders& folders, PictureKind kind, const QString& name, const QByteArray& bytes,
                   QString* error);
bool downloadPicture(const FileFolders& folders, PictureKind kind, const QString& name,
                     const QString& barcode, QByteArray* bytes, QString* error);

} // namespace server::files
