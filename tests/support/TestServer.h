#pragma once
// The real application server on a free loopback port, with a fresh data folder that
// is removed afterwards.

#include "server/run/RunningServer.h"

#include <QTemporaryDir>

class TestServer {
public:
    TestServer();
    quint16 port() const { return server_.port(); }
    QString dataDir() const { return dir_.path(); }
    server::RunningServer& server() { return server_; }
    void stop() { server_.stop(); }

private:
    QTemporaryDir dir_;
    server::RunningServer server_;
};
