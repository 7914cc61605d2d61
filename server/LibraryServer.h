#pragma once
// The application server's shared part: its folders, the table of remote methods and
// the station logins. It makes one ServerSession per accepted client login; sessions
// run in their connections' threads, so the logins are guarded by a mutex.

#include "platform/remote/Session.h"
#include "server/MethodTable.h"
#include "server/ServerPaths.h"
#include "server/StationLogins.h"

#include <QMutex>
#include <optional>

namespace server {

class LibraryServer : public remote::SessionFactory {
public:
    // Registers the SQL and library methods; other method groups add theirs to
    // methods() before the server starts serving.
    explicit LibraryServer(const ServerPaths& paths);

    const ServerPaths& paths() const { return paths_; }
    MethodTable& methods() { return methods_; }
    const MethodTable& methods() const { return methods_; }

    std::unique_ptr<remote::Session> login(const remote::Credentials& credentials, const QString& peerAddress,
                                           QString* error) override;
    // Reads the station logins again from the main library.
    bool reloadLogins(QString* error);

private:
    bool loadLoginsLocked(QString* error);

    ServerPaths paths_;
    MethodTable methods_;
    QMutex loginsMutex_;
    std::optional<StationLogins> logins_;
};

} // namespace server
