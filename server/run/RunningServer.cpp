/*
 * Brings the server up in a fixed order. It prepares the data folder's stores and files, builds
 * the LibraryServer, registers the file and library-admin methods on it, and then opens the remote
 * listener over it.
 */
#include "server/run/RunningServer.h"

#include "server/LibraryStore.h"
#include "server/ServerMethods.h"
#include "server/files/FileMethods.h"
#include "server/files/LibraryAdminMethods.h"

namespace server {

RunningServer::~RunningServer()
{
    stop();
}

bool RunningServer::start(const QString& dataDir, const QHostAddress& address, quint16 port, QString* error)
{
    const ServerPaths paths(dataDir);
    if (!LibraryStore(paths).prepare(error) || !prepareServerFiles(paths, error))
        return false;
    library_ = std::make_unique<LibraryServer>(paths);
    registerFileMethods(library_->methods());
    registerLibraryAdminMethods(library_->methods());
    remote_ = std::make_unique<remote::RemoteServer>(library_.get(), paths.tlsDir());
    if (!remote_->listen(address, port, error)) {
        stop();
        return false;
    }
    return true;
}

void RunningServer::stop()
{
    // The listener goes first because it was given a raw pointer to library_, so it must be gone
    // before the library is destroyed.
    if (remote_)
        remote_->close();
    remote_.reset();
    library_.reset();
}

quint16 RunningServer::port() const
{
    return remote_ ? remote_->serverPort() : 0;
}

} // namespace server
