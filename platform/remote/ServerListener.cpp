/*
 * Accepts connections on a ListenerThread and gives each one its own ConnectionThread, which
 * connections_ owns until the thread ends. startListening blocks the caller until run has either
 * bound the port or failed, with ready_ marking that moment.
 */
#include "platform/remote/ServerListener.h"

#include "platform/remote/Log.h"

#include <algorithm>

namespace remote {

ServerListener::~ServerListener() {
    close();
    for (const auto& thread : connections_) {
        // Disconnected first, so threads that finish now do not queue a reap to a listener being
        // destroyed.
        thread->disconnect(this);
        thread->quit();
    }
    // Every thread is told to quit before the first wait, so they shut down together.
    for (const auto& thread : connections_)
        thread->wait(); // a call in progress ends first
}

void ServerListener::incomingConnection(qintptr descriptor) {
    auto thread = std::make_unique<ConnectionThread>(settings_, descriptor);
    ConnectionThread* started = thread.get();
    connect(
        started, &QThread::finished, this, [this, started] { reap(started); }, Qt::QueuedConnection);
    connections_.push_back(std::move(thread));
    started->start();
}

void ServerListener::reap(ConnectionThread* thread) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [thread](const auto& owned) { return owned.get() == thread; });
    if (found == connections_.end())
        return;
    (*found)->wait();
    connections_.erase(found);
}

ListenerThread::~ListenerThread() {
    quit();
    wait();
}

bool ListenerThread::startListening(QString* error) {
    start();
    ready_.acquire();
    if (!listening_) {
        // On failure, run returns without entering exec, so this wait is short.
        wait();
        *error = error_;
    }
    return listening_;
}

void ListenerThread::run() {
    ServerListener listener(settings_);
    listening_ = listener.listen(address_, port_);
    if (listening_) {
        // Records the port actually bound, which matters when port 0 was asked for.
        port_ = listener.serverPort();
        qCInfo(lcRpc) << "listening on" << address_.toString() << port_;
    } else {
        error_ = QStringLiteral("Cannot listen on %1 port %2: %3")
                     .arg(address_.toString())
                     .arg(port_)
                     .arg(listener.errorString());
    }
    ready_.release();
    if (listening_)
        exec();
}

} // namespace remote
