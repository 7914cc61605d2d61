// EchoString, the statement methods that prepare a provider's next rows, and the
// methods that run one statement at once.

#include "server/MethodArgs.h"
#include "server/ServerMethods.h"
#include "server/ServerSession.h"

namespace server {

namespace {

// Returns a method that only stores the statement text for the provider. Nothing runs until the
// client opens that provider, and the call appends no answer.
Method prepareFor(const Provider& provider)
{
    return [&provider](ServerSession& session, QVariantList& values, QString*) {
        session.prepareStatement(provider, textArg(values, 0));
        return true;
    };
}

// A null database means attaching failed, and the session's accessor has already set the error.
bool executeOn(db::FbDatabase* database, const QString& sql, QString* error)
{
    return database && database->execute(sql, error);
}

Method executeOnLibrary()
{
    return [](ServerSession& session, QVariantList& values, QString* error) {
        return executeOn(session.library(error), textArg(values, 0), error);
    };
}

} // namespace

void registerSqlMethods(MethodTable& methods)
{
    // Appends the first value back as the answer. If the client sent no value, the echo is empty
    // text.
    methods.insert(QStringLiteral("EchoString"), [](ServerSession&, QVariantList& values, QString*) {
        values.append(textArg(values, 0));
        return true;
    });
    methods.insert(QStringLiteral("ExecSQL"), prepareFor(LibraryProvider));
    methods.insert(QStringLiteral("ExecSQLTmp"), prepareFor(TmpProvider));
    methods.insert(QStringLiteral("ExecSQLBlank"), prepareFor(BlankProvider));
    methods.insert(QStringLiteral("ExecGetUsers"), prepareFor(UsersProvider));
    // Both names run the statement at once on the open library and return no rows.
    methods.insert(QStringLiteral("ExecDeleteOrUpdateQuery"), executeOnLibrary());
    methods.insert(QStringLiteral("ExecSQLDirect"), executeOnLibrary());
    methods.insert(QStringLiteral("ExecSQLBlankDirect"), [](ServerSession& session, QVariantList& values, QString* error) {
        return executeOn(session.blank(error), textArg(values, 0), error);
    });
    methods.insert(QStringLiteral("ExecuteDirect"), [](ServerSession& session, QVariantList& values, QString* error) {
        // A missing second value converts to false, so the statement then runs on the open
        // library.
        const bool isBlank = values.value(1).toBool();
        return executeOn(isBlank ? session.blank(error) : session.library(error), textArg(values, 0), error);
    });
    // The client names the template "blank.db"; the session has only the one.
    methods.insert(QStringLiteral("ExecCloseBlankDb"), [](ServerSession& session, QVariantList&, QString*) {
        // Closes only the template attachment. The next use of the template through blank() opens
        // it again.
        session.closeBlank();
        return true;
    });
}

} // namespace server
