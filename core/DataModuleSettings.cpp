/*
 * Runs the client's start-up against the server and takes down what it built. DataModuleCreate
 * makes the data folders, reads the connection file and tests the server with an echo. It then
 * downloads skins and option files, loads the field lists, rebuilds the library list from DBS,
 * reads the OPTIONS row and makes sure the usage-history table exists. A folder listener
 * registered during start-up repoints the five drop-down lists whenever the data folder changes,
 * and DataModuleDestroy removes it before freeing those lists. Every method reaches the data
 * module through dm(), which only works because the object is a TDM.
 */
#include "core/DataModuleSettings.h"

#include "core/AboutBox.h"
#include "core/DataModule.h"
#include "core/DropDownList.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ServerMethods1Client.h"
#include "core/StartUp.h"
#include "platform/error/AppError.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// Lets pending events run, so a changed status label is painted before the next long server call
// starts.
void processMessages()
{
    QCoreApplication::processEvents();
}

// Does nothing while no about box exists, so start-up also runs without it.
void showStatus(const char* text)
{
    if (!AboutBox)
        return;
    AboutBox->StatLabel->setText(QLatin1String(text));
    processMessages();
}

} // namespace

TDataModuleSettings::TDataModuleSettings() = default;
TDataModuleSettings::~TDataModuleSettings() = default;

// Correct only because TDM derives from this class; on any other object this static_cast would be
// undefined behaviour.
TDM& TDataModuleSettings::dm()
{
    return static_cast<TDM&>(*this);
}

bool TDataModuleSettings::DataModuleCreate()
{
    TDM& d = dm();
    IsOnLineReservations = false;
    InitShortDateFormat();

    // Folders: everything the client writes lives in the user's data folder.
    InitClientFolders();
    // DataDir() is used by the steps below, so its folders are made first.
    d.CreateDataDirs();

    try {
        // The struct is read in full before any field is copied, so a std::exception from reading
        // leaves ServerHost, ServerPortStr and LoginUserId all untouched, never half updated.
        const ConnectionSettings settings = ReadConnectionFile(ConnectionFilePath());
        ServerHost = settings.host;
        ServerPortStr = settings.port;
        LoginUserId = settings.userId;
    } catch (const std::exception&) {
        // An unreadable connection file leaves the defaults.
    }
    d.AssignProviders();

    try {
        // A round trip used only as a connection test; its answer is discarded.
        d.GetServerMethods1Client()->EchoString(QStringLiteral("Hello"));
    } catch (const AppError& e) {
        Dialogs::error(nullptr, e.message());
        Dialogs::error(nullptr, QStringLiteral("Connection with the Host could not be established!!! {Host :") +
                                    ServerHost + QStringLiteral(", Port :") + ServerPortStr +
                                    QStringLiteral("}\rMake sure that the server program is running and it uses "
                                                   "the same IP Address and Port as specified in your settings."));
        // ConnectFailed lets the caller tell a failed connection from a later start-up error,
        // since both return false.
        ConnectFailed = true;
        return false;
    }

    // A failure after the connection test stops start-up with its message: the
    // main window would otherwise open on missing lists and settings.
    try {
        processMessages();
        if (AboutBox)
            AboutBox->ShowStatus();
        processMessages();
        FontLarge = false;

        TServerMethods1Client* proxy = d.GetServerMethods1Client();
        // Cleared before LoadOptions, which overwrites a skin only when options.ini gives a
        // non-empty value.
        AdminSkin.clear();
        AddSkin.clear();
        SearchSkin.clear();
        CheckIOSkin.clear();
        // One skin name per line: blank lines are dropped and each name is trimmed, so a trailing
        // newline or CR-LF line ends leave no empty or padded entries.
        SkinLst = proxy->GetSkinList().split(u'\n', Qt::SkipEmptyParts);
        for (QString& skin : SkinLst)
            skin = skin.trimmed();

        const QString dir = DataDir();
        LibDropdownFieldList = std::make_unique<TDropDownListClass>(QStringLiteral("LIBRARY"), dir);
        LibNewDropdownFieldList = std::make_unique<TDropDownListClass>(QStringLiteral("LIBRARY_NEW"), dir);
        BorDropdownFieldList = std::make_unique<TDropDownListClass>(QStringLiteral("BORROWERS"), dir);
        BorNewDropdownFieldList = std::make_unique<TDropDownListClass>(QStringLiteral("BORROWERS_NEW"), dir);
        LibCopiesDropdownFieldList = std::make_unique<TDropDownListClass>(QStringLiteral("LIB_COPIES"), dir);
        // The lists are read, written and sent from the data folder of the open
        // library. After a switch, LoadOptions reloads four of them from the new
        // library's package; the copies' lists are reloaded here.
        m_folderListener = d.AddFolderListener([this] {
            // Every list's DataDir is repointed before the reload, so LoadMasterFile reads from
            // the new folder.
            for (TDropDownListClass* list : {LibDropdownFieldList.get(), LibNewDropdownFieldList.get(),
                                             BorDropdownFieldList.get(), BorNewDropdownFieldList.get(),
                                             LibCopiesDropdownFieldList.get()})
                list->DataDir = DataDir();
            LibCopiesDropdownFieldList->LoadMasterFile();
        });

        showStatus("Downloading Options...");
        proxy->SetLibraryDB(QStringLiteral("db.fdb"));
        LoadOptions();

        showStatus("Initializing Databases...");
        QString blankFields, dbFields;
        // Both strings are filled by this call and handed to the data module in that order.
        proxy->GetTableFieldNames(blankFields, dbFields);
        d.LoadBlankDbFields(blankFields);
        d.LoadFields1(dbFields);

        // Runs before LoadDbOptions, which reads SelectedLibNdx (set to -1 here) to decide whether
        // the logins and IsQuantity are taken from the OPTIONS row.
        loadLibraryList();

        showStatus("Finalizing Initialization...");
        LoadDbOptions();
        d.ClientDataSet3.Close();
        // Only now is the first library selected; with an empty list SelectedLibNdx stays at -1.
        if (!d.LibNameList.isEmpty())
            d.SelectedLibNdx = 0;
        // UICreateTable swallows its own failures, so this step cannot end start-up.
        UICreateTable();
    } catch (const AppError& e) {
        Dialogs::error(nullptr, e.message());
        return false;
    }
    return true;
}

// Rebuilds LibNameList and LibDbList from the DBS table and selects no library.
void TDataModuleSettings::loadLibraryList()
{
    TDM& d = dm();
    d.LibDbList.clear();
    d.LibNameList.clear();
    d.SelectedLibNdx = -1;
    d.ClientDataSet3.Close();
    d.ExecQuery3(QStringLiteral("SELECT * FROM DBS"));
    QList<QPair<QString, QString>> rows;
    for (d.ClientDataSet3.First(); !d.ClientDataSet3.Eof(); d.ClientDataSet3.Next())
        rows.append({d.ClientDataSet3.FieldByName(QStringLiteral("DB_NAME"))->AsString(),
                     d.ClientDataSet3.FieldByName(QStringLiteral("DB_FILE"))->AsString()});
    // When BuildLibraryLists returns false, entry 0 of both lists is appended to DBS and applied.
    // This requires it to have left at least one entry in each list.
    if (BuildLibraryLists(rows, &d.LibNameList, &d.LibDbList))
        return;
    d.ClientDataSet3.Append();
    d.ClientDataSet3.FieldByName(QStringLiteral("DB_NAME"))->setAsString(d.LibNameList.at(0));
    d.ClientDataSet3.FieldByName(QStringLiteral("DB_FILE"))->setAsString(d.LibDbList.at(0));
    d.ClientDataSet3.Post();
    d.ClientDataSet3.ApplyUpdates(0);
}

// The listener goes first because it dereferences the lists. A second call finds m_folderListener
// at -1 and the lists already reset, so it changes nothing.
void TDataModuleSettings::DataModuleDestroy()
{
    if (m_folderListener >= 0)
        dm().RemoveFolderListener(m_folderListener);
    m_folderListener = -1;
    LibDropdownFieldList.reset();
    LibNewDropdownFieldList.reset();
    BorDropdownFieldList.reset();
    BorNewDropdownFieldList.reset();
    LibCopiesDropdownFieldList.reset();
}
