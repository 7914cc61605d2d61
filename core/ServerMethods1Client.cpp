/*
 * Client side of the server's remote methods. Each method packs its arguments into a list and
 * sends it through call to "TServerMethods1.<name>", or through invoke for the provider commands.
 * The answer comes back in the same list: out-parameters are at their argument positions, and a
 * function result is right after the last argument, read with answerAt. invoke turns a failed call
 * into ConnectionError when the link is down and into AppError otherwise. callOrQuit instead shows
 * a message and asks the program to quit.
 */
#include "core/ServerMethods1Client.h"

#include "platform/error/AppError.h"
#include "platform/remote/RemoteClient.h"
#include "platform/ui/Dialogs.h"

namespace {

// A short answer throws instead of yielding an empty QVariant, so a missing result never reads as
// false, 0 or empty.
QVariant answerAt(const QVariantList& values, int position)
{
    if (position >= values.size())
        throw AppError(QStringLiteral("The server's answer is incomplete."));
    return values.at(position);
}

} // namespace

// The connection pointer is used by every call, so it must stay valid as long as this client is
// used.
TServerMethods1Client::TServerMethods1Client(remote::RemoteClient* connection)
    : m_connection(connection)
{
}

TServerMethods1Client::~TServerMethods1Client() = default;

// values is sent and then returned, so the results are whatever the connection wrote back into the
// list.
QVariantList TServerMethods1Client::invoke(const QString& command, QVariantList values)
{
    QString error;
    // The link is checked before sending, so a closed connection fails without any attempt to
    // send.
    if (!m_connection->isConnected())
        throw ConnectionError(QStringLiteral("Server closed the connection."));
    if (!m_connection->call(command, values, &error)) {
        // After a failed call the link is checked again: a dropped link becomes ConnectionError,
        // anything else an AppError carrying the server's text.
        if (!m_connection->isConnected())
            throw ConnectionError(error);
        throw AppError(error);
    }
    return values;
}

QVariantList TServerMethods1Client::call(const char* method, QVariantList values)
{
    // For example, "ExecSQL" is sent as "TServerMethods1.ExecSQL".
    return invoke(QStringLiteral("TServerMethods1.") + QLatin1String(method), std::move(values));
}

void TServerMethods1Client::CreateServerCmd(const char* method, const QString& param)
{
    QVariantList values;
    // An empty param sends no argument at all rather than an empty string.
    if (!param.isEmpty())
        values << param;
    call(method, values);
}

void TServerMethods1Client::callOrQuit(const char* method)
{
    // Any AppError here, including a plain server error, ends with the quit request instead of an
    // exception.
    try {
        CreateServerCmd(method, QString());
    } catch (const AppError&) {
        Dialogs::error(nullptr, QStringLiteral("Server closed the connection! Please, restart the program."));
        Dialogs::requestQuit();
    }
}

QByteArray TServerMethods1Client::download(const char* method, qint64& size, QVariantList params)
{
    // The size goes in front of the other parameters and comes back updated at position 0. After
    // the prepend, params.size() is the position right after the last argument, where the data
    // sits; for one file name that is 2.
    params.prepend(qlonglong(size));
    const QVariantList out = call(method, params);
    size = answerAt(out, 0).toLongLong();
    return answerAt(out, params.size()).toByteArray();
}

QString TServerMethods1Client::EchoString(const QString& value)
{
    // The single argument takes position 0, so the echoed text is at 1.
    return answerAt(call("EchoString", {value}), 1).toString();
}

// These commands send only the SQL and read no answer; failures arrive as exceptions from invoke.
void TServerMethods1Client::ExecSQL(const QString& sql) { CreateServerCmd("ExecSQL", sql); }
void TServerMethods1Client::ExecSQLTmp(const QString& sql) { CreateServerCmd("ExecSQLTmp", sql); }
void TServerMethods1Client::ExecSQLBlank(const QString& sql) { CreateServerCmd("ExecSQLBlank", sql); }
void TServerMethods1Client::ExecDeleteOrUpdateQuery(const QString& sql)
{
    CreateServerCmd("ExecDeleteOrUpdateQuery", sql);
}
void TServerMethods1Client::ExecSQLDirect(const QString& sql) { CreateServerCmd("ExecSQLDirect", sql); }
void TServerMethods1Client::ExecSQLBlankDirect(const QString& sql) { CreateServerCmd("ExecSQLBlankDirect", sql); }
void TServerMethods1Client::ExecCloseBlankDb(const QString& name) { CreateServerCmd("ExecCloseBlankDb", name); }
void TServerMethods1Client::ExecGetUsers(const QString& sql) { CreateServerCmd("ExecGetUsers", sql); }

// Both the SQL and the flag are sent, and no answer is read.
void TServerMethods1Client::ExecuteDirect(const QString& sql, bool isBlank)
{
    call("ExecuteDirect", {sql, isBlank});
}

void TServerMethods1Client::GetTableFieldNames(QString& blankTblFields, QString& dbTblFields)
{
    // Both strings are sent with their current values and replaced by what the server puts at the
    // same two positions.
    const QVariantList out = call("GetTableFieldNames", {blankTblFields, dbTblFields});
    blankTblFields = answerAt(out, 0).toString();
    dbTblFields = answerAt(out, 1).toString();
}

void TServerMethods1Client::GetMainStats(int& totItems, int& totCopies, int& totPatrons, int& totLoanedOut,
                                         int& totOverdue)
{
    // The five counters travel as sent and are overwritten in order from positions 0 to 4.
    const QVariantList out = call("GetMainStats", {totItems, totCopies, totPatrons, totLoanedOut, totOverdue});
    totItems = answerAt(out, 0).toInt();
    totCopies = answerAt(out, 1).toInt();
    totPatrons = answerAt(out, 2).toInt();
    totLoanedOut = answerAt(out, 3).toInt();
    totOverdue = answerAt(out, 4).toInt();
}

// No arguments are sent, so the result is at position 0.
QString TServerMethods1Client::GetSkinList() { return answerAt(call("GetSkinList", {}), 0).toString(); }
QString TServerMethods1Client::GetUniqueDbName() { return answerAt(call("GetUniqueDbName", {}), 0).toString(); }

bool TServerMethods1Client::SetLibraryDB(const QString& dbFileName)
{
    // The result position equals the argument count, here 1; the methods below follow the same
    // rule (two arguments give 2, three give 3).
    return answerAt(call("SetLibraryDB", {dbFileName}), 1).toBool();
}

bool TServerMethods1Client::CreateNewLibrary(const QString& dbName, const QString& dbFileName)
{
    return answerAt(call("CreateNewLibrary", {dbName, dbFileName}), 2).toBool();
}

bool TServerMethods1Client::RenameLibrary(const QString& db0, const QString& dbName1)
{
    return answerAt(call("RenameLibrary", {db0, dbName1}), 2).toBool();
}

bool TServerMethods1Client::DeleteLibrary(const QString& dbFileName)
{
    return answerAt(call("DeleteLibrary", {dbFileName}), 1).toBool();
}

bool TServerMethods1Client::ScheduleBackupRestore(int what, const QString& dbFileName, const QString& bakFile)
{
    return answerAt(call("ScheduleBackupRestore", {what, dbFileName, bakFile}), 3).toBool();
}

QString TServerMethods1Client::ExecGetBackupFiles(bool isData)
{
    return answerAt(call("ExecGetBackupFiles", {isData}), 1).toString();
}

QString TServerMethods1Client::ResetId(const QString& gen, const QString& db, const QString& val)
{
    return answerAt(call("ResetId", {gen, db, val}), 3).toString();
}

// A failure in these three ends in the quit request rather than returning to the caller.
void TServerMethods1Client::SetSchemaToTables() { callOrQuit("SetSchemaToTables"); }
void TServerMethods1Client::ResetSchemaToNormal() { callOrQuit("ResetSchemaToNormal"); }
void TServerMethods1Client::UserLoginChanged() { callOrQuit("UserLoginChanged"); }

bool TServerMethods1Client::ExecMoveNewItem(int& newItemCnt, int& newCopyCnt, int& newBarCodeCnt, int id,
                                            const QString& ibcFldName, int addCopyMode, const QString& isbnF,
                                            const QString& titleF, const QString& modelF, const QString& modelnrF,
                                            const QString& ibcPrefix, int ibcLength, bool ibcIsSuffix)
{
    // Thirteen arguments are sent, so the result is at 13; only the first three counters are read
    // back.
    const QVariantList out = call("ExecMoveNewItem", {newItemCnt, newCopyCnt, newBarCodeCnt, id, ibcFldName,
                                                      addCopyMode, isbnF, titleF, modelF, modelnrF, ibcPrefix,
                                                      ibcLength, ibcIsSuffix});
    newItemCnt = answerAt(out, 0).toInt();
    newCopyCnt = answerAt(out, 1).toInt();
    newBarCodeCnt = answerAt(out, 2).toInt();
    return answerAt(out, 13).toBool();
}

// No arguments are sent, so the count of synchronised loans is at position 0.
int TServerMethods1Client::ExecSynchronizeLoans()
{
    // The server has always known this method by the misspelt name.
    return answerAt(call("ExecSychronizeLoans", {}), 0).toInt();
}

bool TServerMethods1Client::ExecItemPictureExists(const QString& fileName)
{
    return answerAt(call("ExecItemPictureExists", {fileName}), 1).toBool();
}

bool TServerMethods1Client::ExecBorrowerPictureExists(const QString& fileName)
{
    return answerAt(call("ExecBorrowerPictureExists", {fileName}), 1).toBool();
}

bool TServerMethods1Client::ExecUploadItemPicture(const QString& fileName, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadItemPicture", {fileName, aFile}), 2).toBool();
}

bool TServerMethods1Client::ExecUploadBorrowerPicture(const QString& fileName, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadBorrowerPicture", {fileName, aFile}), 2).toBool();
}

QByteArray TServerMethods1Client::ExecDownloadItemPicture(qint64& size, const QString& fileName)
{
    // The picture bytes come back after the size and the file name, and size is updated from the
    // answer.
    return download("ExecDownloadItemPicture", size, {fileName});
}

QByteArray TServerMethods1Client::ExecDownloadBorrowerPicture(qint64& size, const QString& fileName,
                                                              const QString& barcode)
{
    // Two parameters follow the size, so the picture bytes are read at position 3.
    return download("ExecDownloadBorrowerPicture", size, {fileName, barcode});
}

QByteArray TServerMethods1Client::ExecDownloadTextFile(qint64& size, const QString& fileName)
{
    return download("ExecDownloadTextFile", size, {fileName});
}

bool TServerMethods1Client::ExecUploadTextFile(const QString& fileName, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadTextFile", {fileName, aFile}), 2).toBool();
}

QByteArray TServerMethods1Client::ExecDownloadDataFile(qint64& size, const QString& fileName)
{
    return download("ExecDownloadDataFile", size, {fileName});
}

bool TServerMethods1Client::ExecUploadDataFile(const QString& fileName, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadDataFile", {fileName, aFile}), 2).toBool();
}

QByteArray TServerMethods1Client::ExecDownloadSkin(qint64& size, const QString& fileName)
{
    return download("ExecDownloadSkin", size, {fileName});
}

QByteArray TServerMethods1Client::ExecDownloadScriptFiles(qint64& size)
{
    // Only the size is sent, so the bundled files are read at position 1.
    return download("ExecDownloadScriptFiles", size, {});
}

QByteArray TServerMethods1Client::ExecDownloadDropdownListFiles(qint64& size)
{
    return download("ExecDownloadDropdownListFiles", size, {});
}

QByteArray TServerMethods1Client::ExecDownloadViewFiles(qint64& size)
{
    return download("ExecDownloadViewFiles", size, {});
}

QByteArray TServerMethods1Client::ExecDownloadReportFiles(qint64& size)
{
    return download("ExecDownloadReportFiles", size, {});
}

bool TServerMethods1Client::ExecUploadViewFile(const QString& fileName, const QString& tableName,
                                               const QByteArray& aFile)
{
    // Only the file-name part of a local path travels.
    const QString bareName = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // For example, "C:\views\a.view" is sent as "a.view"; three arguments put the result at 3.
    return answerAt(call("ExecUploadViewFile", {bareName, tableName, aFile}), 3).toBool();
}

bool TServerMethods1Client::ExecUploadReport(const QString& repName, const QString& repDesc,
                                             const QString& repCategory, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadReport", {repName, repDesc, repCategory, aFile}), 4).toBool();
}

bool TServerMethods1Client::ExecUploadLabel(const QString& lblName, const QString& lblDesc,
                                            const QString& lblCategory, const QByteArray& aFile)
{
    return answerAt(call("ExecUploadLabel", {lblName, lblDesc, lblCategory, aFile}), 4).toBool();
}

bool TServerMethods1Client::ExecDeleteReport(const QString& repName, const QString& repCategory)
{
    return answerAt(call("ExecDeleteReport", {repName, repCategory}), 2).toBool();
}

bool TServerMethods1Client::ExecDeleteLabel(const QString& lblName, const QString& lblCategory)
{
    return answerAt(call("ExecDeleteLabel", {lblName, lblCategory}), 2).toBool();
}

bool TServerMethods1Client::ExecUploadCustView(const QString& sql, const QString& viewName, const QString& category)
{
    return answerAt(call("ExecUploadCustView", {sql, viewName, category}), 3).toBool();
}

bool TServerMethods1Client::ExecUploadStat(const QString& sql, const QString& statName, const QString& category)
{
    return answerAt(call("ExecUploadStat", {sql, statName, category}), 3).toBool();
}

bool TServerMethods1Client::ExecGetReservationsOn(const QString& user)
{
    return answerAt(call("ExecGetReservationsOn", {user}), 1).toBool();
}

bool TServerMethods1Client::ExecSetUserLink(const QString& user, const QString& lnk)
{
    return answerAt(call("ExecSetUserLink", {user, lnk}), 2).toBool();
}

bool TServerMethods1Client::ExecIsUserLinkValid()
{
    // Nothing is sent, so the answer at position 0 is the result.
    return answerAt(call("ExecIsUserLinkValid", {}), 0).toBool();
}

bool TServerMethods1Client::ExecUploadOPACHomePage(const QString& pgName)
{
    return answerAt(call("ExecUploadOPACHomePage", {pgName}), 1).toBool();
}

QByteArray TServerMethods1Client::OpenProvider(const QString& providerName)
{
    // Sent as "DSProvider.Open" through invoke, without the TServerMethods1 prefix; the data
    // follows the single argument at 1.
    return answerAt(invoke(QStringLiteral("DSProvider.Open"), {providerName}), 1).toByteArray();
}

QByteArray TServerMethods1Client::ApplyUpdates(const QString& providerName, const QByteArray& delta, int maxErrors)
{
    // Three arguments put the server's answer at position 3.
    return answerAt(invoke(QStringLiteral("DSProvider.ApplyUpdates"), {providerName, delta, maxErrors}), 3)
        .toByteArray();
}
