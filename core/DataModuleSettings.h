#pragma once
// Settings the data module loads from the OPTIONS row and the shared option files,
// the start-up and end of the data module, the catalogues of saved searches,
// reports, labels and custom views, help and the usage history.
//
// The methods run on the data module itself (TDM derives from this class).

#include <QDateTime>
#include <QStringList>
#include <memory>

class TDM;
class TDropDownListClass;

class TDataModuleSettings {
public:
    TDataModuleSettings();
    ~TDataModuleSettings();
    TDataModuleSettings(const TDataModuleSettings&) = delete;
    TDataModuleSettings& operator=(const TDataModuleSettings&) = delete;

    // --- Start-up and end -----------------------------------------------------
    // The start-up sequence against the server. Answers true when it ran to its
    // end; on a failure the user has seen its message (ConnectFailed is set when
    // the connection test failed) and no main window may open.
    bool DataModuleCreate();
    void DataModuleDestroy();

    // --- The OPTIONS row --------------------------------------------------------
    QString Adminid, AdminPass, Addid, AddPass, Searchid, SearchPass, IOid, IOPass;
    QString ItemBarcodePrefix;
    int ItemBarcodeLength = 0;
    QString PatronBarcodePrefix;
    int PatronBarcodeLength = 0;
    bool IsBarcodeSuffix = false;
    bool AddIsOn = false, SearchIsOn = false, IOIsOn = false, IsIOSimpleMode = false;
    int IOAllow = 0;
    int DefaultDueDatePeriod = 0;
    QDateTime DefaultDueDate;
    QString RuleItemField;
    int MaxItems = 0;
    QString RulePatronField, BorrowerDueField;
    double FineAmount = 0;
    int FineType = 0;
    double MaxFine = 0;
    QString FineItemField, FinePatronField;
    double RentalFeeAmount = 0;
    int RentalFeeType = 0;
    QString RentalFeeField;
    int PageSize = 0;
    QString SmtpServerAddress;
    int SmtpPort = 0;
    QString SmtpFrom, SmtpReply, SmtpSignon, SmtpUserid, SmtpPass;
    int SmtpLoginType = 0;
    bool SmtpUseSSL = false, UseFines = false, UseRentalFees = false;
    QString ReceiptHeading;
    int ReservePeriod = 0;
    int BrowserWidth = 0;
    bool AutoBackup = false;
    QString Last_IBarcode_Printed, Last_PBarcode_Printed;
    QDateTime Last_IDate_Printed, Last_PDate_Printed;
    bool AllowNewItems = false, AllowNewPatrons = false, AllowItems = false, AllowPatrons = false;
    int LockoutMinutes = 0;
    bool FontLarge = false;
    int UserLevel = 0;   // TUserLevel
    int StartScreen = 0; // ssMain, ssCatalog, ssPatrons, ssCheckInOut, ssManageLoans
    QString ExtraItemField, ExtraPatronField;
    bool ShowNotesField = false, ShowAutoProcessing = false;
    int ScanMode = 0;
    bool DisplayExtra12Fields = false, AutoWarning = false;
    bool UseBaskets = true, ShowIONameLookup = false, UseConsumable = false, UseQuantity = false;
    bool IsQuantity = false;
    int ILowQuantity = 3, CLowQuantity = 20;
    bool DisplayLowQty = true;
    QString LostItemFineField = QStringLiteral("PRICE");
    double DamagedItemFineValue = 0;
    bool HideQuickAdd = false, HideQuickEdit = false;
    QString ServerUsername, ServerPass, ServerAddr, ServerPort, ServerOPACURL;

    // Set by a load without a column of their own.
    QString ItemPictureField;
    bool CopyRestore = true, UseMaintenance = false, UseCalibration = false;
    QString MaintenanceName, CalibrationName;
    QString BasketBarcodePrefix;
    int BasketBarcodeLength = 0;
    bool IsAdminLoggedIn = false;

    // Start-up defaults of values other windows keep up to date.
    bool IsOnLineReservations = false, NoInternet = false, UseCheckForUpdates = false, UseTime = false;
    int UpdateMode = 1;
    QDateTime LastInternetAccess, LastUpdateCheck;
    bool IsMainCaliSystem = false;
    int StartMainTab = 0;
    QString Technician_BC, Technician2_BC;
    int IOLookupPageSize = 1000;

    // --- The shared option files ----------------------------------------------
    QString AdminSkin, AddSkin, SearchSkin, CheckIOSkin;
    QStringList SkinLst;
    QStringList DueDateValueList, MaxItemsValueList, FineValueList, RentalFeeValueList;
    QStringList LoanFieldMap; // name=value lines

    // The drop-down value lists of the five tables that have them.
    std::unique_ptr<TDropDownListClass> LibDropdownFieldList, LibNewDropdownFieldList, BorDropdownFieldList,
        BorNewDropdownFieldList, LibCopiesDropdownFieldList;

    // Reads the OPTIONS row of the open library, adding the columns an older
    // database lacks first.
    void LoadDbOptions();
    // Downloads the shared files of the open library and loads those kept here.
    void LoadOptions();
    // Writes options.ini and sends it, loan.txt and fine.txt to the server.
    void SaveOptions();

    // --- Catalogues: filters.ini, reports.ini, labels.ini, custview.ini ---------
    // Lists are replaced; a null list is left alone.
    void SaveFilter(const QString& txt, const QString& dbName, const QString& filterName);
    void LoadFilter(QString& txt, const QString& dbName, const QString& filterName);
    void GetFilters(QStringList* lst, const QString& dbName);
    void GetFilterNames(QStringList* lst, const QString& dbName);
    void GetFilterCategories(QStringList* lst);
    void DeleteFilter(const QString& dbName, const QString& filterName);
    void DeleteAllFilters(const QString& dbName);

    void AddReport(const QString& dbName, const QString& reportName, const QString& reportDesc);
    QString GetReportDesc(const QString& dbName, const QString& reportName);
    void GetReports(QStringList* lst, const QString& dbName);
    void GetReportNames(QStringList* lst, const QString& dbName);
    void GetReportCategories(QStringList* lst);
    void DeleteReport(const QString& dbName, const QString& reportName);
    void DeleteAllReports(const QString& dbName);

    void AddLabel(const QString& dbName, const QString& labelName, const QString& labelDesc);
    QString GetLabelDesc(const QString& dbName, const QString& labelName);
    void GetLabels(QStringList* lst, const QString& dbName);
    void GetLabelNames(QStringList* lst, const QString& dbName);
    void GetLabelCategories(QStringList* lst);
    void DeleteLabel(const QString& dbName, const QString& labelName);
    void DeleteAllLabels(const QString& dbName);

    void SaveCustomView(const QString& sql, const QString& viewName, const QString& category);
    void LoadCustomView(QString& sql, const QString& viewName, const QString& category);
    void GetCustomViewSQL(QStringList* lst, const QString& category);
    void GetCustomViewNames(QStringList* lst, const QString& category);
    void DeleteCustomView(const QString& viewName, const QString& category);
    void DeleteAllCustomViews(const QString& category);
    void UploadStat(const QString& sql, const QString& statName);

    // --- Help and usage history -------------------------------------------------
    QString GetHelpDir() const;
    bool LocalHelpInstalled() const;
    // What DisplayHelp opens for url: the local copy of its page when the help
    // folder holds it, else url itself; empty for an empty url.
    QString HelpTarget(const QString& url) const;
    void DisplayHelp(const QString& url) const;

    void UICreateTable();
    void UIUpdateFunction(const QString& aCat, const QString& aSubcat, const QString& aName);
    void UIGetRecent(QStringList* lst, int maxItems);
    void UIGetFavorites(QStringList* lst, int maxItems);

private:
    TDM& dm();
    void readOptionsRow();
    void upgradeOptionsTable();
    void readOptionsColumns();
    void applyOptionDefaults();
    void loadLibraryList();
    void uiList(QStringList* lst, int maxItems, const QString& order);

    int m_folderListener = -1; // moves the drop-down lists with the data folder
};
