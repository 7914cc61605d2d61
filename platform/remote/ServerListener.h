#pragma once
// The listening side of the server. The listener lives in a thread of its own, so the
// server accepts clients whatever its owner's thread is doing (a client blocked on the
// same thread included); each accepted client gets a ConnectionThread.

#include "platform/remote/ServerConnection.h"

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>
#include <memory>
#include <vector>

namespace remote {

class ServerListener : public QTcpServer {
public:
    explicit ServerListener(const ServerSettings& settings) : settings_(settings) {}
    // Stops accepting, then stops and joins every connection.
    ~ServerListener() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void reap(ConnectionThread* thread);

    const ServerSettings settings_;
    std::vector<std::unique_ptr<ConnectionThread>> connections_;
};

class ListenerThread : public QThread {
public:
    ListenerThread(const ServerSettings& settings, const QHostAddress& address, quint16 port)
        : settings_(settings), address_(address), port_(port) {}
    ~ListenerThread() override;

    // Starts the thread and waits until it listens. On failure the thread has ended.
    bool startListening(QString* error);
    quint16 port() const { return port_; }

protected:
    void run() override;

private:
    const ServerSettings settings_;
    const QHostAddress address_;
    quint16 port_;
    QSemaphore ready_;
    bool listening_ = false;
    QString error_;
};

} // namespace remote
