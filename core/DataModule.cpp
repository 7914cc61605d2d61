/*
 * Holds the client's datasets and its one connection to the application server, and serves as the
 * provider those datasets open from. GetServerMethods1Client connects on first use, after setting
 * host, port and credentials, and asks for a login only until an id is stored. Opening a dataset
 * calls back into openProvider. It prepares the query with the server call that matches the
 * provider name and notes each provider's last prepared text in m_prepared, so the same text is
 * not prepared twice in a row. It then decodes the packet the server returns. The ExecQuery
 * methods prepare and reopen one chosen dataset, and LoadFields reads the column names of each
 * mapped table.
 */
#include "core/DataModule.h"

#include "core/Globals.h"
#include "core/LoginForm1.h"
#include "core/Routines.h"
#include "core/ServerMethods1Client.h"
#include "core/Workstation.h"
#include "platform/error/AppError.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QStandardPaths>

namespace {

const QString DataSetProvider1 = QStringLiteral("DataSetProvider1");
const QString TmpDataSetProvider = QStringLiteral("TmpDataSetProvider");
const QString BlankDataSetProvider = QStringLiteral("BlankDataSetProvider");
const QString DataSetProviderUsers = QStringLiteral("DataSetProviderUsers");

} // namespace

// The newest instance becomes the global DM.
TDM::TDM(QObject* parent) : QObject(parent)
{
    DM = this;
    InitWorkstationIdentity();
    // The fingerprints of the servers this workstation trusts.
    SQLConnection1.setPinFile(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                              QStringLiteral("/known_servers"));
}

TDM::~TDM()
{
    // DM is cleared only while it still points here, so destroying an older instance leaves a
    // newer one registered.
    if (DM == this)
        DM = nullptr;
}

void TDM::AssignProviders()
{
    // These twelve datasets share DataSetProvider1. The other three get their own provider names,
    // and prepareProvider maps each of those to a different server call.
    for (TClientDataSet* ds : {&ClientDataSet1, &ClientDataSet2, &ClientDataSet3, &ClientDataSet4, &ClientDataSet5,
                               &ClientDataSet6, &ClientDataSet7, &ClientDataSet8, &ClientDataSet9, &ClientDataSet10,
                               &ClientDataSet11, &TmpClientDataSet2})
        ds->setProvider(this, DataSetProvider1);
    TmpClientDataSet.setProvider(this, TmpDataSetProvider);
    BlankClientDataSet.setProvider(this, BlankDataSetProvider);
    ServCDS.setProvider(this, DataSetProviderUsers);
}

TServerMethods1Client* TDM::GetServerMethods1Client()
{
    // The proxy is made once and then reused. If the connection fails, ConnectionError is thrown
    // and the pointer stays empty, so the next call makes the whole attempt again, login prompt
    // included.
    if (!FServerMethods1Client) {
        SQLConnection1BeforeConnect();
        QString error;
        if (!SQLConnection1.connectToServer(&error))
            throw ConnectionError(error);
        FServerMethods1Client = std::make_unique<TServerMethods1Client>(&SQLConnection1);
    }
    return FServerMethods1Client.get();
}

void TDM::SQLConnection1BeforeConnect()
{
    SQLConnection1.setHost(ServerHost);
    // A port text that is not a number becomes 0. For example, "1230" gives port 1230.
    SQLConnection1.setPort(quint16(ServerPortStr.toUInt()));
    remote::Credentials credentials;
    credentials.uniqueId = LoginUserId;
    // If the login form is not accepted, user and password stay empty and only uniqueId is set.
    if (FLoggedinId.isEmpty()) {
        TLoginForm1 form;
        if (Dialogs::execModal(&form) == QDialog::Accepted) {
            FLoggedinId = form.Edit1->text();
            FLoggedInPass = form.Edit2->text();
            // The user name is the station mode followed by the id. For example, "L" and "bench"
            // give "Lbench".
            credentials.user = StationMode + FLoggedinId;
            credentials.password = FLoggedInPass;
        }
    } else {
        credentials.user = StationMode + FLoggedinId;
        credentials.password = FLoggedInPass;
    }
    SQLConnection1.setCredentials(credentials);
}

void TDM::prepareProvider(const QString& providerName, const QString& commandText)
{
    TServerMethods1Client* proxy = GetServerMethods1Client();
    // Any name other than the three special providers is prepared with ExecSQL.
    if (providerName == TmpDataSetProvider)
        proxy->ExecSQLTmp(commandText);
    else if (providerName == BlankDataSetProvider)
        proxy->ExecSQLBlank(commandText);
    else if (providerName == DataSetProviderUsers)
        proxy->ExecGetUsers(commandText);
    else
        proxy->ExecSQL(commandText);
    // The text is recorded only after the server call returns. If that call throws, nothing is
    // stored and the next open prepares again.
    m_prepared.insert(providerName, commandText);
}

bool TDM::openProvider(const QString& providerName, const QString& commandText, dataset::DataPacket* packet,
                       QString* error)
{
    // An AppError from connecting, preparing or opening becomes a false return carrying its
    // message; any other exception propagates.
    try {
        // The contains test matters for an empty command text: value() answers an empty string for
        // a provider that was never prepared, which would match.
        if (m_prepared.value(providerName) != commandText || !m_prepared.contains(providerName))
            prepareProvider(providerName, commandText);
        const QByteArray bytes = GetServerMethods1Client()->OpenProvider(providerName);
        return dataset::decodePacket(bytes, packet, error);
    } catch (const AppError& e) {
        *error = e.message();
        return false;
    }
}

bool TDM::applyUpdates(const QString& providerName, const dataset::Delta& delta, int maxErrors,
                       dataset::ApplyResult* result, QString* error)
{
    try {
        // The delta is encoded, sent with maxErrors unchanged, and the server's reply is decoded
        // into result.
        const QByteArray bytes =
            GetServerMethods1Client()->ApplyUpdates(providerName, dataset::encodeDelta(delta), maxErrors);
        return dataset::decodeApplyResult(bytes, result, error);
    } catch (const AppError& e) {
        *error = e.message();
        return false;
    }
}

void TDM::fill(TClientDataSet& dataSet, const QString& aQuery,
               void (TServerMethods1Client::*prepare)(const QString&))
{
    // Because m_prepared is updated below, the Open at the end finds the text already prepared,
    // and openProvider goes straight to fetching the packet.
    dataSet.clearIndex();
    dataSet.Close();
    (GetServerMethods1Client()->*prepare)(aQuery);
    m_prepared.insert(dataSet.providerName(), aQuery);
    dataSet.setCommandText(aQuery);
    dataSet.Open();
}

void TDM::ExecQuery(const QString& aQuery) { fill(ClientDataSet1, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery3(const QString& aQuery) { fill(ClientDataSet3, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery4(const QString& aQuery) { fill(ClientDataSet4, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery5(const QString& aQuery) { fill(ClientDataSet5, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery6(const QString& aQuery) { fill(ClientDataSet6, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery7(const QString& aQuery) { fill(ClientDataSet7, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery8(const QString& aQuery) { fill(ClientDataSet8, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery9(const QString& aQuery) { fill(ClientDataSet9, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery10(const QString& aQuery) { fill(ClientDataSet10, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQuery11(const QString& aQuery) { fill(ClientDataSet11, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQueryTmp(const QString& aQuery) { fill(TmpClientDataSet, aQuery, &TServerMethods1Client::ExecSQLTmp); }
// TmpClientDataSet2 uses ExecSQL because AssignProviders gives it DataSetProvider1.
void TDM::ExecQueryTmp2(const QString& aQuery) { fill(TmpClientDataSet2, aQuery, &TServerMethods1Client::ExecSQL); }
void TDM::ExecQueryBlank(const QString& aQuery)
{
    fill(BlankClientDataSet, aQuery, &TServerMethods1Client::ExecSQLBlank);
}

// These three run a statement on the server without opening any dataset, and nothing they return
// is read.
void TDM::DeleteOrUpdateQuery(const QString& aQuery) { GetServerMethods1Client()->ExecDeleteOrUpdateQuery(aQuery); }
void TDM::ExecQueryDirect(const QString& aQuery) { GetServerMethods1Client()->ExecSQLDirect(aQuery); }
void TDM::ExecQueryBlankDirect(const QString& aQuery) { GetServerMethods1Client()->ExecSQLBlankDirect(aQuery); }

void TDM::ExecAddToLog(const QString& aOperation, const QString& aTableName, const QString& aNotes)
{
    // The time goes in as hours and minutes, and the PC name and IP address are quoted here.
    // Operation, table name and notes go in exactly as given, so callers pass text that is already
    // quoted; AddToLog quotes the notes first.
    const QString sql = QStringLiteral("INSERT INTO LOG (TIME_ADDED, PCNAME, IPADDRESS, OPERATION, TABLE_NAME, "
                                       "NOTES) VALUES('") +
                        TimeToHhMm(Clock::now().time()) + QStringLiteral("', '") + QuoteSqlText(LocalPcName) +
                        QStringLiteral("', '") + QuoteSqlText(LocalIpAddress) + QStringLiteral("', '") + aOperation +
                        QStringLiteral("', '") + aTableName + QStringLiteral("', '") + aNotes +
                        QStringLiteral("')");
    DeleteOrUpdateQuery(sql);
}

void TDM::AddToLog(const QString& aOperation, const QString& aTableName, const QString& aNotes)
{
    ExecAddToLog(aOperation, aTableName, QuoteSqlText(aNotes));
}

void TDM::CloseAllDbs()
{
    // ClientDataSet11, TmpClientDataSet2, BlankClientDataSet and ServCDS are not in this list.
    for (TClientDataSet* ds : {&ClientDataSet1, &ClientDataSet2, &ClientDataSet3, &ClientDataSet4, &ClientDataSet5,
                               &ClientDataSet6, &ClientDataSet7, &ClientDataSet8, &ClientDataSet9, &ClientDataSet10,
                               &TmpClientDataSet}) {
        try {
            ds->Close();
        } catch (const std::exception&) {
            // Closing is best effort: the next dataset is closed all the same.
        }
    }
}

void TDM::LoadFields1(const QString& s)
{
    TFieldNames::LoadFields1(s);
    SetMainFields();
}

void TDM::LoadFields()
{
    // The lists are emptied first, so a second load does not add every column again.
    clearCurrentLists();
    for (const QString& table : mappedTables()) {
        // Only the first row is fetched, since just the column names are needed. ClientDataSet3
        // stays open on the last table read.
        ExecQuery3(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ROWS 1 TO 1"));
        // currentList must return a list for every table that mappedTables yields.
        QStringList& list = *currentList(table);
        for (int i = 0; i < ClientDataSet3.FieldCount(); ++i)
            list.append(ClientDataSet3.Fields(i)->FieldName());
    }
    SetMainFields();
}

void TDM::SetMainFields()
{
    const QString L = QStringLiteral("LIBRARY"), LC = QStringLiteral("LIB_COPIES"), B = QStringLiteral("BORROWERS"),
                  LO = QStringLiteral("LOAN");
    LibTitleField = GetFldName(L, QStringLiteral("TITLE"));
    ItemBarcodeField = GetFldName(LC, QStringLiteral("BARCODE"));
    ItemLoanedField = GetFldName(LC, QStringLiteral("LOANED"));
    LibIsbnField = GetFldName(L, QStringLiteral("ISBN"));
    PatronBarcodeField = GetFldName(B, QStringLiteral("BARCODE"));
    PatronPictureField = GetFldName(B, QStringLiteral("PICTURE"));
    PatronNameField = GetFldName(B, QStringLiteral("NAME"));
    LoanLoanDateField = GetFldName(LO, QStringLiteral("LOANDATE"));
    LoanLoanTimeField = GetFldName(LO, QStringLiteral("LOANTIME"));
    LoanDueDateField = GetFldName(LO, QStringLiteral("DUEDATE"));
    LoanDueTimeField = GetFldName(LO, QStringLiteral("DUETIME"));
    LoanReturnDateField = GetFldName(LO, QStringLiteral("RETURNDATE"));
    LoanReturnTimeField = GetFldName(LO, QStringLiteral("RETURNTIME"));
    LoanNotesField = GetFldName(LO, QStringLiteral("NOTES"));
    // With UseQuantity off, the five quantity and item-type fields keep whatever values they held
    // before.
    if (!UseQuantity)
        return;
    ItemTotalQtyField = GetFldName(LC, QStringLiteral("TOTAL_QTY"));
    ItemLoanedQtyField = GetFldName(LC, QStringLiteral("LOANED_QTY"));
    LoanQtyInField = GetFldName(LO, QStringLiteral("IN_QTY"));
    LoanQtyOutField = GetFldName(LO, QStringLiteral("OUT_QTY"));
    ItemTypeField = GetFldName(LC, QStringLiteral("ITEM_TYPE"));
}
