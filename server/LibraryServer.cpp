/*
 * Accepts or refuses client logins against the station logins read from the main library, and
 * creates a ServerSession for each accepted login. The logins are loaded on the first login and
 * again by reloadLogins, both under loginsMutex_, so a check never runs while a reload is
 * replacing them. The constructor fills the method table with the SQL and library groups, and
 * every session later looks its calls up in that table by name.
 */
#include "server/LibraryServer.h"

#include "server/ServerMethods.h"
#include "server/ServerSession.h"
#include "server/db/FbDatabase.h"

#include <QLoggingCategory>

namespace server {

namespace {
Q_LOGGING_CATEGORY(lcLogin, "tamberlo.server.login")
}

LibraryServer::LibraryServer(const ServerPaths& paths)
    : paths_(paths)
{
    registerSqlMethods(methods_);
    registerLibraryMethods(methods_);
}

std::unique_ptr<remote::Session> LibraryServer::login(const remote::Credentials& credentials,
                                                      const QString& peerAddress, QString* error)
{
    {
        QMutexLocker lock(&loginsMutex_);
        // On the first login the logins are read from the main library. If that read fails, this
        // login is refused and logins_ stays empty, so the next login tries the read again.
        if (!logins_ && !loadLoginsLocked(error))
            return nullptr;
        if (!logins_->accepts(credentials.user, credentials.password)) {
            qCInfo(lcLogin).noquote() << "login refused:" << credentials.user << "from" << peerAddress;
            if (error)
                *error = QStringLiteral("Wrong user id or password.");
            return nullptr;
        }
    }
    // The session is created after the lock is released. It holds only a reference to this server,
    // which therefore has to outlive it.
    qCInfo(lcLogin).noquote() << "login:" << credentials.user << "from" << peerAddress;
    return std::make_unique<ServerSession>(*this);
}

bool LibraryServer::reloadLogins(QString* error)
{
    QMutexLocker lock(&loginsMutex_);
    return loadLoginsLocked(error);
}

bool LibraryServer::loadLoginsLocked(QString* error)
{
    db::FbDatabase main;
    StationLogins loaded;
    QString message;
    if (!main.open(paths_.mainDatabase(), &message) || !StationLogins::load(main, &loaded, &message)) {
        if (error)
            *error = QStringLiteral("The server cannot read its logins: ") + message;
        return false;
    }
    // logins_ is replaced only after a complete, successful read, so a failed reload keeps the
    // previous logins in force.
    logins_ = loaded;
    return true;
}

} // namespace server
