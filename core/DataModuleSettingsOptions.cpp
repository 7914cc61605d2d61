// The OPTIONS row with its schema upgrade, and the shared option files.

#include "core/DataModule.h"
#include "core/DataModuleSettings.h"
#include "core/DropDownList.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "platform/error/AppError.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/TextFile.h"

#include <QFile>

namespace {

// Type text for a one-character UTF8 column, used for the flag columns that are read as "Y" or
// not.
const QString AddUtf8Flag = QStringLiteral(" VARCHAR( 1) CHARACTER SET UTF8  COLLATE UTF8;");

// A set of ALTER texts that run together when any of the group's probe columns is missing from the
// OPTIONS row.
struct UpgradeGroup {
    QStringList probes;      // the group runs when any of these columns is missing
    QStringList definitions; // " ADD ..." texts
};

QString addText(const char* column, const QString& type)
{
    // addText("X", " DATE;") gives " ADD X DATE;", which is appended to "ALTER TABLE OPTIONS".
    return QStringLiteral(" ADD ") + QLatin1String(column) + type;
}

QString utf8Text(const char* column, int size)
{
    // utf8Text("SERV_U", 20) gives " ADD SERV_U VARCHAR(20) CHARACTER SET UTF8  COLLATE UTF8;".
    return addText(column, QStringLiteral(" VARCHAR(%1) CHARACTER SET UTF8  COLLATE UTF8;").arg(size));
}

// The column groups that older databases lack, in the order they were added.
const QList<UpgradeGroup>& upgradeGroups()
{
    // Built once on first use. Groups run in this order, and each is checked against the row as
    // read again after the group before it.
    static const QList<UpgradeGroup> groups = {
        {{QStringLiteral("WEBSEARCH_ON")}, {addText("WEBSEARCH_ON", AddUtf8Flag)}},
        {{QStringLiteral("SERV_U")},
         {utf8Text("SERV_U", 20), utf8Text("SERV_P", 20), utf8Text("SERV_AD", 40), utf8Text("SERV_PORT", 10),
          utf8Text("SERV_OPACURL", 80)}},
        {{QStringLiteral("HINTS_ON")}, {addText("HINTS_ON", AddUtf8Flag)}},
        {{QStringLiteral("BACKUP_IMG")}, {addText("BACKUP_IMG", AddUtf8Flag)}},
        {{QStringLiteral("DEF_DUE_DATE"), QStringLiteral("IO_LOOKUP"), QStringLiteral("USE_KITS"),
          QStringLiteral("HIDE_QADD"), QStringLiteral("HIDE_QEDIT")},
         {addText("DEF_DUE_DATE", QStringLiteral(" DATE;")), addText("IO_LOOKUP", AddUtf8Flag),
          addText("USE_KITS", AddUtf8Flag), addText("HIDE_QADD", AddUtf8Flag), addText("HIDE_QEDIT", AddUtf8Flag)}},
        {{QStringLiteral("USE_TIME")}, {addText("USE_TIME", AddUtf8Flag)}},
        {{QStringLiteral("NO_INTERNET")},
         {addText("NO_INTERNET", AddUtf8Flag), addText("UPDATE_MODE", QStringLiteral(" INTEGER;")),
          addText("LASTINETACCESS", QStringLiteral(" DATE;")), addText("LASTUPDATE", QStringLiteral(" DATE;"))}},
        {{QStringLiteral("LOST_FINE")},
         {utf8Text("LOST_FINE", 40), addText("DAMAGED_FINE", QStringLiteral(" DOUBLE PRECISION;"))}},
        {{QStringLiteral("LOCAL_HELP")},
         {addText("LOCAL_HELP", AddUtf8Flag), addText("NO_AUTOCAT", AddUtf8Flag),
          addText("IO_NO_EDIT", AddUtf8Flag)}},
    };
    return groups;
}

bool isDouble(const TField* field)
{
    // Only an 8-byte float counts as done; a 4-byte float or any non-float column gets widened.
    return field->DataType() == dataset::FieldType::Float && field->def().byteSize == 8;
}

} // namespace

void TDataModuleSettings::readOptionsRow()
{
    TDM& d = dm();
    // Closed before the query so the new read picks up columns added since the last open, which
    // upgradeOptionsTable depends on.
    d.ClientDataSet3.Close();
    d.ExecQuery3(QStringLiteral("SELECT * FROM OPTIONS"));
    // Positioned on the first row. On an empty table there is nothing to read, which LoadDbOptions
    // checks before reading columns.
    d.ClientDataSet3.First();
}

// Each statement goes to the open library and to the template, each failure
// ignored. After a group the row is read again, so the columns just added are
// there for the reads that follow. The money columns are widened only when they
// are not double precision yet: every ALTER TYPE costs a format version of the
// table, and Firebird refuses a table after 255 of them.
void TDataModuleSettings::upgradeOptionsTable()
{
    TDM& d = dm();
    auto alter = [&d](const QString& definition) {
        const QString sql = QStringLiteral("ALTER TABLE OPTIONS") + definition;
        // Both attempts always run. A column that already exists only makes its own statement
        // fail, and that failure is dropped.
        try {
            d.ExecQueryDirect(sql);
        } catch (const AppError&) {
        }
        try {
            d.ExecQueryBlankDirect(sql);
        } catch (const AppError&) {
        }
    };
    for (const UpgradeGroup& group : upgradeGroups()) {
        bool missing = false;
        // Any one missing probe runs the whole group. For example, with DEF_DUE_DATE present and
        // HIDE_QEDIT missing, all five ADDs are tried, and those already present fail quietly.
        for (const QString& probe : group.probes)
            missing = missing || !d.ClientDataSet3.FindField(probe);
        if (!missing)
            continue;
        for (const QString& definition : group.definitions)
            alter(definition);
        readOptionsRow();
    }
    bool widened = false;
    // A column absent from the row is left alone; only present columns that are not yet double are
    // altered.
    for (const char* column : {"FINE_AMOUNT", "MAX_FINE", "RFEE_AMOUNT"}) {
        const TField* field = d.ClientDataSet3.FindField(QLatin1String(column));
        if (field && !isDouble(field)) {
            alter(QStringLiteral(" ALTER ") + QLatin1String(column) + QStringLiteral(" TYPE DOUBLE PRECISION;"));
            widened = true;
        }
    }
    // One read covers all three widenings.
    if (widened)
        readOptionsRow();
}

void TDataModuleSettings::readOptionsColumns()
{
    TDM& d = dm();
    TClientDataSet& ds = d.ClientDataSet3;
    auto field = [&ds](const char* name) { return ds.FieldByName(QLatin1String(name)); };
    auto str = [&](const char* name) { return field(name)->AsString(); };
    // True only for an exact "Y"; "y", "N", an empty string or a null all give false.
    auto flag = [&](const char* name) { return field(name)->AsString() == QStringLiteral("Y"); };
    auto integer = [&](const char* name) { return field(name)->AsInteger(); };
    auto real = [&](const char* name) { return field(name)->AsFloat(); };
    auto moment = [&](const char* name) { return field(name)->AsDateTime(); };
    // Guards columns an older row may lack; the other columns are read through FieldByName without
    // this check.
    auto has = [&ds](const char* name) { return ds.FindField(QLatin1String(name)) != nullptr; };

    // Logins are taken only while SelectedLibNdx is below 1, that is, for the first library or
    // when none is selected. Loads of other libraries keep the logins read earlier.
    if (d.SelectedLibNdx < 1) {
        Adminid = str("ADMIN_ID");
        AdminPass = str("ADMIN_PASS");
        Addid = str("ADD_ID");
        AddPass = str("ADD_PASS");
        Searchid = str("SEARCH_ID");
        SearchPass = str("SEARCH_PASS");
        IOid = str("IO_ID");
        IOPass = str("IO_PASS");
    }
    ItemBarcodePrefix = str("BC_PREFIX_LIB");
    ItemBarcodeLength = integer("BC_LENGTH_LIB");
    d.ItemBarcodeField = str("BC_FIELD_LIB");
    PatronBarcodePrefix = str("BC_PREFIX_BOR");
    PatronBarcodeLength = integer("BC_LENGTH_BOR");
    d.PatronBarcodeField = str("BC_FIELD_BOR");
    IsBarcodeSuffix = flag("BC_IS_SUFFIX");
    AddIsOn = flag("ADD_ON");
    SearchIsOn = flag("SEARCH_ON");
    IOIsOn = flag("IO_ON");
    IsIOSimpleMode = flag("IO_SIMPLE_MODE");
    IOAllow = integer("IO_ALLOW");
    DefaultDueDatePeriod = integer("DEF_DD_PERIOD");
    // Without the column the due date becomes a null QDateTime.
    DefaultDueDate = has("DEF_DUE_DATE") ? moment("DEF_DUE_DATE") : QDateTime();
    RuleItemField = str("RULE_I_FIELD");
    MaxItems = integer("MAX_ITEMS");
    RulePatronField = str("RULE_P_FIELD");
    BorrowerDueField = str("DUE_FIELD");
    FineAmount = real("FINE_AMOUNT");
    FineType = integer("FINE_TYPE");
    MaxFine = real("MAX_FINE");
    FineItemField = str("FINE_I_FIELD");
    FinePatronField = str("FINE_P_FIELD");
    RentalFeeAmount = real("RFEE_AMOUNT");
    RentalFeeType = integer("RFEE_TYPE");
    RentalFeeField = str("RFEE_FIELD");
    PageSize = integer("PAGE_SIZE");
    SmtpServerAddress = str("SMTPSERVER");
    SmtpPort = integer("SMTPPORT");
    SmtpFrom = str("SMTPFROM");
    SmtpReply = str("SMTPREPLY");
    SmtpSignon = str("SMTPSIGNON");
    SmtpUserid = str("SMTPUSERID");
    SmtpPass = str("SMTPPASS");
    SmtpLoginType = integer("SMTPTYPE");
    SmtpUseSSL = flag("SMTPUSESSL");
    UseFines = flag("USEFINES");
    UseRentalFees = flag("USERFEES");
    ReceiptHeading = str("IORECEIPT");
    ReservePeriod = integer("RES_PERIOD");
    BrowserWidth = integer("BROWSER_WIDTH");
    // An empty AUTOBACKUP keeps the previous value instead of turning backup off.
    if (!str("AUTOBACKUP").isEmpty())
        AutoBackup = flag("AUTOBACKUP");
    Last_IBarcode_Printed = str("LAST_IBC_PRINTED");
    Last_PBarcode_Printed = str("LAST_PBC_PRINTED");
    Last_IDate_Printed = moment("LAST_IDATE_PRINTED");
    Last_PDate_Printed = moment("LAST_PDATE_PRINTED");
    AllowNewItems = flag("ALLOW_NEW_IT");
    AllowNewPatrons = flag("ALLOW_NEW_B");
    AllowItems = flag("ALLOW_IT");
    AllowPatrons = flag("ALLOW_B");
    LockoutMinutes = integer("LOCKOUT_MIN");
    // Only the value 1 selects large fonts; any other number means normal size.
    FontLarge = integer("IS_LARGE_FONT") == 1;
    d.CoverImgMode = integer("COVIMG_MODE");
    d.CoverImgURL = str("COVIMG_URL");
    d.CoverImgURL2 = str("COVIMG_URL2");
    UserLevel = integer("USER_LEVEL");
    StartScreen = integer("START_SCR");
    ExtraItemField = str("EXITEMFIELD");
    ExtraPatronField = str("EXPATRONFIELD");
    ShowNotesField = flag("SHOWNOTES");
    ShowAutoProcessing = flag("SHOWAUTOPROC");
    ScanMode = integer("SCANMODE");
    DisplayExtra12Fields = flag("DISP_EXTRA");
    AutoWarning = flag("AUTO_WARN");
    // Without USE_KITS, UseBaskets keeps its default of true or the value from an earlier load.
    if (has("USE_KITS"))
        UseBaskets = flag("USE_KITS");
    if (has("IO_LOOKUP"))
        ShowIONameLookup = flag("IO_LOOKUP");
    // These two become false when the column is missing, unlike the optional flags above, which
    // keep their previous value.
    UseConsumable = has("USE_CONSUMABLE") && flag("USE_CONSUMABLE");
    UseQuantity = has("USE_QTY") && flag("USE_QTY");
    // Same first-library rule as the logins: IsQuantity follows UseQuantity only there.
    if (d.SelectedLibNdx < 1)
        IsQuantity = UseQuantity;
    if (UseQuantity) {
        // Null thresholds fall back to 3 and 20, the same as the member defaults; with UseQuantity
        // off, all three keep their earlier values.
        ILowQuantity = field("ILOW_QTY")->IsNull() ? 3 : integer("ILOW_QTY");
        CLowQuantity = field("CLOW_QTY")->IsNull() ? 20 : integer("CLOW_QTY");
        DisplayLowQty = flag("LOW_QTY");
    }
    // LOST_FINE and DAMAGED_FINE are added by the same upgrade group, so one check covers both.
    if (has("LOST_FINE")) {
        LostItemFineField = str("LOST_FINE");
        DamagedItemFineValue = real("DAMAGED_FINE");
    }
    if (has("HIDE_QADD"))
        HideQuickAdd = flag("HIDE_QADD");
    if (has("HIDE_QEDIT"))
        HideQuickEdit = flag("HIDE_QEDIT");
    // Read without a has() check; these columns depend on the SERV_U group of the upgrade having
    // added them.
    ServerUsername = str("SERV_U");
    ServerPass = str("SERV_P");
    ServerAddr = str("SERV_AD");
    ServerPort = str("SERV_PORT");
    ServerOPACURL = str("SERV_OPACURL");
}

// Runs after the row is read, so a zero or empty value from the row and a value never read are
// treated alike.
void TDataModuleSettings::applyOptionDefaults()
{
    TDM& d = dm();
    if (ItemBarcodeLength == 0)
        ItemBarcodeLength = 6;
    if (d.ItemBarcodeField.isEmpty())
        d.ItemBarcodeField = QStringLiteral("I_BARCODE");
    if (PatronBarcodeLength == 0)
        PatronBarcodeLength = 5;
    if (d.PatronBarcodeField.isEmpty())
        d.PatronBarcodeField = QStringLiteral("B_BARCODE");
    if (d.PatronPictureField.isEmpty())
        d.PatronPictureField = QStringLiteral("PICTURE");
    // Each of the four rule and fine fields that is still empty falls back to TYPE, independently
    // of the others.
    for (QString* f : {&RuleItemField, &RulePatronField, &FineItemField, &FinePatronField})
        if (f->isEmpty())
            *f = QStringLiteral("TYPE");
    BasketBarcodePrefix = QStringLiteral("K");
    // Derived every time from the final item length: with the default of 6 this gives 5.
    BasketBarcodeLength = ItemBarcodeLength - 1;
}

void TDataModuleSettings::LoadDbOptions()
{
    TDM& d = dm();
    // Reset to fixed values on every load, so a change made elsewhere lasts only until the next
    // LoadDbOptions.
    ItemPictureField = QStringLiteral("IMAGE");
    CopyRestore = true;
    UseMaintenance = false;
    UseCalibration = false;
    MaintenanceName = QStringLiteral("MAINTENANCE");
    CalibrationName = QStringLiteral("CALIBRATION");
    readOptionsRow();
    // The upgrade runs before reading so the optional columns exist, and it runs even when the
    // OPTIONS table is empty.
    upgradeOptionsTable();
    // With an empty OPTIONS table every read value stays as it was, and the defaults below still
    // apply.
    if (!d.ClientDataSet3.IsEmpty())
        readOptionsColumns();
    d.SetMainFields();
    applyOptionDefaults();
    // The administrator who logged in at the connection counts as logged in; a
    // load never logs anybody out.
    if (!d.LoggedInId().isEmpty() && d.LoggedInId() == Adminid)
        IsAdminLoggedIn = true;
}

void TDataModuleSettings::LoadOptions()
{
    TDM& d = dm();
    // Each optional step swallows its own failure: a missing file skips only itself.
    auto step = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    // An empty path from the download keeps the list as it was; otherwise the file's lines replace
    // it.
    auto loadList = [&d](const char* fileName, QStringList& list) {
        const QString path = d.ExecDownloadDataFile(QLatin1String(fileName));
        if (!path.isEmpty())
            list = textLines(readTextFile(path));
    };

    // Not wrapped in step, so an exception from this download leaves LoadOptions, and every later
    // file is skipped.
    const QString options = d.ExecDownloadDataFile(QStringLiteral("options.ini"));
    if (!options.isEmpty()) {
        const IniFile ini(options);
        const QString skins = QStringLiteral("skins");
        for (auto [key, target] : {std::pair{"admin", &AdminSkin}, std::pair{"add", &AddSkin},
                                   std::pair{"search", &SearchSkin}, std::pair{"checkio", &CheckIOSkin}}) {
            // Empty values leave a skin as it was; DataModuleCreate clears all four beforehand.
            const QString value = ini.ReadString(skins, QLatin1String(key), QString());
            if (!value.isEmpty())
                *target = value;
        }
        // default_library is assigned whenever options.ini was downloaded, even when its value is
        // empty.
        d.DefaultLib = ini.ReadString(QStringLiteral("options"), QStringLiteral("default_library"), QString());
    }
    QString* skin = nullptr;
    // Only the skin for this station's mode is fetched. For example, StationMode "I" with a
    // CheckIOSkin set downloads that skin, while a mode whose skin is empty downloads none.
    if (StationMode == QStringLiteral("I") && !CheckIOSkin.isEmpty())
        skin = &CheckIOSkin;
    else if (StationMode == QStringLiteral("A") && !AddSkin.isEmpty())
        skin = &AddSkin;
    else if (StationMode == QStringLiteral("S") && !SearchSkin.isEmpty())
        skin = &SearchSkin;
    else if (StationMode == QStringLiteral("L") && !AdminSkin.isEmpty())
        skin = &AdminSkin;
    // A failed skin download clears that skin's name, so the name is not kept.
    if (skin && d.ExecDownloadSkin(*skin).isEmpty())
        skin->clear();

    step([&] { loadList("dd.txt", DueDateValueList); });
    step([&] { loadList("max.txt", MaxItemsValueList); });
    // The loan and fine rules are read by their own lists; the files are kept
    // current here so those lists find them.
    step([&] { d.ExecDownloadDataFile(QStringLiteral("fine.txt")); });
    step([&] { loadList("rent.txt", RentalFeeValueList); });
    step([&] {
        // The three av_ files share one step, so the first failure skips the ones after it.
        for (const char* name : {"av_na.ini", "av_eu.ini", "av_sp.ini"})
            d.ExecDownloadDataFile(QLatin1String(name));
    });
    // Each of these files gets its own step, so one failing does not stop the others.
    for (const char* name : {"home.htm", "home.jpg", "stat.ini"})
        step([&] { d.ExecDownloadDataFile(QLatin1String(name)); });
    step([&] { d.ExecDownloadDropdownFiles(); });
    // Only four lists are loaded here; the copies' list is loaded by the folder listener. A list
    // not yet made is skipped.
    for (TDropDownListClass* list : {LibDropdownFieldList.get(), LibNewDropdownFieldList.get(),
                                     BorDropdownFieldList.get(), BorNewDropdownFieldList.get()})
        if (list)
            step([&] { list->LoadMasterFile(); });
    step([&] { d.ExecDownloadViewFiles(); });
    step([&] { loadList("loan.map", LoanFieldMap); });
    step([&] { d.ExecDownloadDataFile(QStringLiteral("loan.txt")); });
    step([&] { d.ExecDownloadReportFiles(); });
    step([&] { d.ExecDownloadScriptFiles(); });
}

void TDataModuleSettings::SaveOptions()
{
    TDM& d = dm();
    IniFile ini(DataDir() + QStringLiteral("options.ini"));
    ini.WriteString(QStringLiteral("skins"), QStringLiteral("admin"), AdminSkin);
    ini.WriteString(QStringLiteral("skins"), QStringLiteral("add"), AddSkin);
    ini.WriteString(QStringLiteral("skins"), QStringLiteral("search"), SearchSkin);
    ini.WriteString(QStringLiteral("skins"), QStringLiteral("checkio"), CheckIOSkin);
    ini.WriteString(QStringLiteral("options"), QStringLiteral("default_library"), d.DefaultLib);
    QString error;
    // Nothing is uploaded unless the local file was written.
    if (!ini.UpdateFile(&error))
        throw AppError(QStringLiteral("Unable to write to %1").arg(ini.fileName()));
    // loan.txt and fine.txt are sent as they stand in the data folder; this method does not change
    // them.
    for (const char* name : {"options.ini", "loan.txt", "fine.txt"})
        d.ExecUploadDataFile(QLatin1String(name));
}
