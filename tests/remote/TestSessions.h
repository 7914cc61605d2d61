#pragma once
// A small session behind the test server, with one method per behaviour under test,
// and the factory that logs clients in with one fixed user.

#include "platform/remote/Session.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>

class TestFactory : public remote::SessionFactory {
public:
    std::unique_ptr<remote::Session> login(const remote::Credentials& credentials, const QString& peerAddress,
                                           QString* error) override;

    static remote::Credentials goodCredentials();
    // Every login attempt, as "user/password/uniqueId@peer".
    QStringList attempts() const;

    // "TServerMethods1.Block" releases `entered`, then waits for `release`.
    QSemaphore entered;
    QSemaphore release;

private:
    mutable QMutex mutex_;
    QStringList attempts_;
};
