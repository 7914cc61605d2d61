// TDM: the local folders and the single files and packages moved to and from the server.

#include "core/DataModule.h"
#include "core/FileTransfer.h"
#include "core/Folders.h"
#include "core/ServerMethods1Client.h"
#include "platform/ui/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

TServerMethods1Client* proxy() {
    return DM->GetServerMethods1Client();
}

QString stylesDir() {
    return TempDir() + QStringLiteral("styles/");
}
QString scriptsDir() {
    return TempDir() + QStringLiteral("scripts/");
}

// Creates one folder when it is missing; answers whether it had to be created.
bool createMissing(const QString& folder) {
    if (QFileInfo::exists(folder))
        return false;
    QDir().mkdir(folder);
    return true;
}

// Sends a local file through `send`; a missing file, a refusal or a failed call
// is not reported: an upload that did not arrive shows at the next download.
void upload(const QString& localPath, const std::function<void(const QByteArray&)>& send) {
    QByteArray bytes;
    if (localPath.isEmpty() || !QFileInfo(localPath).isFile() || !ReadLocalFile(localPath, &bytes))
        return;
    try {
        send(bytes);
    } catch (const std::exception&) {
        // Uploads report nothing.
    }
}

// A package download: the zip goes to `zipPath` (replacing a file left there by an
// interrupted run) and is unpacked into `folder`; the zip is removed afterwards
// unless `keepZip`.
bool downloadPackage(const QString& zipPath, const QString& folder, bool keepZip,
                     QByteArray (TServerMethods1Client::*method)(qint64&)) {
    const bool ok =
        !DownloadToFile(zipPath, [method](qint64& size) { return (proxy()->*method)(size); }).isEmpty();
    if (ok)
        UnzipInto(zipPath, folder);
    if (!keepZip)
        QFile::remove(zipPath);
    return ok;
}

} // namespace

void TDataModuleFiles::CreateDataDirs() {
    QDir().mkdir(TempDir());
    QDir().mkdir(DataDir());
    SetDataSubdirs();
}

void TDataModuleFiles::SetDataSubdirs() {
    GraphicDir = DataDir() + QStringLiteral("db_img/");
    CoverImgDir = DataDir() + QStringLiteral("cover_img/");
    ViewDir = DataDir() + QStringLiteral("view/");
    for (const QString& folder :
         {GraphicDir, CoverImgDir, ViewDir, QString(DataDir() + QStringLiteral("expimp/"))})
        createMissing(folder);
    if (createMissing(stylesDir()))
        UnzipSkinFiles();
    createMissing(scriptsDir());
}

QString TDataModuleFiles::GetScriptDir() const {
    return scriptsDir();
}

int TDataModuleFiles::AddFolderListener(std::function<void()> listener) {
    m_folderListeners.emplace(m_nextFolderListener, std::move(listener));
    return m_nextFolderListener++;
}

void TDataModuleFiles::RemoveFolderListener(int id) {
    m_folderListeners.erase(id);
}

void TDataModuleFiles::notifyFolderListeners() {
    // A copy: a listener may remove itself or others while it runs.
    const auto listeners = m_folderListeners;
    for (const auto& [id, listener] : listeners)
        listener();
}

QString TDataModuleFiles::ExecDownloadDataFile(const QString& fileName) {
    return DownloadToFile(DataDir() + fileName,
                          [&](qint64& size) { return proxy()->ExecDownloadDataFile(size, fileName); });
}

void TDataModuleFiles::ExecUploadDataFile(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    upload(DataDir() + fileName,
           [&](const QByteArray& bytes) { proxy()->ExecUploadDataFile(fileName, bytes); });
}

void TDataModuleFiles::UploadDataFile(const QString& fName) {
    upload(fName, [&](const QByteArray& bytes) { proxy()->ExecUploadDataFile(fName, bytes); });
}

QString TDataModuleFiles::DownloadTextFile(const QString& fileName) {
    return DownloadToFile(UserProgramDir() + fileName,
                          [&](qint64& size) { return proxy()->ExecDownloadTextFile(size, fileName); });
}

void TDataModuleFiles::ExecUploadViewFile(const QString& fileName, const QString& tableName) {
    upload(fileName,
           [&](const QByteArray& bytes) { proxy()->ExecUploadViewFile(fileName, tableName, bytes); });
}

void TDataModuleFiles::UploadReport(const QString& repName, const QString& repDesc,
                                    const QString& repCategory) {
    if (!repName.isEmpty())
        upload(DataDir() + repName + QStringLiteral(".rpt"), [&](const QByteArray& bytes) {
            proxy()->ExecUploadReport(repName, repDesc, repCategory, bytes);
        });
    // The next report package download fetches the changed catalogue.
    QFile::remove(UserProgramDir() + QStringLiteral("reports.zip"));
}

void TDataModuleFiles::UploadLabel(const QString& lblName, const QString& lblDesc,
                                   const QString& lblCategory) {
    if (!lblName.isEmpty())
        upload(DataDir() + lblName + QStringLiteral(".lab"), [&](const QByteArray& bytes) {
            proxy()->ExecUploadLabel(lblName, lblDesc, lblCategory, bytes);
        });
    QFile::remove(UserProgramDir() + QStringLiteral("reports.zip"));
}

QString TDataModuleFiles::ExecDownloadSkin(const QString& fileName) {
    const QString name = QFileInfo(fileName).completeBaseName() + QStringLiteral(".vsf");
    const QString target = stylesDir() + name;
    if (QFileInfo::exists(target))
        return target;
    return DownloadToFile(target, [&](qint64& size) { return proxy()->ExecDownloadSkin(size, name); });
}

bool TDataModuleFiles::ExecDownloadDropdownFiles() {
    return downloadPackage(UserProgramDir() + QStringLiteral("ddlists.zip"), DataDir(), false,
                           &TServerMethods1Client::ExecDownloadDropdownListFiles);
}

bool TDataModuleFiles::ExecDownloadViewFiles() {
    return downloadPackage(UserProgramDir() + QStringLiteral("view.zip"), DataDir() + QStringLiteral("view/"),
                           false, &TServerMethods1Client::ExecDownloadViewFiles);
}

bool TDataModuleFiles::ExecDownloadReportFiles() {
    return downloadPackage(UserProgramDir() + QStringLiteral("reports.zip"), DataDir(), true,
                           &TServerMethods1Client::ExecDownloadReportFiles);
}

bool TDataModuleFiles::ExecDownloadScriptFiles() {
    const QString zipPath = scriptsDir() + QStringLiteral("scripts.zip");
    const QFileInfo zip(zipPath);
    if (zip.exists()) {
        const QDateTime today(Clock::today(), QTime(0, 0));
        if (zip.lastModified().msecsTo(today) <= qint64(7) * 24 * 60 * 60 * 1000) {
            // Unpacked again: an earlier run may have ended between download and unpacking.
            UnzipInto(zipPath, scriptsDir());
            return true;
        }
        QFile::remove(zipPath);
    }
    return downloadPackage(zipPath, scriptsDir(), true, &TServerMethods1Client::ExecDownloadScriptFiles);
}

bool TDataModuleFiles::UnzipSkinFiles() {
    const QString zipPath = ProgramDir() + QStringLiteral("styles.zip");
    QDir().mkdir(stylesDir());
    if (QFileInfo::exists(zipPath))
        UnzipInto(zipPath, stylesDir());
    return false;
}
