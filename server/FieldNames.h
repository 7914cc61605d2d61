#pragma once
// Column names of the tables that the client maps by position between the blank
// template and a library, and the field-name list text it reads them from: for each
// table a header line "<" + code + ">", then one column name per line in column order.

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

namespace server {

namespace db {
class FbDatabase;
}

struct MappedTable {
    const char* code;
    const char* table;
};

inline constexpr std::array<MappedTable, 11> MappedTables{{
    {"B", "BORROWERS"},
    {"BN", "BORROWERS_NEW"},
    {"BO", "BORROWERS_OLD"},
    {"F", "FINES"},
    {"L", "LIBRARY"},
    {"LN", "LIBRARY_NEW"},
    {"LL", "LIBRARY_LOST"},
    {"LC", "LIB_COPIES"},
    {"LO", "LOAN"},
    {"OL", "OLD_LOANS"},
    {"R", "RESERVE"},
}};

// Column names of each of `tables`, in column order.
bool readTableColumns(db::FbDatabase& database, const QStringList& tables, QHash<QString, QStringList>* columns,
                      QString* error);
// The column names of the mapped tables of `database` as a field-name list text.
bool fieldNameListText(db::FbDatabase& database, QString* text, QString* error);
// The library's name of the column that is called `standardName` in the template:
// the column at the same position. The standard name when the template lacks it.
QString currentColumnName(const QStringList& templateColumns, const QStringList& libraryColumns,
                          const QString& standardName);

} // namespace server
