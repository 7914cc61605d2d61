// The catalogues of saved searches, reports, labels and custom views: small ini
// files in the data folder of the open library. Values are kept whole, however long.

#include "core/DataModule.h"
#include "core/DataModuleSettings.h"
#include "core/Folders.h"
#include "core/ServerMethods1Client.h"
#include "platform/error/AppError.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <functional>

namespace {

// Catalogue file names. Each is joined to DataDir() on every call, so after a library switch they
// refer to the new library's folder.
const QString FiltersIni = QStringLiteral("filters.ini");
const QString ReportsIni = QStringLiteral("reports.ini");
const QString LabelsIni = QStringLiteral("labels.ini");
const QString CustViewIni = QStringLiteral("custview.ini");

QString catalogPath(const QString& fileName)
{
    // Joined without a separator, so DataDir() must end in one.
    return DataDir() + fileName;
}

void save(const IniFile& ini)
{
    // A false result from UpdateFile becomes an AppError naming the file, so each write below
    // either reaches disk or throws.
    if (!ini.UpdateFile())
        throw AppError(QStringLiteral("Unable to write to %1").arg(ini.fileName()));
}

void writeEntry(const QString& fileName, const QString& section, const QString& name, const QString& value)
{
    // Each call opens the file afresh, changes one key and writes the file back; nothing is kept
    // between calls.
    IniFile ini(catalogPath(fileName));
    ini.WriteString(section, name, value);
    save(ini);
}

QString readEntry(const QString& fileName, const QString& section, const QString& name)
{
    // An empty QString is passed as the default, so an absent key reads as empty.
    return IniFile(catalogPath(fileName)).ReadString(section, name, QString());
}

void deleteEntry(const QString& fileName, const QString& section, const QString& name)
{
    IniFile ini(catalogPath(fileName));
    ini.DeleteKey(section, name);
    save(ini);
}

void eraseSection(const QString& fileName, const QString& section)
{
    IniFile ini(catalogPath(fileName));
    ini.EraseSection(section);
    save(ini);
}

void listEntries(QStringList* lst, const QString& fileName, const QString& section)
{
    // A null list makes the call return without opening the file; otherwise the list is replaced,
    // not appended to.
    if (lst)
        *lst = IniFile(catalogPath(fileName)).ReadSectionValues(section);
}

void listNames(QStringList* lst, const QString& fileName, const QString& section)
{
    if (lst)
        *lst = IniFile(catalogPath(fileName)).ReadSection(section);
}

void listSections(QStringList* lst, const QString& fileName)
{
    if (lst)
        *lst = IniFile(catalogPath(fileName)).ReadSections();
}

// Runs `first`, then `then` also when `first` failed; a failure of `first` is
// passed on afterwards.
void runThen(const std::function<void()>& first, const std::function<void()>& then)
{
    std::exception_ptr failure;
    try {
        first();
    } catch (const AppError&) {
        failure = std::current_exception();
    }
    then();
    if (failure)
        std::rethrow_exception(failure);
}

// Removes the catalogue entry and the local definition file; the server's copy
// goes in any case, and with it the local package that still holds it.
void deleteDefinition(const QString& fileName, const QString& section, const QString& name, const char* extension,
                      const std::function<void()>& deleteOnServer)
{
    runThen(
        [&] {
            deleteEntry(fileName, section, name);
            // The definition file is named after the entry's base name: an entry named
            // "Overdue.old" removes "Overdue" plus the extension from DataDir(). A failed remove
            // is not reported.
            QFile::remove(DataDir() + QFileInfo(name).completeBaseName() + QLatin1String(extension));
        },
        [&] {
            // An empty name skips the server and the package, although the local step above has
            // already run.
            if (name.isEmpty())
                return;
            deleteOnServer();
            QFile::remove(UserProgramDir() + QStringLiteral("reports.zip"));
        });
}

} // namespace

void TDataModuleSettings::SaveFilter(const QString& txt, const QString& dbName, const QString& filterName)
{
    // The database name is the section and the filter name the key, so saving under an existing
    // name overwrites that entry.
    writeEntry(FiltersIni, dbName, filterName, txt);
}
void TDataModuleSettings::LoadFilter(QString& txt, const QString& dbName, const QString& filterName)
{
    txt = readEntry(FiltersIni, dbName, filterName);
}
void TDataModuleSettings::GetFilters(QStringList* lst, const QString& dbName) { listEntries(lst, FiltersIni, dbName); }
void TDataModuleSettings::GetFilterNames(QStringList* lst, const QString& dbName)
{
    listNames(lst, FiltersIni, dbName);
}
void TDataModuleSettings::GetFilterCategories(QStringList* lst) { listSections(lst, FiltersIni); }
void TDataModuleSettings::DeleteFilter(const QString& dbName, const QString& filterName)
{
    deleteEntry(FiltersIni, dbName, filterName);
}
void TDataModuleSettings::DeleteAllFilters(const QString& dbName) { eraseSection(FiltersIni, dbName); }

void TDataModuleSettings::AddReport(const QString& dbName, const QString& reportName, const QString& reportDesc)
{
    // The upload runs even when the local write failed, and the write's AppError is rethrown after
    // it.
    runThen([&] { writeEntry(ReportsIni, dbName, reportName, reportDesc); },
            [&] { dm().UploadReport(reportName, reportDesc, dbName); });
}
QString TDataModuleSettings::GetReportDesc(const QString& dbName, const QString& reportName)
{
    return readEntry(ReportsIni, dbName, reportName);
}
void TDataModuleSettings::GetReports(QStringList* lst, const QString& dbName) { listEntries(lst, ReportsIni, dbName); }
void TDataModuleSettings::GetReportNames(QStringList* lst, const QString& dbName)
{
    listNames(lst, ReportsIni, dbName);
}
void TDataModuleSettings::GetReportCategories(QStringList* lst) { listSections(lst, ReportsIni); }
void TDataModuleSettings::DeleteReport(const QString& dbName, const QString& reportName)
{
    deleteDefinition(ReportsIni, dbName, reportName, ".rpt",
                     [&] { dm().GetServerMethods1Client()->ExecDeleteReport(reportName, dbName); });
}
// Clears only the local section; unlike DeleteReport it removes no definition files and no server
// copies.
void TDataModuleSettings::DeleteAllReports(const QString& dbName) { eraseSection(ReportsIni, dbName); }

void TDataModuleSettings::AddLabel(const QString& dbName, const QString& labelName, const QString& labelDesc)
{
    // Same order as AddReport: the upload runs even when the local write failed, and that failure
    // is rethrown afterwards.
    runThen([&] { writeEntry(LabelsIni, dbName, labelName, labelDesc); },
            [&] { dm().UploadLabel(labelName, labelDesc, dbName); });
}
QString TDataModuleSettings::GetLabelDesc(const QString& dbName, const QString& labelName)
{
    return readEntry(LabelsIni, dbName, labelName);
}
void TDataModuleSettings::GetLabels(QStringList* lst, const QString& dbName) { listEntries(lst, LabelsIni, dbName); }
void TDataModuleSettings::GetLabelNames(QStringList* lst, const QString& dbName)
{
    listNames(lst, LabelsIni, dbName);
}
void TDataModuleSettings::GetLabelCategories(QStringList* lst) { listSections(lst, LabelsIni); }
void TDataModuleSettings::DeleteLabel(const QString& dbName, const QString& labelName)
{
    deleteDefinition(LabelsIni, dbName, labelName, ".lab",
                     [&] { dm().GetServerMethods1Client()->ExecDeleteLabel(labelName, dbName); });
}
// Like DeleteAllReports, this clears only the local section.
void TDataModuleSettings::DeleteAllLabels(const QString& dbName) { eraseSection(LabelsIni, dbName); }

void TDataModuleSettings::SaveCustomView(const QString& sql, const QString& viewName, const QString& category)
{
    // An unnamed view is not stored. A named one is written, and then the whole custview.ini is
    // uploaded.
    if (viewName.isEmpty())
        return;
    writeEntry(CustViewIni, category, viewName, sql);
    dm().ExecUploadDataFile(CustViewIni);
}
void TDataModuleSettings::LoadCustomView(QString& sql, const QString& viewName, const QString& category)
{
    sql = readEntry(CustViewIni, category, viewName);
}
void TDataModuleSettings::GetCustomViewSQL(QStringList* lst, const QString& category)
{
    listEntries(lst, CustViewIni, category);
}
void TDataModuleSettings::GetCustomViewNames(QStringList* lst, const QString& category)
{
    listNames(lst, CustViewIni, category);
}
void TDataModuleSettings::DeleteCustomView(const QString& viewName, const QString& category)
{
    // No upload follows, so the server's copy of custview.ini changes only when a later save
    // uploads it.
    deleteEntry(CustViewIni, category, viewName);
}
void TDataModuleSettings::DeleteAllCustomViews(const QString& category) { eraseSection(CustViewIni, category); }

void TDataModuleSettings::UploadStat(const QString& /*sql*/, const QString& statName)
{
    // The sql argument is not read. A non-empty name uploads stat.ini as it stands in the data
    // folder.
    if (!statName.isEmpty())
        dm().ExecUploadDataFile(QStringLiteral("stat.ini"));
}
