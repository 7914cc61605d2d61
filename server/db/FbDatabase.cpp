/*
 * Attaches to a Firebird database, runs SQL, and turns result sets into data packets. query() and
 * execute() each open an FbTransaction on the attachment handle, prepare through it and commit
 * only when every step succeeded, so the transaction's destructor rolls back any step that failed.
 * readRows() is the shared reader: it turns the result columns into field definitions with unique
 * names, can look up each origin table's primary key to mark key fields, then reads either the
 * single row a cursor-less statement leaves or every fetched row. Primary keys are cached per
 * attachment in primaryKeys_, which close() and any DDL statement empty.
 */
#include "server/db/FbDatabase.h"

#include "server/db/FbStatement.h"
#include "server/db/FbTransaction.h"
#include "server/db/SqlLog.h"
#include "server/db/SqlQuote.h"

#include <QSet>

namespace server::db {

using dataset::DataPacket;
using dataset::FieldDef;

namespace {

constexpr unsigned short Dialect = 3;

// Selects the primary-key columns of the table bound to its one parameter, in key position order.
// primaryKey() runs it through readRows with markKeys false, so reading the catalogue never starts
// another key lookup.
const QString PrimaryKeyQuery = QStringLiteral(
    "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
    "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = ? "
    "ORDER BY S.RDB$FIELD_POSITION");

// The embedded engine takes any password; a Firebird server reads ISC_PASSWORD.
QByteArray userName()
{
    // Falls back to SYSDBA when ISC_USER is unset. The same name goes into both the CREATE
    // DATABASE statement and the attach parameter block.
    return qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")).toUtf8();
}

// Writes one parameter block item as tag, one length byte, then the value, so a value must stay
// below 256 bytes.
void appendItem(QByteArray* dpb, char tag, const QByteArray& value)
{
    dpb->append(tag);
    dpb->append(char(value.size()));
    dpb->append(value);
}

// Copies the engine's message into *error only when the caller passed one, and returns false so
// that a failing call can end with return fail(...).
bool fail(const FbStatus& status, QString* error)
{
    if (error)
        *error = status.message();
    return false;
}

// A repeated column name (a join of two tables with the same column) gets "_1",
// "_2" ... so that every field of the packet can be found by its name.
QString distinctName(const QString& name, QSet<QString>* taken)
{
    QString candidate = name;
    // The comparison ignores case through toUpper. For example, with NAME already taken, "Name"
    // becomes "Name_1", and if NAME_1 is taken as well, "Name_2". The chosen name is then recorded
    // so that later duplicates skip it too.
    for (int n = 1; taken->contains(candidate.toUpper()); ++n)
        candidate = name + u'_' + QString::number(n);
    taken->insert(candidate.toUpper());
    return candidate;
}

} // namespace

// Detaching here means a database object going out of scope never leaves an attachment open.
FbDatabase::~FbDatabase()
{
    close();
}

bool FbDatabase::create(const QString& path, QString* error)
{
    // Detaches any current attachment and drops its cached keys before handle_ is reused for the
    // new database.
    close();
    const QString sql = QStringLiteral("CREATE DATABASE ") + quotedLiteral(path) + QStringLiteral(" USER ")
        + quotedLiteral(QString::fromUtf8(userName())) + QStringLiteral(" DEFAULT CHARACTER SET UTF8");
    const QByteArray text = sql.toUtf8();
    // CREATE DATABASE runs with no transaction (tr 0). On success it leaves handle_ attached to
    // the new database.
    isc_tr_handle tr = 0;
    FbStatus status;
    if (isc_dsql_execute_immediate(status.vector, &handle_, &tr, 0, text.constData(), Dialect, nullptr)) {
        // Zeroing the handle keeps isOpen() false after a failed create.
        handle_ = 0;
        qCWarning(lcSql).noquote() << "cannot create" << path << status.message();
        return fail(status, error);
    }
    // Attach again so that the connection speaks UTF8.
    close();
    // The attachment is reopened with ForcedWrites::Keep, so the new database keeps the write mode
    // the engine gave it.
    return open(path, error);
}

bool FbDatabase::open(const QString& path, QString* error, ForcedWrites forcedWrites)
{
    close();
    QByteArray dpb;
    // The block starts with the version byte, and every item after it is tag, length, value.
    dpb.append(char(isc_dpb_version1));
    appendItem(&dpb, isc_dpb_user_name, userName());
    appendItem(&dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // An empty utf8_filename item tells the client library that the file name passed below is
    // UTF-8, which matches path.toUtf8().
    appendItem(&dpb, isc_dpb_utf8_filename, QByteArray());
    // Keep adds no item, so the database's stored setting stays as it is. On writes a one-byte 1
    // and Off writes a one-byte 0.
    if (forcedWrites != ForcedWrites::Keep)
        appendItem(&dpb, isc_dpb_force_write, QByteArray(1, forcedWrites == ForcedWrites::On ? 1 : 0));
    const QByteArray name = path.toUtf8();
    FbStatus status;
    if (isc_attach_database(status.vector, short(name.size()), name.constData(), &handle_, short(dpb.size()),
                            dpb.constData())) {
        handle_ = 0;
        return fail(status, error);
    }
    // path_ is set only after a successful attach. close() does not clear it, so a failed open
    // leaves the previous path in place.
    path_ = path;
    return true;
}

void FbDatabase::close()
{
    // Cached keys belong to the attachment, so they are dropped even when no handle is held.
    primaryKeys_.clear();
    if (!handle_)
        return;
    FbStatus status;
    isc_detach_database(status.vector, &handle_);
    // Zeroed whatever the detach reported, so the object counts as closed afterwards.
    handle_ = 0;
}

bool FbDatabase::query(const QString& sql, DataPacket* packet, QString* error)
{
    return query(sql, {}, packet, error);
}

bool FbDatabase::query(const QString& sql, const QVariantList& params, DataPacket* packet, QString* error)
{
    FbTransaction tr(&handle_);
    // Steps run in order and stop at the first failure. A failed begin or read leaves tr to roll
    // back in its destructor, and a failed commit rolls back inside commit().
    return tr.begin(error) && fetchPacket(tr, sql, params, packet, error) && tr.commit(error);
}

bool FbDatabase::execute(const QString& sql, QString* error)
{
    FbTransaction tr(&handle_);
    if (!tr.begin(error))
        return false;
    // The statement is cached in tr under the same text, so tr.execute below reuses it instead of
    // preparing a second time.
    FbStatement* statement = tr.prepare(sql, error);
    if (!statement)
        return false;
    // A DDL statement may change any table's key, so the whole cache is dropped before it runs.
    if (statement->isDdl())
        primaryKeys_.clear();
    return tr.execute(sql, {}, nullptr, error) && tr.commit(error);
}

bool FbDatabase::fetchPacket(FbTransaction& tr, const QString& sql, const QVariantList& params, DataPacket* packet,
                             QString* error)
{
    return readRows(tr, sql, params, packet, true, error);
}

bool FbDatabase::primaryKey(FbTransaction& tr, const QString& table, QStringList* columns, QString* error)
{
    // On a cache hit, tr is not used at all.
    if (auto found = primaryKeys_.constFind(table); found != primaryKeys_.constEnd()) {
        *columns = *found;
        return true;
    }
    DataPacket keys;
    // markKeys is false here: marking the catalogue query's own columns would call primaryKey
    // again.
    if (!readRows(tr, PrimaryKeyQuery, {table}, &keys, false, error))
        return false;
    columns->clear();
    for (const dataset::Row& row : keys.rows)
        columns->append(row.value(0).toString());
    // An empty list is cached as well, so a table with no primary key is looked up only once per
    // attachment.
    primaryKeys_.insert(table, *columns);
    return true;
}

bool FbDatabase::readRows(FbTransaction& tr, const QString& sql, const QVariantList& params, DataPacket* packet,
                          bool markKeys, QString* error)
{
    FbStatement* statement = tr.prepare(sql, error);
    if (!statement)
        return false;
    // Clearing here as well covers DDL that reaches the database through query().
    if (statement->isDdl())
        primaryKeys_.clear();
    FbStatus status;
    if (!statement->execute(tr.handle(), params, status))
        return fail(status, error);

    SqlDescriptor& columns = statement->columns();
    const int count = columns.count();
    // The packet is emptied only after the statement ran, so an earlier failure leaves the
    // caller's packet untouched.
    packet->fields.clear();
    packet->rows.clear();
    QSet<QString> taken;
    for (int i = 0; i < count; ++i) {
        // Any column whose type describeColumn cannot map fails the whole read, and the message
        // names the column by its alias.
        std::optional<FieldDef> field = describeColumn(columns.var(i));
        if (!field) {
            if (error)
                *error = QStringLiteral("Column %1 has a type that cannot be delivered.")
                             .arg(QString::fromUtf8(columns.var(i).aliasname, columns.var(i).aliasname_length));
            return false;
        }
        field->name = distinctName(field->name, &taken);
        packet->fields.append(*field);
    }
    if (markKeys) {
        for (FieldDef& field : packet->fields) {
            // Expression columns have no origin table, so they are never looked up or marked as
            // keys.
            if (field.originTable.isEmpty())
                continue;
            QStringList key;
            if (!primaryKey(tr, field.originTable, &key, error))
                return false;
            // The catalogue query trims the stored field names, so they can be compared directly
            // with the column's origin name.
            field.isKey = key.contains(field.originColumn);
        }
    }

    // Each column is converted with the field type chosen above, so an octets text column arrives
    // as bytes and a text blob as a string. On failure the engine message is left in status for
    // fail().
    auto readRow = [&](dataset::Row* row) {
        row->resize(count);
        for (int i = 0; i < count; ++i)
            if (!readColumn(columns.var(i), packet->fields[i].type, tr.blobs(), &(*row)[i], status))
                return false;
        return true;
    };
    if (!statement->returnsCursor()) {
        // RETURNING and EXECUTE PROCEDURE answer one row without a cursor.
        if (count > 0) {
            dataset::Row row;
            if (!readRow(&row))
                return fail(status, error);
            packet->rows.append(std::move(row));
        }
        return true;
    }
    // Reads until fetch() reports no row. At that point fetch has already closed the cursor.
    for (;;) {
        bool hasRow = false;
        if (!statement->fetch(&hasRow, status))
            return fail(status, error);
        if (!hasRow)
            return true;
        dataset::Row row;
        if (!readRow(&row))
            return fail(status, error);
        packet->rows.append(std::move(row));
    }
}

} // namespace server::db
