/*
 * Reads table columns from Firebird's RDB$RELATION_FIELDS and maps column names by position
 * between a template list and a library list. fieldNameListText writes each mapped table's code in
 * angle brackets, followed by its columns, one per line.
 */
#include "server/FieldNames.h"

#include "server/db/FbDatabase.h"

namespace server {

bool readTableColumns(db::FbDatabase& database, const QStringList& tables, QHash<QString, QStringList>* columns,
                      QString* error)
{
    QStringList marks;
    QVariantList params;
    for (const QString& table : tables) {
        marks.append(QStringLiteral("?"));
        params.append(table);
    }
    // TRIM strips the blank padding of the fixed-length system names. Ordering by table and then
    // field position keeps each list in column order.
    const QString sql = QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME IN (%1) ORDER BY 1, RDB$FIELD_POSITION")
                            .arg(marks.join(QStringLiteral(", ")));
    dataset::DataPacket packet;
    if (!database.query(sql, params, &packet, error))
        return false;
    // Cleared only after the query succeeded, so a failure leaves *columns as it was; a table with
    // no columns gets no entry.
    columns->clear();
    for (const dataset::Row& row : std::as_const(packet.rows))
        (*columns)[row.value(0).toString()].append(row.value(1).toString());
    return true;
}

bool fieldNameListText(db::FbDatabase& database, QString* text, QString* error)
{
    QStringList tables;
    for (const MappedTable& t : MappedTables)
        tables.append(QLatin1String(t.table));
    QHash<QString, QStringList> columns;
    if (!readTableColumns(database, tables, &columns, error))
        return false;
    QStringList lines;
    for (const MappedTable& t : MappedTables) {
        lines.append(QStringLiteral("<%1>").arg(QLatin1String(t.code)));
        lines.append(columns.value(QLatin1String(t.table)));
    }
    *text = lines.join(u'\n');
    return true;
}

QString currentColumnName(const QStringList& templateColumns, const QStringList& libraryColumns,
                          const QString& standardName)
{
    // Matches by position: template [ID, NAME] with library [ID, TITLE] maps NAME to TITLE. A name
    // missing from the template, or placed past the end of the library list, stays as given.
    const qsizetype position = templateColumns.indexOf(standardName);
    if (position < 0 || position >= libraryColumns.size())
        return standardName;
    return libraryColumns[position];
}

} // namespace server
