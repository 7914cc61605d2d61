// The data module against the real server over TLS: logins, the statement
// operations, datasets fed by the providers, the activity log and field names.

#include "core/ServerMethods1Client.h"
#include "platform/error/AppError.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestClient.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so each test starts with its own TestServer; the
// client is created only when connect is called.
class DataModuleTest : public ::testing::Test {
protected:
    // The data module of a client logged in to the test server.
    TDM& connect()
    {
        client = std::make_unique<TestClient>(server);
        // A failed login is reported with the client's error text, but the data module is still
        // returned and the test goes on.
        EXPECT_TRUE(client->connected()) << client->connectError().toStdString();
        return client->dm();
    }

    TestServer server;
    std::unique_ptr<TestClient> client;
};

// Runs sql on the temporary dataset and returns the first field of its current row as text, such
// as a single count or a LIST aggregate.
QString text(TDM& dm, const QString& sql)
{
    dm.ExecQueryTmp(sql);
    return dm.TmpClientDataSet.Fields(0)->AsString();
}

TEST_F(DataModuleTest, LoginIsCheckedOnceStationCredentialsAreStored)
{
    TDM& open = connect();
    // Stores station administrator credentials, and UserLoginChanged makes later logins be checked
    // against them; this must not request the program to quit.
    open.DeleteOrUpdateQuery(QStringLiteral("UPDATE OPTIONS SET ADMIN_ID='boss', ADMIN_PASS='s3cret'"));
    open.GetServerMethods1Client()->UserLoginChanged();
    EXPECT_FALSE(Dialogs::quitRequested());
    const struct {
        const char* user;
        const char* password;
        bool accepted;
    } cases[] = {{"boss", "s3cret", true}, {"boss", "wrong", false}, {"smith", "s3cret", false}, {"", "", false}};
    for (const auto& c : cases) {
        // Each case opens its own connection with its credentials, next to the fixture's client.
        TestClient login(server, QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(login.connected(), c.accepted) << c.user << "/" << c.password;
        if (login.connected()) {
            // The administrator who connected counts as logged in once the options are read.
            login.dm().LoadDbOptions();
            EXPECT_TRUE(login.dm().IsAdminLoggedIn);
        }
    }
}

TEST_F(DataModuleTest, StatementsRunOnTheOpenLibraryAndTheTemplate)
{
    TDM& dm = connect();

    // The doubled apostrophe is SQL quoting, so reading the title back gives a single apostrophe.
    dm.DeleteOrUpdateQuery(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES('0', 'It''s a book');"));
    EXPECT_EQ(text(dm, QStringLiteral("SELECT TITLE FROM LIBRARY")), QStringLiteral("It's a book"));

    dm.ExecQueryDirect(QStringLiteral("CREATE GENERATOR TEST_GEN"));
    dm.ExecQueryBlankDirect(QStringLiteral("CREATE GENERATOR BLANK_ONLY_GEN"));
    // The Blank calls go to the template database, so the generator created there counts 1 on
    // BlankClientDataSet but 0 on the open library read through the temporary dataset.
    dm.ExecQueryBlank(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='BLANK_ONLY_GEN'"));
    EXPECT_EQ(dm.BlankClientDataSet.Fields(0)->AsInteger(), 1);
    EXPECT_EQ(text(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='BLANK_ONLY_GEN'")),
              QStringLiteral("0"));

    // Firebird's own message comes back, and nothing of the statement stays.
    try {
        // The statement has no condition after WHERE; the call must throw AppError, and returning
        // normally is recorded as a failure.
        dm.DeleteOrUpdateQuery(QStringLiteral("UPDATE LIBRARY SET TITLE='x' WHERE"));
        ADD_FAILURE() << "a broken statement was reported as success";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Dynamic SQL Error"))) << e.what();
    }
    // The title read back is unchanged, so the failed update wrote nothing.
    EXPECT_EQ(text(dm, QStringLiteral("SELECT TITLE FROM LIBRARY")), QStringLiteral("It's a book"));

    // An empty result opens at its end, with its fields.
    dm.ExecQuery3(QStringLiteral("SELECT * FROM LIBRARY WHERE IDNO='-5'"));
    EXPECT_TRUE(dm.ClientDataSet3.Active());
    EXPECT_TRUE(dm.ClientDataSet3.IsEmpty());
    EXPECT_TRUE(dm.ClientDataSet3.Eof());
    EXPECT_NE(dm.ClientDataSet3.FindField(QStringLiteral("TITLE")), nullptr);
}

TEST_F(DataModuleTest, DatasetChangesReachTheServerThroughTheProvider)
{
    TDM& dm = connect();
    // Three rows titled Book 1, Book 2 and Book 3, read back in IDNO order.
    for (int i = 1; i <= 3; ++i)
        dm.DeleteOrUpdateQuery(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES(0, 'Book %1')").arg(i));

    TClientDataSet& ds = dm.ClientDataSet4;
    dm.ExecQuery4(QStringLiteral("SELECT IDNO, TITLE, AUTHOR FROM LIBRARY ORDER BY IDNO"));
    ASSERT_EQ(ds.RecordCount(), 3);
    // Editing the first row, deleting the last and appending one gives "Edited|Book 2|Added" once
    // applied, with the appended row ordered last by IDNO.
    ds.Edit();
    ds.FieldByName(QStringLiteral("TITLE"))->setAsString(QStringLiteral("Edited"));
    ds.Post();
    ds.Last();
    ds.Delete();
    ds.Append();
    ds.FieldByName(QStringLiteral("IDNO"))->setAsInteger(0);
    ds.FieldByName(QStringLiteral("TITLE"))->setAsString(QStringLiteral("Added"));
    ds.Post();
    // ApplyUpdates returns the number of refused changes; 0 means the modify, delete and insert
    // were all accepted.
    EXPECT_EQ(ds.ApplyUpdates(0), 0);

    EXPECT_EQ(text(dm, QStringLiteral("SELECT LIST(TITLE, '|') FROM (SELECT TITLE FROM LIBRARY ORDER BY IDNO)")),
              QStringLiteral("Edited|Book 2|Added"));

    // A row the server refuses is counted, and with -1 the others are still written.
    dm.ExecQuery4(QStringLiteral("SELECT IDNO, TITLE FROM LIBRARY ORDER BY IDNO"));
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("TITLE"))->setAsString(QString(300, QLatin1Char('x'))); // wider than the column
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName(QStringLiteral("TITLE"))->setAsString(QStringLiteral("Fine"));
    ds.Post();
    QStringList messages;
    ds.setOnReconcileError([&](const QString& message, const dataset::Change&) {
        messages << message;
        return dataset::ReconcileAction::Cancel;
    });
    // With -1 there is no error limit: the over-long title is refused and counted once, the
    // handler cancels it, and the "Fine" edit is still written, as the count of 1 shows.
    EXPECT_EQ(ds.ApplyUpdates(-1), 1);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(text(dm, QStringLiteral("SELECT COUNT(*) FROM LIBRARY WHERE TITLE='Fine'")), QStringLiteral("1"));
}

TEST_F(DataModuleTest, LocalOnlyChangesNeverReachTheServer)
{
    TDM& dm = connect();
    dm.DeleteOrUpdateQuery(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES(0, 'Kept')"));
    // MARK is a constant in the query rather than a table column, so it can only change locally.
    dm.ExecQuery(QStringLiteral("SELECT IDNO, TITLE, 'x' AS MARK FROM LIBRARY"));
    dm.ClientDataSet1.Edit();
    dm.ClientDataSet1.FieldByName(QStringLiteral("MARK"))->setAsString(QStringLiteral("y"));
    dm.ClientDataSet1.FieldByName(QStringLiteral("TITLE"))->setAsString(QStringLiteral("Changed here only"));
    // PostLocal changes the row without logging it and RemoveCurrentLocal drops it, so
    // ApplyUpdates has nothing to send and the server keeps "Kept".
    dm.ClientDataSet1.PostLocal();
    dm.ClientDataSet1.RemoveCurrentLocal();
    EXPECT_EQ(dm.ClientDataSet1.ApplyUpdates(0), 0);
    EXPECT_EQ(text(dm, QStringLiteral("SELECT TITLE FROM LIBRARY")), QStringLiteral("Kept"));
}

TEST_F(DataModuleTest, ReopenShowsTheDatasetsOwnStatement)
{
    TDM& dm = connect();
    dm.DeleteOrUpdateQuery(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES(0, 'Item')"));
    dm.DeleteOrUpdateQuery(QStringLiteral("INSERT INTO BORROWERS (BOR_IDNO, NAME) VALUES(0, 'Reader')"));
    // Both datasets share "DataSetProvider1": the second query replaced the first on the server.
    dm.ExecQuery3(QStringLiteral("SELECT TITLE AS V FROM LIBRARY"));
    dm.ExecQuery5(QStringLiteral("SELECT NAME AS V FROM BORROWERS"));
    // Refresh must re-run each dataset's own statement rather than the provider's latest one, so
    // ClientDataSet3 shows the library title and ClientDataSet5 the borrower name.
    dm.ClientDataSet3.Refresh();
    EXPECT_EQ(dm.ClientDataSet3.FieldByName(QStringLiteral("V"))->AsString(), QStringLiteral("Item"));
    dm.ClientDataSet5.Refresh();
    EXPECT_EQ(dm.ClientDataSet5.FieldByName(QStringLiteral("V"))->AsString(), QStringLiteral("Reader"));
}

TEST_F(DataModuleTest, ActivityLogKeepsQuotesAndNamesTheWorkstation)
{
    TDM& dm = connect();
    // The note holds single and double quotes, and it must come back unchanged from the LOG table.
    dm.AddToLog(QStringLiteral("Edit"), QStringLiteral("LIBRARY"), QStringLiteral("O'Brien's \"book\""));
    dm.ExecQueryTmp(QStringLiteral("SELECT * FROM LOG"));
    TClientDataSet& log = dm.TmpClientDataSet;
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName(QStringLiteral("NOTES"))->AsString(), QStringLiteral("O'Brien's \"book\""));
    EXPECT_FALSE(log.FieldByName(QStringLiteral("PCNAME"))->AsString().isEmpty());
    EXPECT_FALSE(log.FieldByName(QStringLiteral("IPADDRESS"))->AsString().isEmpty());
    EXPECT_FALSE(log.FieldByName(QStringLiteral("DATE_ADDED"))->IsNull());
    EXPECT_EQ(log.FieldByName(QStringLiteral("TIME_ADDED"))->AsString().size(), 5);
}

TEST_F(DataModuleTest, FieldNamesFollowARenamedColumn)
{
    TDM& dm = connect();
    QString blank, current;
    // Gets the field names of the template and of the open database; loading both sets
    // ItemBarcodeField from the current names.
    dm.GetServerMethods1Client()->GetTableFieldNames(blank, current);
    dm.LoadBlankDbFields(blank);
    dm.LoadFields1(current);
    EXPECT_EQ(dm.ItemBarcodeField, QStringLiteral("BARCODE"));

    // After the column is renamed, LoadFields reloads the names, so the template name BARCODE maps
    // to CODE and the lower-case "title" is still found as TITLE.
    dm.ExecQueryDirect(QStringLiteral("ALTER TABLE LIB_COPIES ALTER COLUMN BARCODE TO CODE"));
    dm.LoadFields();
    EXPECT_EQ(dm.GetFldName(QStringLiteral("LIB_COPIES"), QStringLiteral("BARCODE")), QStringLiteral("CODE"));
    EXPECT_EQ(dm.ItemBarcodeField, QStringLiteral("CODE"));
    EXPECT_EQ(dm.GetFldName(QStringLiteral("LIBRARY"), QStringLiteral("title")), QStringLiteral("TITLE"));
}

TEST_F(DataModuleTest, ALostServerSurfacesAsAnError)
{
    TDM& dm = connect();
    // With the server stopped, ExecQuery throws ConnectionError and ClientDataSet1 stays closed.
    server.stop();
    EXPECT_THROW(dm.ExecQuery(QStringLiteral("SELECT * FROM LIBRARY")), ConnectionError);
    EXPECT_FALSE(dm.ClientDataSet1.Active());

    // The three calls that cannot go on without the server end the program instead.
    Dialogs::setScripted(true);
    dm.GetServerMethods1Client()->SetSchemaToTables();
    EXPECT_EQ(Dialogs::lastText(), QStringLiteral("Server closed the connection! Please, restart the program."));
    EXPECT_TRUE(Dialogs::quitRequested());
}

} // namespace
