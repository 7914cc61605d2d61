#pragma once
// A data module connected to a TestServer: its folders in a temporary folder, its
// server certificate pinned there, its "Remote Login" answered through the dialog seam.

#include "core/DataModule.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <memory>

class TestClient {
public:
    // Connects with `userId` and `password` typed into the login dialog; connected()
    // tells whether the server accepted them.
    explicit TestClient(TestServer& server, const QString& userId = QStringLiteral("smith"),
                        const QString& password = QString());
    ~TestClient();

    TDM& dm() { return *dm_; }
    bool connected() const { return connected_; }
    const QString& connectError() const { return error_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TDM> dm_;
    bool connected_ = false;
    QString error_;
};
