#pragma once
// TDM, the data module: the one object through which every window reaches the
// server. It owns the connection, the remote-method proxy and the client datasets,
// runs queries and statements for the windows, writes the activity log and keeps
// the field names, settings and lists of the open library.

#include "core/DataModuleFiles.h"
#include "core/DataModuleSettings.h"
#include "core/FieldNames.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/remote/RemoteClient.h"

#include <QHash>
#include <QObject>
#include <memory>

class TServerMethods1Client;

class TDM : public QObject,
            public dataset::Provider,
            public TFieldNames,
            public TDataModuleSettings,
            public TDataModuleFiles {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // The connection to the application server and the datasets it feeds.
    remote::RemoteClient SQLConnection1;
    TClientDataSet ClientDataSet1; // the list windows' grid
    TClientDataSet ClientDataSet2;
    TClientDataSet ClientDataSet3;
    TClientDataSet ClientDataSet4;
    TClientDataSet ClientDataSet5;
    TClientDataSet ClientDataSet6;
    TClientDataSet ClientDataSet7;
    TClientDataSet ClientDataSet8;
    TClientDataSet ClientDataSet9;
    TClientDataSet ClientDataSet10;
    TClientDataSet ClientDataSet11;
    TClientDataSet TmpClientDataSet;
    TClientDataSet TmpClientDataSet2;
    TClientDataSet BlankClientDataSet;
    TClientDataSet ServCDS;

    // Main field settings: current column names used all over the program.
    QString LibTitleField, ItemBarcodeField, ItemLoanedField, LibIsbnField, PatronBarcodeField,
        PatronPictureField, PatronNameField, LoanLoanDateField, LoanLoanTimeField, LoanDueDateField,
        LoanDueTimeField, LoanReturnDateField, LoanReturnTimeField, LoanNotesField, ItemTotalQtyField,
        ItemLoanedQtyField, LoanQtyInField, LoanQtyOutField, ItemTypeField;

    // Gives each dataset its provider; done once at start-up.
    void AssignProviders();

    TServerMethods1Client* GetServerMethods1Client();

    // SELECTs into the datasets; statements on the open library or the template.
    void ExecQuery(const QString& aQuery);
    void ExecQuery3(const QString& aQuery);
    void ExecQuery4(const QString& aQuery);
    void ExecQuery5(const QString& aQuery);
    void ExecQuery6(const QString& aQuery);
    void ExecQuery7(const QString& aQuery);
    void ExecQuery8(const QString& aQuery);
    void ExecQuery9(const QString& aQuery);
    void ExecQuery10(const QString& aQuery);
    void ExecQuery11(const QString& aQuery);
    void ExecQueryTmp(const QString& aQuery);
    void ExecQueryTmp2(const QString& aQuery);
    void ExecQueryBlank(const QString& aQuery);
    void DeleteOrUpdateQuery(const QString& aQuery);
    void ExecQueryDirect(const QString& aQuery);
    void ExecQueryBlankDirect(const QString& aQuery);

    // The activity log. AddToLog quotes the notes; ExecAddToLog takes them as they are.
    void ExecAddToLog(const QString& aOperation, const QString& aTableName, const QString& aNotes);
    void AddToLog(const QString& aOperation, const QString& aTableName, const QString& aNotes);

    void CloseAllDbs();

    // Field names of the open library, read from the library itself.
    void LoadFields();
    void LoadFields1(const QString& s);
    void SetMainFields();

    // Runs before every connect: host, port and the authentication parameters.
    void SQLConnection1BeforeConnect();
    // The user id typed in "Remote Login" for this run.
    const QString& LoggedInId() const { return FLoggedinId; }

    // dataset::Provider
    bool openProvider(const QString& providerName, const QString& commandText, dataset::DataPacket* packet,
                      QString* error) override;
    bool applyUpdates(const QString& providerName, const dataset::Delta& delta, int maxErrors,
                      dataset::ApplyResult* result, QString* error) override;

private:
    // Prepares aQuery for the dataset's provider with `prepare`, then opens it.
    void fill(TClientDataSet& dataSet, const QString& aQuery, void (TServerMethods1Client::*prepare)(const QString&));
    // The statement each provider was last prepared with, so a reopen of another
    // dataset on the same provider prepares its own statement again.
    void prepareProvider(const QString& providerName, const QString& commandText);

    QString FLoggedinId;
    QString FLoggedInPass;
    std::unique_ptr<TServerMethods1Client> FServerMethods1Client;
    QHash<QString, QString> m_prepared;
};

// The one data module of the run.
inline TDM* DM = nullptr;
