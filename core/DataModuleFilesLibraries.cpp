// TDM: the library list, the switch between libraries, creating, renaming and
// deleting libraries, and the backups and restores the server runs.

#include "core/DataModule.h"
#include "core/Folders.h"
#include "core/NewLibForm.h"
#include "core/ServerMethods1Client.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The main library's database file; it is the answer whenever no list position applies, and
// DeleteLibrary refuses to delete a library by this name.
const QString MainLibraryFile = u"db.fdb"_s;

// Reaches the server proxy through the global DM, so DM must already point to the data module
// before any method here runs.
TServerMethods1Client* proxy() {
    return DM->GetServerMethods1Client();
}

// Each library gets its own data folder under TempDir, named after the file without its last
// extension, e.g. "branch.fdb" gives TempDir() + "branch/".
QString libraryDataDir(const QString& dbFile) {
    return TempDir() + QFileInfo(dbFile).completeBaseName() + u'/';
}

} // namespace

// A SelectedLibNdx of -1 reads position 0, and a position past the end of the list falls back to
// MainLibraryFile.
QString TDataModuleFiles::openLibraryFile() const {
    return LibDbList.value(qMax(SelectedLibNdx, 0), MainLibraryFile);
}

void TDataModuleFiles::SetLibraryDB(int ndx) {
    // A valid index that is already open, or one beyond the end of the list, does nothing. Any
    // negative index means position 0 and always goes on. With three libraries, ndx 5 returns at
    // once, while ndx -1 switches to position 0.
    if (ndx >= 0 && (ndx >= LibDbList.size() || ndx == SelectedLibNdx))
        return;
    const int i = ndx < 0 ? 0 : ndx;
    const QString dbFile = LibDbList.value(i, MainLibraryFile);
    // The server is asked first: a refused switch leaves the data folder on the
    // library that stays open.
    if (!proxy()->SetLibraryDB(dbFile))
        return;
    const QString newDataDir = libraryDataDir(dbFile);
    // Listeners hear only of a real change of folder. CreateDataDirs still runs to rebuild the
    // sub-folder paths and to create any missing folders.
    const bool moved = newDataDir != DataDir();
    DataDir() = newDataDir;
    CreateDataDirs();
    if (moved)
        notifyFolderListeners();
    // A negative index only moves the server and the folders. SelectedLibNdx, the field names and
    // the options keep their old values.
    if (ndx < 0 || i == SelectedLibNdx)
        return;
    SelectedLibNdx = i;
    TDM* dm = static_cast<TDM*>(this);
    QString blankFields, dbFields;
    // The field names are read from the server for the library just switched to, before the
    // options are reloaded for it.
    proxy()->GetTableFieldNames(blankFields, dbFields);
    dm->LoadFields1(dbFields);
    dm->LoadDbOptions();
    dm->LoadOptions();
}

void TDataModuleFiles::CreateNewLibrary() {
    TDM* dm = static_cast<TDM*>(this);
    TNewLibForm form;
    form.IsNew = true;
    if (dm->UseQuantity) {
        form.UseQtyCB->setVisible(true);
        form.UseQtyCB->setChecked(true);
    }
    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return;
    const QString failed = u"ERROR! "_s + u"Library"_s + u" could not be created."_s;
    const QString name = form.LibNameEd->text();
    const QString dbFile = form.FileNameEd->text();
    // An empty file name is refused before the server is asked.
    if (dbFile.isEmpty()) {
        Dialogs::error(nullptr, failed);
        return;
    }
    if (!proxy()->CreateNewLibrary(name, dbFile)) {
        Dialogs::error(nullptr, failed);
        return;
    }
    // Both lists grow together, so their positions stay paired. The new library is not opened.
    LibNameList.append(name);
    LibDbList.append(dbFile);
    Dialogs::information(nullptr, u"New "_s + u"library"_s + u" created."_s);
}

void TDataModuleFiles::RenameLibrary() {
    TNewLibForm form;
    form.IsNew = false;
    form.LibNameEd->setText(LibNameList.value(SelectedLibNdx));
    form.FileNameEd->setText(openLibraryFile());
    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return;
    const QString name = form.LibNameEd->text();
    // The list entry is renamed only when the server agrees and a valid position is selected. The
    // file name itself stays the same.
    if (proxy()->RenameLibrary(openLibraryFile(), name) && SelectedLibNdx >= 0 &&
        SelectedLibNdx < LibNameList.size())
        LibNameList[SelectedLibNdx] = name;
}

bool TDataModuleFiles::DeleteLibrary() {
    const QString dbFile = openLibraryFile();
    const QString name = LibNameList.value(SelectedLibNdx);
    if (dbFile == MainLibraryFile) {
        Dialogs::error(nullptr, u"WARNING! Main "_s + u"Library"_s + u" cannot be deleted!"_s);
        return false;
    }
    if (!proxy()->DeleteLibrary(dbFile)) {
        Dialogs::error(nullptr, u"ERROR! "_s + u"Library"_s + u" file could not be deleted!"_s + u'\n' +
                                    u"Make sure nobody is using it."_s);
        return false;
    }
    // The same position is removed from both lists. Switching to position 0 then moves DataDir off
    // the deleted library's folder before that folder is removed.
    LibNameList.removeAt(SelectedLibNdx);
    LibDbList.removeAt(SelectedLibNdx);
    SetLibraryDB(0);
    static_cast<TDM*>(this)->AddToLog(u"Delete Library"_s, QString(), dbFile + u" : "_s + name);
    QDir(libraryDataDir(dbFile)).removeRecursively();
    return true;
}

QString TDataModuleFiles::GetUniqueDbName() {
    return proxy()->GetUniqueDbName();
}

QString TDataModuleFiles::ResetId(const QString& gen, const QString& db, const QString& val) {
    return proxy()->ResetId(gen, db, val);
}

void TDataModuleFiles::SetSchemaToTables2() {
    TClientDataSet& tables = static_cast<TDM*>(this)->TmpClientDataSet2;
    // The dataset is closed before the server changes mode and opened afterwards, so it reads the
    // table list.
    tables.Close();
    proxy()->SetSchemaToTables();
    // In schema mode the server answers the table list whatever the statement is,
    // but it needs one.
    if (tables.CommandText().isEmpty())
        tables.setCommandText(u"SELECT * FROM RDB$DATABASE"_s);
    tables.Open();
}

void TDataModuleFiles::ResetSchemaToNormal2() {
    TClientDataSet& tables = static_cast<TDM*>(this)->TmpClientDataSet2;
    tables.Close();
    // Reopening with its kept statement brings back normal rows in place of the table list.
    proxy()->ResetSchemaToNormal();
    tables.Open();
}

bool TDataModuleFiles::DoBackup(bool, const QString&, const QString&) {
    // Only the open library's file reaches the server here, plus bakFile for the restores. The
    // result is the server's answer to the scheduling request.
    return proxy()->ScheduleBackupRestore(0, openLibraryFile(), QString());
}

bool TDataModuleFiles::DoRestore(const QString&, const QString&, const QString& bakFile, bool) {
    return proxy()->ScheduleBackupRestore(1, openLibraryFile(), bakFile);
}

bool TDataModuleFiles::DoRestoreDataZip(const QString&, const QString& bakFile, bool) {
    return proxy()->ScheduleBackupRestore(2, openLibraryFile(), bakFile);
}

QString TDataModuleFiles::ExecGetBackupFiles(bool isData) {
    return proxy()->ExecGetBackupFiles(isData);
}
