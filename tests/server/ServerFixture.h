#pragma once
// A fresh server data folder per test and one logged-in session on it. The folder
// is prepared once per test program and copied for each test, so every test starts
// from the same first-start state without building the databases again.

#include "platform/dataset/DataPacket.h"
#include "platform/remote/Session.h"
#include "server/LibraryServer.h"
#include "server/ServerPaths.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs "TServerMethods1." + method; fails the test when the call fails.
    QVariantList call(const char* method, QVariantList values = {});
    // Runs a call expected to fail and returns its error text.
    QString callError(const QString& command, QVariantList values = {});
    // Runs one statement on the open library (ExecDeleteOrUpdateQuery).
    void exec(const QString& sql);
    // Prepares `sql` for `provider` with `prepareMethod` and opens the provider.
    dataset::DataPacket open(const char* prepareMethod, const QString& sql,
                             const char* provider = "DataSetProvider1");
    // Rows of `sql` on the open library.
    dataset::DataPacket select(const QString& sql) { return open("ExecSQL", sql); }
    dataset::ApplyResult apply(const char* provider, const dataset::Delta& delta, int maxErrors);
    // Copies the blank template as a new library file and lists it in DBS.
    void addLibrary(const QString& dbFile, const QString& name);

    std::unique_ptr<remote::Session> login(const QString& user, const QString& password, QString* error);

    QTemporaryDir dir_;
    std::unique_ptr<server::ServerPaths> paths_;
    std::unique_ptr<server::LibraryServer> server_;
    std::unique_ptr<remote::Session> session_;
};
