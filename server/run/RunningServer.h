#pragma once
// A serving application server: its data folder prepared, its methods registered and
// its listener open. The program entry and the tests start the server through it.

#include "platform/remote/RemoteServer.h"
#include "server/LibraryServer.h"

#include <QHostAddress>
#include <memory>

namespace server {

class RunningServer {
public:
    RunningServer() = default;
    ~RunningServer();

    // Prepares `dataDir` (databases, folders, default files) and listens on `address`
    // and `port` (0: any free port).
    bool start(const QString& dataDir, const QHostAddress& address, quint16 port, QString* error);
    void stop();

    quint16 port() const;
    LibraryServer& library() { return *library_; }

private:
    std::unique_ptr<LibraryServer> library_;
    std::unique_ptr<remote::RemoteServer> remote_;
};

} // namespace server
