#pragma once
// Client side of the application server's remote methods. Each method runs one
// server method ("TServerMethods1." + name) with its parameters in the server's
// order, reads var parameters back and returns the answer. A failure raises
// AppError (ConnectionError when the connection itself failed), except for the
// three methods that end the program instead.

#include <QByteArray>
#include <QString>
#include <QVariantList>

namespace remote {
class RemoteClient;
}

class TServerMethods1Client {
public:
    explicit TServerMethods1Client(remote::RemoteClient* connection);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client&) = delete;
    TServerMethods1Client& operator=(const TServerMethods1Client&) = delete;

    QString EchoString(const QString& value);
    void ExecSQL(const QString& sql);
    void ExecSQLTmp(const QString& sql);
    void ExecSQLBlank(const QString& sql);
    void ExecDeleteOrUpdateQuery(const QString& sql);
    void ExecSQLDirect(const QString& sql);
    void ExecSQLBlankDirect(const QString& sql);
    void ExecuteDirect(const QString& sql, bool isBlank);
    void ExecCloseBlankDb(const QString& name);
    void ExecGetUsers(const QString& sql);
    void GetTableFieldNames(QString& blankTblFields, QString& dbTblFields);
    void GetMainStats(int& totItems, int& totCopies, int& totPatrons, int& totLoanedOut, int& totOverdue);
    QString GetSkinList();
    QString GetUniqueDbName();
    bool SetLibraryDB(const QString& dbFileName);
    bool CreateNewLibrary(const QString& dbName, const QString& dbFileName);
    bool RenameLibrary(const QString& db0, const QString& dbName1);
    bool DeleteLibrary(const QString& dbFileName);
    bool ScheduleBackupRestore(int what, const QString& dbFileName, const QString& bakFile);
    QString ExecGetBackupFiles(bool isData);
    QString ResetId(const QString& gen, const QString& db, const QString& val);
    void SetSchemaToTables();
    void ResetSchemaToNormal();
    void UserLoginChanged();
    bool ExecMoveNewItem(int& newItemCnt, int& newCopyCnt, int& newBarCodeCnt, int id, const QString& ibcFldName,
                         int addCopyMode, const QString& isbnF, const QString& titleF, const QString& modelF,
                         const QString& modelnrF, const QString& ibcPrefix, int ibcLength, bool ibcIsSuffix);
    int ExecSynchronizeLoans();
    bool ExecItemPictureExists(const QString& fileName);
    bool ExecBorrowerPictureExists(const QString& fileName);
    bool ExecUploadItemPicture(const QString& fileName, const QByteArray& aFile);
    bool ExecUploadBorrowerPicture(const QString& fileName, const QByteArray& aFile);
    QByteArray ExecDownloadItemPicture(qint64& size, const QString& fileName);
    QByteArray ExecDownloadBorrowerPicture(qint64& size, const QString& fileName, const QString& barcode);
    QByteArray ExecDownloadTextFile(qint64& size, const QString& fileName);
    bool ExecUploadTextFile(const QString& fileName, const QByteArray& aFile);
    QByteArray ExecDownloadDataFile(qint64& size, const QString& fileName);
    bool ExecUploadDataFile(const QString& fileName, const QByteArray& aFile);
    QByteArray ExecDownloadSkin(qint64& size, const QString& fileName);
    QByteArray ExecDownloadScriptFiles(qint64& size);
    QByteArray ExecDownloadDropdownListFiles(qint64& size);
    QByteArray ExecDownloadViewFiles(qint64& size);
    QByteArray ExecDownloadReportFiles(qint64& size);
    bool ExecUploadViewFile(const QString& fileName, const QString& tableName, const QByteArray& aFile);
    bool ExecUploadReport(const QString& repName, const QString& repDesc, const QString& repCategory,
                          const QByteArray& aFile);
    bool ExecUploadLabel(const QString& lblName, const QString& lblDesc, const QString& lblCategory,
                         const QByteArray& aFile);
    bool ExecDeleteReport(const QString& repName, const QString& repCategory);
    bool ExecDeleteLabel(const QString& lblName, const QString& lblCategory);
    bool ExecUploadCustView(const QString& sql, const QString& viewName, const QString& category);
    bool ExecUploadStat(const QString& sql, const QString& statName, const QString& category);
    bool ExecGetReservationsOn(const QString& user);
    bool ExecSetUserLink(const QString& user, const QString& lnk);
    bool ExecIsUserLinkValid();
    bool ExecUploadOPACHomePage(const QString& pgName);

    // The dataset providers: the rows of the statement last prepared for the
    // provider, and the apply of a change log (both in the data packet format).
    QByteArray OpenProvider(const QString& providerName);
    QByteArray ApplyUpdates(const QString& providerName, const QByteArray& delta, int maxErrors);

private:
    // Runs "TServerMethods1." + method; values in: parameters, out: parameters
    // after the call followed by the answer.
    QVariantList invoke(const QString& command, QVariantList values);
    QVariantList call(const char* method, QVariantList values);
    // A method with at most one text parameter and no answer; the parameter is
    // sent only when it is not empty.
    void CreateServerCmd(const char* method, const QString& param);
    // The three calls that end the program when the server is gone.
    void callOrQuit(const char* method);
    QByteArray download(const char* method, qint64& size, QVariantList params);

    remote::RemoteClient* m_connection;
};
