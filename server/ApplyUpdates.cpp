/*
 * Turns a Delta into SQL inside one Firebird transaction. applyDelta begins the transaction and
 * has DeltaWriter map each field to its origin table and key through readTables. It then wraps
 * every change in the same savepoint. write dispatches to insert, modify or remove, locate builds
 * their WHERE clause, and run executes each statement and checks its row count. A refused change
 * is rolled back to the savepoint and logged in the ApplyResult; too many refusals roll everything
 * back.
 */
#include "server/ApplyUpdates.h"

#include "server/db/FbDatabase.h"
#include "server/db/FbTransaction.h"
#include "server/db/FbValues.h"
#include "server/db/SqlQuote.h"

#include <QStringList>

namespace server {

using dataset::Change;
using dataset::Delta;
using dataset::FieldType;
using dataset::Row;
using db::quotedIdentifier;

namespace {

const QString RecordNotFound = QStringLiteral("Record not found or changed by another user");
const QString SeveralRecords = QStringLiteral("More than one record matches the original values");
// One savepoint name serves every change because it is released before the next one is set.
const QString SetSavepoint = QStringLiteral("SAVEPOINT APPLY_CHANGE");
const QString UndoSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT APPLY_CHANGE");
const QString ReleaseSavepoint = QStringLiteral("RELEASE SAVEPOINT APPLY_CHANGE");

struct TableFields {
    QString table;
    QList<int> fields;    // positions in the delta of the fields from this table
    QList<int> keyFields; // positions of its primary-key columns; empty when not all are present
};

// A field counts as written when the client marked it; a change log without marks
// counts every set value of an insert and every changed value of a modification.
bool isAssigned(const Change& change, int field)
{
    // Explicit marks win; a field beyond the marks list counts as not written.
    if (!change.assigned.isEmpty())
        return change.assigned.value(field, false);
    if (change.kind == Change::Insert)
        return !db::isNullValue(change.current.value(field));
    // A modification compares each current value with the original, so an unchanged field stays
    // out of the SET list.
    return change.current.value(field) != change.original.value(field);
}

bool isBlob(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::Blob;
}

class DeltaWriter {
public:
    DeltaWriter(db::FbDatabase& database, db::FbTransaction& tr, const Delta& delta)
        : database_(database)
        , tr_(tr)
        , delta_(delta)
    {
    }

    bool readTables(QString* error);
    // Runs the statements of one change; false with *refusal set when it is refused.
    bool write(const Change& change, QString* refusal);

private:
    bool insert(const Change& change, QString* refusal);
    bool modify(const Change& change, QString* refusal);
    bool remove(const Change& change, QString* refusal);
    bool locate(const TableFields& t, const Row& original, QString* where, QVariantList* params, QString* refusal) const;
    bool run(const QString& sql, const QVariantList& params, bool oneRow, QString* refusal);
    QString column(int field) const { return quotedIdentifier(delta_.fields[field].originColumn); }

    db::FbDatabase& database_;
    db::FbTransaction& tr_;
    const Delta& delta_;
    QList<TableFields> tables_;
};

bool DeltaWriter::readTables(QString* error)
{
    for (int i = 0; i < delta_.fields.size(); ++i) {
        const QString& table = delta_.fields[i].originTable;
        if (table.isEmpty() || delta_.fields[i].originColumn.isEmpty())
            continue;
        // Tables are kept in the order their first field appears, which decides the first table
        // used for deletes and default inserts.
        auto t = std::find_if(tables_.begin(), tables_.end(), [&](const TableFields& tf) { return tf.table == table; });
        if (t == tables_.end()) {
            tables_.append(TableFields{table, {}, {}});
            t = tables_.end() - 1;
        }
        t->fields.append(i);
    }
    for (TableFields& t : tables_) {
        QStringList key;
        // The key is read inside the writer's transaction, so begin must have succeeded first.
        if (!database_.primaryKey(tr_, t.table, &key, error))
            return false;
        for (const QString& keyColumn : std::as_const(key))
            for (int f : std::as_const(t.fields))
                if (delta_.fields[f].originColumn == keyColumn) {
                    t.keyFields.append(f);
                    break;
                }
        // A partial key cannot pin one row. With key (A, B) and only A among the fields, keyFields
        // is cleared and locate compares all non-blob fields instead; a table without a primary
        // key is handled the same way.
        if (key.isEmpty() || t.keyFields.size() != key.size())
            t.keyFields.clear();
    }
    return true;
}

bool DeltaWriter::write(const Change& change, QString* refusal)
{
    // Fields with no origin table or column leave nothing to write to.
    if (tables_.isEmpty()) {
        *refusal = QStringLiteral("The rows come from no table that could be updated.");
        return false;
    }
    switch (change.kind) {
    case Change::Insert: return insert(change, refusal);
    case Change::Modify: return modify(change, refusal);
    case Change::Delete: return remove(change, refusal);
    }
    return false;
}

bool DeltaWriter::insert(const Change& change, QString* refusal)
{
    bool inserted = false;
    for (const TableFields& t : std::as_const(tables_)) {
        QStringList columns, marks;
        QVariantList params;
        for (int f : t.fields) {
            if (!isAssigned(change, f))
                continue;
            columns.append(column(f));
            marks.append(QStringLiteral("?"));
            params.append(change.current.value(f));
        }
        if (columns.isEmpty())
            continue;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quotedIdentifier(t.table), columns.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        if (!run(sql, params, false, refusal))
            return false;
        inserted = true;
    }
    if (inserted)
        return true;
    // When no table had an assigned field, a DEFAULT VALUES insert into the first table still
    // creates the row.
    return run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedIdentifier(tables_.first().table)), {},
               false, refusal);
}

bool DeltaWriter::modify(const Change& change, QString* refusal)
{
    for (const TableFields& t : std::as_const(tables_)) {
        QStringList sets;
        QVariantList params;
        for (int f : t.fields) {
            if (!isAssigned(change, f))
                continue;
            sets.append(column(f) + QStringLiteral(" = ?"));
            params.append(change.current.value(f));
        }
        if (sets.isEmpty())
            continue;
        QString where;
        // locate appends the WHERE values after the SET values, matching the order of the question
        // marks.
        if (!locate(t, change.original, &where, &params, refusal))
            return false;
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedIdentifier(t.table), sets.join(QStringLiteral(", ")), where);
        if (!run(sql, params, true, refusal))
            return false;
    }
    return true;
}

bool DeltaWriter::remove(const Change& change, QString* refusal)
{
    // Only the first table loses its row; the other origin tables of the fields are not touched.
    const TableFields& t = tables_.first();
    QString where;
    QVariantList params;
    return locate(t, change.original, &where, &params, refusal)
        && run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedIdentifier(t.table), where), params, true, refusal);
}

bool DeltaWriter::locate(const TableFields& t, const Row& original, QString* where, QVariantList* params,
                         QString* refusal) const
{
    QStringList conditions;
    auto addCondition = [&](int f) {
        const QVariant value = original.value(f);
        // A null original becomes IS NULL, because = ? never matches null in SQL. Example: NAME
        // null and QTY 5 give "NAME" IS NULL AND "QTY" = ? with parameters [5].
        if (db::isNullValue(value)) {
            conditions.append(column(f) + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(column(f) + QStringLiteral(" = ?"));
            params->append(value);
        }
    };
    if (!t.keyFields.isEmpty()) {
        for (int f : t.keyFields)
            addCondition(f);
    } else {
        for (int f : t.fields)
            if (!isBlob(delta_.fields[f].type))
                addCondition(f);
    }
    if (conditions.isEmpty()) {
        *refusal = QStringLiteral("The record of %1 cannot be located: no key or comparable field.").arg(t.table);
        return false;
    }
    *where = conditions.join(QStringLiteral(" AND "));
    return true;
}

bool DeltaWriter::run(const QString& sql, const QVariantList& params, bool oneRow, QString* refusal)
{
    qint64 rows = 0;
    // A Firebird failure passes its message through as the refusal.
    if (!tr_.execute(sql, params, &rows, refusal))
        return false;
    // Zero rows means the row is gone or its original values changed; more than one means the
    // match did not single out one row.
    if (oneRow && rows == 0)
        *refusal = RecordNotFound;
    else if (oneRow && rows > 1)
        *refusal = SeveralRecords;
    else
        return true;
    return false;
}

} // namespace

bool applyDelta(db::FbDatabase& database, const Delta& delta, int maxErrors, dataset::ApplyResult* result,
                QString* error)
{
    *result = dataset::ApplyResult();
    db::FbTransaction tr(database.handle());
    DeltaWriter writer(database, tr, delta);
    if (!tr.begin(error) || !writer.readTables(error))
        return false;
    for (int i = 0; i < delta.changes.size(); ++i) {
        // Each change gets its own savepoint, so undoing it keeps the changes written before it.
        if (!tr.execute(SetSavepoint, {}, nullptr, error))
            return false;
        QString refusal;
        if (!writer.write(delta.changes[i], &refusal)) {
            if (!tr.execute(UndoSavepoint, {}, nullptr, error))
                return false;
            ++result->errorCount;
            result->errors.append(dataset::ApplyError{i, refusal});
            // With maxErrors 1, the first refusal gives count 1, which is not above 1, so writing
            // goes on. The second gives 2 and rolls the whole transaction back, still answering
            // true with both errors. -1 never stops.
            if (maxErrors >= 0 && result->errorCount > maxErrors) {
                tr.rollback();
                return true;
            }
        }
        // Released after refused changes too, since rolling back to a savepoint keeps the
        // savepoint.
        if (!tr.execute(ReleaseSavepoint, {}, nullptr, error))
            return false;
    }
    return tr.commit(error);
}

} // namespace server
