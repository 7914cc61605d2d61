#pragma once
// Local folders, the files and packages the data module exchanges with the server,
// pictures, and the library databases with their backups (part of TDM).

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QLabel;

class TDataModuleFiles {
public:
    // --- Folders of the open library ------------------------------------------
    QString GraphicDir;  // DataDir + "db_img/": borrower pictures, item pictures found locally
    QString CoverImgDir; // DataDir + "cover_img/": downloaded item and cover pictures
    QString ViewDir;     // DataDir + "view/": record view templates

    // Creates TempDir and DataDir, then the sub-folders (SetDataSubdirs).
    void CreateDataDirs();
    // Sets GraphicDir, CoverImgDir and ViewDir from DataDir and creates the missing
    // folders; unpacks the installed styles when it had to create the styles folder.
    void SetDataSubdirs();
    QString GetScriptDir() const;

    // Everything that keeps a path below DataDir registers here and is called after
    // DataDir has moved to another library. Answers an id for RemoveFolderListener.
    int AddFolderListener(std::function<void()> listener);
    void RemoveFolderListener(int id);

    // --- Single files: a download answers the local path, empty on failure; a
    // failed download leaves the local copy that was there. Uploads report nothing.
    QString ExecDownloadDataFile(const QString& fileName);
    void ExecUploadDataFile(const QString& fileName);
    void UploadDataFile(const QString& fName);
    QString DownloadTextFile(const QString& fileName);
    void ExecUploadViewFile(const QString& fileName, const QString& tableName);
    void UploadReport(const QString& repName, const QString& repDesc, const QString& repCategory);
    void UploadLabel(const QString& lblName, const QString& lblDesc, const QString& lblCategory);
    QString ExecDownloadSkin(const QString& fileName);

    // --- Packages ---------------------------------------------------------------
    bool ExecDownloadDropdownFiles();
    bool ExecDownloadViewFiles();
    bool ExecDownloadReportFiles();
    bool ExecDownloadScriptFiles();
    bool UnzipSkinFiles();

    // --- Pictures ---------------------------------------------------------------
    void UploadItemPicture(const QString& fileName);
    void UploadBorrowerPicture(const QString& fileName);
    QString DownloadItemPicture(const QString& fileName);
    QString DownloadBorrowerPicture(const QString& fileName, const QString& barcode);
    QString GetPictureFileLink(const QString& s0, const QString& barcode) const;
    QString GetPatronPictureLink(const QString& s0, const QString& barcode) const;
    // Shows the borrower's picture in `img`, or clears it; raises AppError for a
    // file that is not a readable picture.
    void SetPatronPicture(const QString& fName, const QString& barcode, QLabel* img);

    // Cover pictures: address templates with "&0" where the ISBN goes, and the mode
    // (0 web, 1 web with the local copy kept, 4 local only), set from the options.
    QString CoverImgURL;
    QString CoverImgURL2;
    int CoverImgMode = 0;
    // How long one cover address may take to answer.
    int CoverImgTimeoutMs = 10000;
    QString GetCoverPageImgLink(const QString& isbn);

    // --- Library databases ------------------------------------------------------
    QStringList LibNameList; // display names; position 0 is the main library
    QStringList LibDbList;   // database file names, same positions
    int SelectedLibNdx = -1; // position of the open library; -1 until start-up built the list
    QString DefaultLib;      // display name of the library the main window opens at start

    void SetLibraryDB(int ndx);
    void CreateNewLibrary();
    void RenameLibrary();
    bool DeleteLibrary();
    QString GetUniqueDbName();
    QString ResetId(const QString& gen, const QString& db, const QString& val);
    void SetSchemaToTables2();
    void ResetSchemaToNormal2();
    bool DoBackup(bool quiet, const QString& bFolder, const QString& rFolder);
    bool DoRestore(const QString& bFolder, const QString& rFolder, const QString& bakFile, bool copyRestored);
    bool DoRestoreDataZip(const QString& rFolder, const QString& bakFile, bool copyRestored);
    QString ExecGetBackupFiles(bool isData);

private:
    // The open library's database file name.
    QString openLibraryFile() const;
    void notifyFolderListeners();

    std::map<int, std::function<void()>> m_folderListeners;
    int m_nextFolderListener = 0;
};
