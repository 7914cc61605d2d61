/*
 * Keeps definition files and their catalogue ini files in step. Each call checks the entry name
 * and its section, stores or removes the file through the file store, then changes the ini through
 * IniFile and writes it with UpdateFile. Reports and labels differ only in extension, catalogue
 * file and the word used in messages, all taken from filesOf.
 */
#include "server/files/Catalogues.h"

#include "server/files/FileStore.h"
#include "server/files/SafeName.h"

#include "platform/ini/IniFile.h"

#include <QDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace server::files {

namespace {

struct DefinitionFiles {
    QString extension;
    QString catalogue;
    QString what;
};

DefinitionFiles filesOf(Definition kind) {
    if (kind == Definition::Report)
        return {u".rpt"_s, u"reports.ini"_s, u"report"_s};
    return {u".lab"_s, u"labels.ini"_s, u"label template"_s};
}

// A catalogue entry name becomes a file name and an ini key: it must be a bare file
// name without "=", and its section must be named.
bool checkEntry(const QString& what, const QString& name, const QString& section, QString* error) {
    QString bare;
    if (!bareFileName(name, &bare, error))
        return false;
    // bareFileName may return a shorter name than it was given. A name that differs from it
    // therefore had folder parts and is refused. An "=" would split the ini key.
    if (bare != name || name.contains(u'=')) {
        *error =
            u"The %1 name \"%2\" is refused: it may not contain \"\\\", \"/\" or \"=\"."_s.arg(what, name);
        return false;
    }
    if (section.trimmed().isEmpty()) {
        *error = u"The %1 \"%2\" needs a category."_s.arg(what, name);
        return false;
    }
    return true;
}

QString definitionFileName(const QString& name, const QString& extension) {
    // The extension is added only when missing, ignoring case: List becomes List.rpt, while
    // List.RPT stays as it is.
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

} // namespace

bool uploadDefinition(const QString& dataDir, Definition kind, const QString& name,
                      const QString& description, const QString& category, const QByteArray& bytes,
                      QString* error) {
    const DefinitionFiles files = filesOf(kind);
    // The file is written before its catalogue line, and a refused name writes neither.
    if (!checkEntry(files.what, name, category, error) ||
        !writeStoredFile(dataDir, definitionFileName(name, files.extension), bytes, error))
        return false;
    IniFile ini(QDir(dataDir).filePath(files.catalogue));
    ini.WriteString(category, name, description);
    return ini.UpdateFile(error);
}

bool deleteDefinition(const QString& dataDir, Definition kind, const QString& name, const QString& category,
                      QString* error) {
    const DefinitionFiles files = filesOf(kind);
    if (!checkEntry(files.what, name, category, error))
        return false;
    IniFile ini(QDir(dataDir).filePath(files.catalogue));
    ini.DeleteKey(category, name);
    if (!ini.UpdateFile(error))
        return false;
    const QStringList sections = ini.ReadSections();
    // The file is kept when any remaining section still lists the same name; such a line would
    // point at it.
    const bool stillListed = std::any_of(sections.begin(), sections.end(), [&](const QString& section) {
        return ini.ValueExists(section, name);
    });
    return stillListed || removeStoredFile(dataDir, definitionFileName(name, files.extension), error);
}

bool saveCustomView(const QString& dataDir, const QString& sql, const QString& viewName,
                    const QString& category, QString* error) {
    if (!checkEntry(u"custom view"_s, viewName, category, error))
        return false;
    IniFile ini(QDir(dataDir).filePath(u"custview.ini"_s));
    ini.WriteString(category, viewName, sql);
    return ini.UpdateFile(error);
}

bool saveStatistic(const QString& dataDir, const QString& sql, const QString& statName, const QString& title,
                   QString* error) {
    // The name becomes an ini section header, where "]" would end the header early.
    if (statName.trimmed().isEmpty() || statName.contains(u']')) {
        *error = u"The statistic name \"%1\" is refused: it must be given and may not contain \"]\"."_s.arg(
            statName);
        return false;
    }
    IniFile ini(QDir(dataDir).filePath(u"stat.ini"_s));
    ini.WriteString(statName, u"name"_s, title.isEmpty() ? statName : title);
    ini.WriteString(statName, u"sql"_s, sql);
    return ini.UpdateFile(error);
}

} // namespace server::files
