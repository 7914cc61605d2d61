#pragma once
// Files of a library's data folder that carry a catalogue line: report definitions
// (name.rpt, listed in reports.ini) and label templates (name.lab, listed in
// labels.ini), each under a category section with its description; custom views
// (custview.ini: section category, entry view name = SQL) and saved statistics
// (stat.ini: one section per statistic with its title `name` and statement `sql`).

#include <QByteArray>
#include <QString>

namespace server::files {

enum class Definition { Report, Label };

// Stores the definition file and writes its catalogue line.
bool uploadDefinition(const QString& dataDir, Definition kind, const QString& name,
                      const QString& description, const QString& category, const QByteArray& bytes,
                      QString* error);
// Removes the catalogue line; the file goes too unless another category still lists
// the same name.
bool deleteDefinition(const QString& dataDir, Definition kind, const QString& name, const QString& category,
                      QString* error);

bool saveCustomView(const QString& dataDir, const QString& sql, const QString& viewName,
                    const QString& category, QString* error);
// The statistic's title is `title`, or its name when `title` is empty.
bool saveStatistic(const QString& dataDir, const QString& sql, const QString& statName, const QString& title,
                   QString* error);

} // namespace server::files
