// TDM: item and borrower pictures, and the cover picture of an item.

#include "core/CoverFetch.h"
#include "core/DataModule.h"
#include "core/FileTransfer.h"
#include "core/Routines.h"
#include "core/ServerMethods1Client.h"
#include "platform/error/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>

namespace {

// Reaches the server proxy through the global DM, which must be set before any picture method
// runs.
TServerMethods1Client* proxy() {
    return DM->GetServerMethods1Client();
}

QString fileNamePart(const QString& path) {
    return QFileInfo(path).fileName();
}

// Either separator counts, so a name with a Windows-style or a Unix-style folder is taken as
// already located.
bool hasFolderPart(const QString& path) {
    return path.contains(u'/') || path.contains(u'\\');
}

QString fileLink(const QString& path) {
    return QStringLiteral("file://") + QDir::fromNativeSeparators(path);
}

// Uploads the picture unless the server has one of that name already; an error
// of the question reaches the caller, one of the upload does not.
void uploadPicture(const QString& fileName, bool (TServerMethods1Client::*exists)(const QString&),
                   bool (TServerMethods1Client::*send)(const QString&, const QByteArray&)) {
    // The checks run in order: empty name, no local file, picture already on the server,
    // unreadable file. The server question is asked only for an existing local file, and an
    // exception it throws is not caught here.
    QByteArray bytes;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || (proxy()->*exists)(fileName) ||
        !ReadLocalFile(fileName, &bytes))
        return;
    try {
        (proxy()->*send)(fileName, bytes);
    } catch (const std::exception&) {
        // Uploads report nothing.
    }
}

} // namespace

void TDataModuleFiles::UploadItemPicture(const QString& fileName) {
    uploadPicture(fileName, &TServerMethods1Client::ExecItemPictureExists,
                  &TServerMethods1Client::ExecUploadItemPicture);
}

void TDataModuleFiles::UploadBorrowerPicture(const QString& fileName) {
    uploadPicture(fileName, &TServerMethods1Client::ExecBorrowerPictureExists,
                  &TServerMethods1Client::ExecUploadBorrowerPicture);
}

QString TDataModuleFiles::DownloadItemPicture(const QString& fileName) {
    // Only the bare name is looked for locally, first in CoverImgDir and then in GraphicDir. A
    // download goes into CoverImgDir, while the server receives the full fileName. e.g.
    // "x/y/p.jpg" is looked for as CoverImgDir + "p.jpg".
    const QString name = fileNamePart(fileName);
    if (QFileInfo::exists(CoverImgDir + name))
        return CoverImgDir + name;
    if (QFileInfo::exists(GraphicDir + name))
        return GraphicDir + name;
    return DownloadToFile(CoverImgDir + name,
                          [&](qint64& size) { return proxy()->ExecDownloadItemPicture(size, fileName); });
}

QString TDataModuleFiles::DownloadBorrowerPicture(const QString& fileName, const QString& barcode) {
    // With no file name but a barcode, the picture is named after the barcode, e.g. "B12" gives
    // GraphicDir + "B12.jpg". A local file is returned without asking the server.
    const QString target =
        GraphicDir + (fileName.isEmpty() && !barcode.isEmpty() ? barcode + QStringLiteral(".jpg")
                                                               : fileNamePart(fileName));
    if (QFileInfo(target).isFile())
        return target;
    return DownloadToFile(
        target, [&](qint64& size) { return proxy()->ExecDownloadBorrowerPicture(size, fileName, barcode); });
}

QString TDataModuleFiles::GetPictureFileLink(const QString& s0, const QString& barcode) const {
    if (s0.isEmpty() && barcode.isEmpty())
        return QString();
    // A path with a separator is used as given, and a bare name is looked for in GraphicDir.
    QString path = hasFolderPart(s0) ? s0 : GraphicDir + s0;
    // The barcode fallback applies only when no name was given. Without it, the path is GraphicDir
    // itself, which is not a file.
    if (!QFileInfo(path).isFile() && s0.isEmpty())
        path = GraphicDir + barcode + QStringLiteral(".jpg");
    // The result is empty unless the path names an existing file.
    return QFileInfo(path).isFile() ? path : QString();
}

QString TDataModuleFiles::GetPatronPictureLink(const QString& s0, const QString& barcode) const {
    const QString path = GetPictureFileLink(s0, barcode);
    return path.isEmpty() ? QString() : fileLink(path);
}

void TDataModuleFiles::SetPatronPicture(const QString& fName, const QString& barcode, QLabel* img) {
    // Only the bare file name is looked up locally. When nothing is found, the picture is
    // downloaded.
    QString path = GetPictureFileLink(fName.isEmpty() ? QString() : fileNamePart(fName), barcode);
    if (path.isEmpty() && !fName.isEmpty())
        path = DownloadBorrowerPicture(fName, barcode);
    if (path.isEmpty())
        path = DownloadBorrowerPicture(fName, barcode);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        img->clear();
        return;
    }
    // The reader is told to read JPEG. Any picture it cannot decode raises AppError with the
    // reader's message rather than clearing the label.
    QImageReader reader(path, "jpeg");
    const QImage picture = reader.read();
    if (picture.isNull())
        throw AppError(QStringLiteral("\"") + path + QStringLiteral("\" is not a readable JPEG picture: ") +
                       reader.errorString());
    img->setPixmap(QPixmap::fromImage(picture));
}

QString TDataModuleFiles::GetCoverPageImgLink(const QString& isbn) {
    if (CoverImgURL.isEmpty() && CoverImgURL2.isEmpty())
        return QString();
    // e.g. "0-306-40615-2" has 10 digits, so isbn10 keeps the hyphens as typed and isbn13 is
    // derived from the digits. Any other digit count gives no link.
    const QString digits = QString(isbn).remove(u'-');
    QString isbn10, isbn13;
    if (digits.size() == 10) {
        isbn10 = isbn;
        isbn13 = Isbn10To13(digits);
    } else if (digits.size() == 13) {
        isbn13 = isbn;
        isbn10 = Isbn13To10(digits);
    } else {
        return QString();
    }
    // The local copy is named after the ISBN as passed, hyphens included.
    const QString coverFile = CoverImgDir + isbn + QStringLiteral(".jpg");
    const bool haveLocal = QFileInfo(coverFile).isFile();
    // Mode 4 never goes to the web. Modes other than 0, 1 and 4 give no link.
    if (CoverImgMode == 4)
        return haveLocal ? fileLink(coverFile) : QString();
    if (CoverImgMode != 0 && CoverImgMode != 1)
        return QString();
    if (haveLocal)
        return fileLink(coverFile);

    // Addresses are tried in this order: the first template with the ISBN-10, then with the
    // ISBN-13, then the second template the same way. Empty templates are skipped, and the first
    // usable answer wins.
    QStringList addresses;
    for (const QString& pattern : {CoverImgURL, CoverImgURL2}) {
        if (pattern.isEmpty())
            continue;
        addresses << QString(pattern).replace(QStringLiteral("&0"), isbn10)
                  << QString(pattern).replace(QStringLiteral("&0"), isbn13);
    }
    for (const QString& address : std::as_const(addresses)) {
        const QByteArray picture = FetchCoverPicture(address, CoverImgTimeoutMs);
        // An answer of 100 bytes or fewer is not taken as a picture, and the next address is
        // tried.
        if (picture.size() <= 100)
            continue;
        // Mode 0 keeps no local copy: the address itself is the answer.
        if (CoverImgMode == 0)
            return address;
        // In mode 1 the picture is written through QSaveFile, so a failed write leaves no partial
        // file. A failed save moves on to the next address, so a returned address always has a
        // local copy.
        QDir().mkdir(CoverImgDir);
        QSaveFile file(coverFile);
        if (file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size() && file.commit())
            return address;
    }
    // The result is empty when no address gave a picture.
    return QString();
}
