// The library switch, the field-name lists, the main statistics, the schema listing
// and the reload of the station logins.

#include "server/FieldNames.h"
#include "server/LibraryServer.h"
#include "server/LibraryStore.h"
#include "server/MethodArgs.h"
#include "server/ServerMethods.h"
#include "server/ServerSession.h"
#include "server/db/SqlLog.h"
#include "server/db/SqlQuote.h"

namespace server {

namespace {

// The main library's file name, compared both with the requested file and with the session's open
// library.
const QString MainFile = QLatin1String(ServerPaths::MainDatabaseFile);

// True when `dbFile` is the main library or listed in the main library's DBS table.
bool isListedLibrary(ServerSession& session, const QString& dbFile, QString* reason)
{
    // A name that is empty, "." or "..", or that contains a slash, backslash, colon or NUL, is
    // refused before any database is opened. The DBS lookup therefore only ever sees bare file
    // names.
    if (!ServerPaths::isPlainFileName(dbFile))
        return failWith(reason, QStringLiteral("not a database file name"));
    // The main library is accepted without reading DBS.
    if (dbFile == MainFile)
        return true;
    db::FbDatabase ownAttachment;
    // If the session already has the main library open, that attachment is reused. Otherwise a
    // local attachment to db.fdb is opened, and it lasts only for this call. session.library may
    // return null, and the check below catches that case.
    db::FbDatabase* main = session.libraryFile() == MainFile ? session.library(reason) : &ownAttachment;
    if (main == &ownAttachment && !ownAttachment.open(session.paths().mainDatabase(), reason))
        return false;
    QStringList listed;
    if (!main || !LibraryStore::listedLibraries(*main, &listed, reason))
        return false;
    // Membership is an exact, case-sensitive match against the DB_FILE values.
    return listed.contains(dbFile) || failWith(reason, QStringLiteral("not listed in DBS"));
}

// A refusal is logged and answered with an appended false; it is not treated as a call failure.
// The method therefore always returns true and never sets the error.
bool setLibraryDb(ServerSession& session, QVariantList& values, QString*)
{
    const QString dbFile = textArg(values, 0);
    QString reason;
    const bool switched = isListedLibrary(session, dbFile, &reason)
        && (dbFile == session.libraryFile() || session.switchLibrary(dbFile, &reason));
    if (!switched)
        qCInfo(db::lcSql).noquote() << "library" << dbFile << "refused:" << reason;
    values.append(switched);
    return true;
}

// Fills var parameter 0 with the template's list and var parameter 1 with the open library's list;
// ensureValues pads the values if the client sent fewer. The library is attached only after the
// blank template opened, so the error reported is the one from the first failure.
bool getTableFieldNames(ServerSession& session, QVariantList& values, QString* error)
{
    ensureValues(values, 2);
    db::FbDatabase* blank = session.blank(error);
    db::FbDatabase* library = blank ? session.library(error) : nullptr;
    QString blankText, libraryText;
    if (!library || !fieldNameListText(*blank, &blankText, error) || !fieldNameListText(*library, &libraryText, error))
        return false;
    values[0] = blankText;
    values[1] = libraryText;
    return true;
}

// The counts use the library's names of LOAN's return and due dates, which an
// administrator may have renamed.
bool getMainStats(ServerSession& session, QVariantList& values, QString* error)
{
    // Fills five var slots in this order: the row counts of LIBRARY, LIB_COPIES and BORROWERS,
    // then the LOAN rows with no return date, then those rows whose due date is before today.
    ensureValues(values, 5);
    const QString loan = QStringLiteral("LOAN");
    db::FbDatabase* blank = session.blank(error);
    db::FbDatabase* library = blank ? session.library(error) : nullptr;
    QHash<QString, QStringList> templateColumns, libraryColumns;
    if (!library || !readTableColumns(*blank, {loan}, &templateColumns, error)
        || !readTableColumns(*library, {loan}, &libraryColumns, error))
        return false;
    // Finds the library's column at the position the standard name has in the template, and quotes
    // it as an identifier. For example, if RETURNDATE is LOAN's fourth column in the template and
    // the library's fourth column is RET_DATE, the SQL uses the quoted RET_DATE.
    auto name = [&](const char* standardName) {
        return db::quotedIdentifier(
            currentColumnName(templateColumns.value(loan), libraryColumns.value(loan), QLatin1String(standardName)));
    };
    // RDB$DATABASE has a single row, so one query returns all five counts together. %1 appears
    // twice, and arg fills in both places.
    const QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM LIBRARY), (SELECT COUNT(*) FROM LIB_COPIES), "
                       "(SELECT COUNT(*) FROM BORROWERS), (SELECT COUNT(*) FROM LOAN WHERE %1 IS NULL), "
                       "(SELECT COUNT(*) FROM LOAN WHERE %1 IS NULL AND %2 < CURRENT_DATE) FROM RDB$DATABASE")
            .arg(name("RETURNDATE"), name("DUEDATE"));
    dataset::DataPacket packet;
    if (!library->query(sql, &packet, error))
        return false;
    // If the result has no row, value returns null variants, and each missing count becomes 0
    // instead of failing.
    for (int i = 0; i < 5; ++i)
        values[i] = packet.rows.value(0).value(i).toInt();
    return true;
}

} // namespace

// The methods are registered under their bare names; ServerSession::call strips the
// "TServerMethods1." prefix before it looks a name up.
void registerLibraryMethods(MethodTable& methods)
{
    methods.insert(QStringLiteral("SetLibraryDB"), setLibraryDb);
    methods.insert(QStringLiteral("GetTableFieldNames"), getTableFieldNames);
    methods.insert(QStringLiteral("GetMainStats"), getMainStats);
    // Schema mode is per session. While it is on, opening DataSetProvider1 lists the open
    // library's tables instead of running the prepared statement.
    methods.insert(QStringLiteral("SetSchemaToTables"), [](ServerSession& session, QVariantList&, QString*) {
        session.setSchemaMode(true);
        return true;
    });
    methods.insert(QStringLiteral("ResetSchemaToNormal"), [](ServerSession& session, QVariantList&, QString*) {
        session.setSchemaMode(false);
        return true;
    });
    // Reloads the logins held by the shared server, so later logins on any connection are checked
    // against them. Sessions that are already open are not affected.
    methods.insert(QStringLiteral("UserLoginChanged"), [](ServerSession& session, QVariantList&, QString* error) {
        return session.server().reloadLogins(error);
    });
}

} // namespace server
