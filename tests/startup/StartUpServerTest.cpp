// The whole start-up against the real server: lib_clnt.ini from the per-user
// config folder, the login through the dialog seam, the library list, the
// settings and the usage-history table; and the server that is down.

#include "core/DataModule.h"
#include "core/DropDownList.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/LoginForm1.h"
#include "core/ServerMethods1Client.h"
#include "core/StartUp.h"
#include "platform/ini/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets per-user folders inside its own temporary home. Dialogs are scripted instead of
// waiting for a user. The globals ConnectFailed and StationMode are reset because they outlive a
// test.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // home is a member, so it already exists here; the variables must be set before anything
        // asks QStandardPaths for a folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        // Scripted dialogs return queued answers and record their texts, which Dialogs::shownTexts
        // and Dialogs::lastText read back.
        Dialogs::setScripted(true);
        ConnectFailed = false;
        StationMode = QStringLiteral("L");
    }
    // Unsetting keeps later tests in the same program from resolving folders inside a directory
    // that is about to be removed.
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // lib_clnt.ini in the per-user config folder, pointing at `port`.
    void writeConnectionFile(quint16 port)
    {
        // With XDG_CONFIG_HOME redirected, this folder lies inside home; four lines mean the user
        // id desk1 is read as well.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(dir);
        ASSERT_TRUE(writeTextFile(dir + QStringLiteral("/lib_clnt.ini"),
                                  joinCrLf({QStringLiteral("[server]"), QStringLiteral("Host=127.0.0.1"),
                                            QStringLiteral("Port=") + QString::number(port),
                                            QStringLiteral("Userid=desk1")})));
    }

    // Queues one answer for the next dialog, which is cast to the login form with "smith" typed
    // in; call it right before the call that shows the login.
    static void scriptLogin()
    {
        Dialogs::setNextAnswer(QDialog::Accepted, [](QDialog* dialog) {
            static_cast<TLoginForm1*>(dialog)->Edit1->setText(QStringLiteral("smith"));
        });
    }

    // Runs a statement on the main library through a data module of its own.
    void onLibrary(quint16 port, const QStringList& statements)
    {
        // Prepares DBS before the start-up under test, using a TDM that is destroyed on return.
        // That TDM never runs DataModuleCreate, so the host and port are copied from the file by
        // hand.
        writeConnectionFile(port);
        TDM dm;
        const ConnectionSettings s = ReadConnectionFile(ConnectionFilePath());
        ServerHost = s.host;
        ServerPortStr = s.port;
        scriptLogin();
        for (const QString& sql : statements)
            dm.ExecQueryDirect(sql);
    }

    QTemporaryDir home;
};

// DBS is emptied first, so the start-up itself must insert the one main row, Main Library /
// db.fdb, and leave UI_HIST empty.
TEST_F(StartUpTest, RunsToTheEndAndInsertsTheMainLibrary)
{
    TestServer server;
    onLibrary(server.port(), {QStringLiteral("DELETE FROM DBS")});
    TDM dm;
    scriptLogin();
    // Streaming the last dialog text shows the start-up's own error when it fails.
    ASSERT_TRUE(dm.DataModuleCreate()) << Dialogs::lastText().toStdString();
    EXPECT_FALSE(ConnectFailed);
    EXPECT_EQ(ServerHost, u"127.0.0.1"_qs);
    EXPECT_EQ(LoginUserId, u"desk1"_qs);
    EXPECT_EQ(dm.LibNameList, QStringList{u"Main Library"_qs});
    EXPECT_EQ(dm.LibDbList, QStringList{u"db.fdb"_qs});
    EXPECT_EQ(dm.SelectedLibNdx, 0);
    ASSERT_TRUE(dm.LibDropdownFieldList && dm.LibCopiesDropdownFieldList);
    EXPECT_FALSE(dm.LibFieldList.isEmpty());
    EXPECT_EQ(dm.BasketBarcodeLength, dm.ItemBarcodeLength - 1);
    // DataDir comes from XDG_DATA_HOME, which points inside home.
    EXPECT_TRUE(DataDir().startsWith(home.path()));

    // TmpClientDataSet holds only the latest ExecQueryTmp result, so it is read before the next
    // query.
    dm.ExecQueryTmp(QStringLiteral("SELECT DB_NAME, DB_FILE FROM DBS"));
    ASSERT_EQ(dm.TmpClientDataSet.RecordCount(), 1);
    EXPECT_EQ(dm.TmpClientDataSet.Fields(0)->AsString(), u"Main Library"_qs);
    dm.ExecQueryTmp(QStringLiteral("SELECT COUNT(*) FROM UI_HIST"));
    EXPECT_EQ(dm.TmpClientDataSet.Fields(0)->AsInteger(), 0);
    dm.DataModuleDestroy();
}

// The main row is renamed and a second library added. The stored name must survive, the main file
// must stay first, and the count of 2 shows no extra main row was inserted.
TEST_F(StartUpTest, TheMainLibraryKeepsItsStoredName)
{
    TestServer server;
    onLibrary(server.port(), {QStringLiteral("UPDATE DBS SET DB_NAME = 'Central Branch' WHERE DB_FILE = 'db.fdb'"),
                              QStringLiteral("INSERT INTO DBS (DB_NAME, DB_FILE) VALUES ('East', 'lib2.fdb')")});
    TDM dm;
    scriptLogin();
    ASSERT_TRUE(dm.DataModuleCreate()) << Dialogs::lastText().toStdString();
    EXPECT_EQ(dm.LibNameList, (QStringList{u"Central Branch"_qs, u"East"_qs}));
    EXPECT_EQ(dm.LibDbList, (QStringList{u"db.fdb"_qs, u"lib2.fdb"_qs}));
    dm.ExecQueryTmp(QStringLiteral("SELECT COUNT(*) FROM DBS"));
    EXPECT_EQ(dm.TmpClientDataSet.Fields(0)->AsInteger(), 2);
}

// Adding East to both lists by hand gives index 1 for SetLibraryDB. Switching must change DataDir
// and both drop-down lists must take the new folder.
TEST_F(StartUpTest, DropDownListsMoveWithTheLibrary)
{
    TestServer server;
    writeConnectionFile(server.port());
    TDM dm;
    scriptLogin();
    ASSERT_TRUE(dm.DataModuleCreate()) << Dialogs::lastText().toStdString();
    // Kept to prove that the switch really moved DataDir.
    const QString mainDir = DataDir();
    ASSERT_TRUE(dm.GetServerMethods1Client()->CreateNewLibrary(QStringLiteral("East"), QStringLiteral("lib2.fdb")));
    dm.LibNameList.append(QStringLiteral("East"));
    dm.LibDbList.append(QStringLiteral("lib2.fdb"));
    dm.SetLibraryDB(1);
    ASSERT_NE(DataDir(), mainDir);
    for (TDropDownListClass* list : {dm.LibDropdownFieldList.get(), dm.LibCopiesDropdownFieldList.get()})
        EXPECT_EQ(list->DataDir, DataDir());
    dm.DataModuleDestroy();
}

TEST_F(StartUpTest, AServerThatIsDownShowsTheTwoErrorsAndStops)
{
    // The probe closes when the block ends, leaving a port with no listener, so the connection is
    // refused.
    quint16 port = 0;
    {
        QTcpServer probe; // a free port nobody listens on afterwards
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    writeConnectionFile(port);
    TDM dm;
    scriptLogin();
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_TRUE(ConnectFailed);
    const QStringList shown = Dialogs::shownTexts();
    // The second text is only checked to be non-empty; the third is the fixed message with host
    // and port joined by "\r".
    ASSERT_EQ(shown.size(), 3); // the login, then the two errors
    EXPECT_FALSE(shown.at(1).isEmpty());
    EXPECT_EQ(shown.at(2), u"Connection with the Host could not be established!!! {Host :127.0.0.1, Port :"_qs +
                               QString::number(port) +
                               u"}\rMake sure that the server program is running and it uses the same IP Address "
                               u"and Port as specified in your settings."_qs);
    // A null drop-down list and empty names show the start-up stopped before building them.
    EXPECT_FALSE(dm.LibDropdownFieldList);
    EXPECT_TRUE(dm.LibNameList.isEmpty());
}

} // namespace
