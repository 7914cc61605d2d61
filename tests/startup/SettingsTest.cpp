// Settings, drop-down lists, catalogues and the usage history through data
// modules connected to the real server.

#include "core/DropDownList.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ServerMethods1Client.h"
#include "platform/ini/TextFile.h"
#include "platform/ui/Clock.h"
#include "tests/support/TestClient.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Each test gets its own TestServer, and every client in the test connects to it.
    TestServer server;
};

// One server call returns the field names of both the template and the library. Every test that
// reads the OPTIONS row loads them first.
void loadFieldNames(TDM& dm)
{
    QString blank, db;
    dm.GetServerMethods1Client()->GetTableFieldNames(blank, db);
    dm.LoadBlankDbFields(blank);
    dm.LoadFields1(db);
}

int optionsFormat(TDM& dm)
{
    // RDB$FORMAT changes when the structure of OPTIONS changes, so comparing two readings shows
    // whether a load altered the table.
    dm.ExecQueryTmp(QStringLiteral("SELECT RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'OPTIONS'"));
    return dm.TmpClientDataSet.Fields(0)->AsInteger();
}

QString fileText(const QString& path)
{
    return readTextFile(path);
}

TEST_F(SettingsTest, OptionsRowIsReadWithItsDefaults)
{
    TestClient client(server);
    ASSERT_TRUE(client.connected()) << client.connectError().toStdString();
    TDM& dm = client.dm();
    loadFieldNames(dm);
    const struct {
        const char* update;
        int itemLength, basketLength;
        bool useFines, fontLarge;
    } cases[] = {
        {"BC_LENGTH_LIB = 0, USEFINES = 'Y', IS_LARGE_FONT = 1", 6, 5, true, true},
        {"BC_LENGTH_LIB = 8, USEFINES = 'y', IS_LARGE_FONT = 2", 8, 7, false, false},
    };
    for (const auto& c : cases) {
        dm.DeleteOrUpdateQuery(QStringLiteral("UPDATE OPTIONS SET ") + QLatin1String(c.update));
        dm.LoadDbOptions();
        EXPECT_EQ(dm.ItemBarcodeLength, c.itemLength) << c.update;
        EXPECT_EQ(dm.BasketBarcodeLength, c.basketLength) << c.update;
        EXPECT_EQ(dm.UseFines, c.useFines) << c.update;
        EXPECT_EQ(dm.FontLarge, c.fontLarge) << c.update;
        EXPECT_EQ(dm.RuleItemField.isEmpty(), false);
    }
}

TEST_F(SettingsTest, UpgradeAddsMissingGroupsOnceAndRereadsTheRow)
{
    TestClient client(server);
    ASSERT_TRUE(client.connected());
    TDM& dm = client.dm();
    loadFieldNames(dm);
    dm.LoadDbOptions();
    const int format = optionsFormat(dm);
    // Loading again changes nothing in the table's structure.
    dm.LoadDbOptions();
    dm.LoadDbOptions();
    // Two more loads leave the format unchanged, so the upgrade alters nothing when the columns
    // already exist.
    EXPECT_EQ(optionsFormat(dm), format);

    // A database without the account group, the fine group and the help group:
    // each is added and read in the same load.
    dm.ExecQueryDirect(QStringLiteral("ALTER TABLE OPTIONS DROP SERV_U, DROP SERV_P, DROP SERV_AD, DROP SERV_PORT, "
                                      "DROP SERV_OPACURL, DROP LOST_FINE, DROP DAMAGED_FINE, DROP LOCAL_HELP"));
    // After the columns are dropped, one load must add them back and read the row again. Their
    // presence in ClientDataSet3 shows the new columns are in the reread row. The lost-item fine
    // is empty because the new column has no value.
    EXPECT_NO_THROW(dm.LoadDbOptions());
    for (const char* column : {"SERV_U", "SERV_OPACURL", "LOST_FINE", "DAMAGED_FINE", "LOCAL_HELP"})
        EXPECT_TRUE(dm.ClientDataSet3.FindField(QLatin1String(column))) << column;
    EXPECT_TRUE(dm.LostItemFineField.isEmpty());
}

TEST_F(SettingsTest, SavedOptionsReachAnotherWorkstation)
{
    {
        // The block ends workstation a before b connects, so b sees only what SaveOptions stored.
        TestClient a(server);
        ASSERT_TRUE(a.connected());
        a.dm().AddSkin = QStringLiteral("Glow");
        a.dm().SearchSkin = QStringLiteral("Dusk");
        a.dm().DefaultLib = QStringLiteral("East");
        ASSERT_TRUE(writeTextFile(DataDir() + QStringLiteral("loan.txt"), QStringLiteral("rule 1\r\n")));
        a.dm().SaveOptions();
    }
    TestClient b(server);
    ASSERT_TRUE(b.connected());
    // This value must be replaced by the saved one. AdminSkin was never set, so it loads as empty.
    b.dm().SearchSkin = QStringLiteral("kept?");
    b.dm().LoadOptions();
    EXPECT_EQ(b.dm().AddSkin, u"Glow"_qs);
    EXPECT_EQ(b.dm().SearchSkin, u"Dusk"_qs);
    EXPECT_TRUE(b.dm().AdminSkin.isEmpty());
    EXPECT_EQ(b.dm().DefaultLib, u"East"_qs);
    // loan.txt, written before SaveOptions, must read back unchanged, CRLF included.
    EXPECT_EQ(fileText(DataDir() + QStringLiteral("loan.txt")), u"rule 1\r\n"_qs);
}

TEST_F(SettingsTest, DropDownListsKeepTheirModesAndValues)
{
    TestClient client(server);
    ASSERT_TRUE(client.connected());
    TDropDownListClass lists(QStringLiteral("LIBRARY"), DataDir());
    QStringList fields;
    lists.GetFields(&fields);
    ASSERT_FALSE(fields.isEmpty());
    // Finds the first field that may have a drop-down list and the first that may not.
    int text = -1, other = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (text < 0 && lists.CanBeDropdownList(i))
            text = i;
        if (other < 0 && !lists.CanBeDropdownList(i))
            other = i;
    }
    ASSERT_GE(text, 0);
    ASSERT_GE(other, 0);
    const QString master = DataDir() + lists.masterFileName();

    // Asking for a list on a field that cannot have one does nothing: no list appears and no
    // master file is written.
    lists.CreateList(other, 1);
    EXPECT_FALSE(lists.IsDropdown(other));
    EXPECT_FALSE(QFile::exists(master));

    lists.CreateList(text, 0);
    // Empty and blank entries are dropped, and the list file is written with CRLF line ends.
    lists.AssignListItems(text, {u"smith"_qs, QString(), u" "_qs, u"B"_qs});
    EXPECT_EQ(fileText(DataDir() + lists.listFileName(text)), u"smith\r\nB\r\n"_qs);
    for (int mode : {0, 1, 2}) {
        lists.SetListMode(text, mode);
        // "Smith" is added only in mode 2. Modes 0 and 1 leave the list as it was, while still
        // reporting the mode just set.
        lists.AddListItem(text, QStringLiteral("Smith"));
        QStringList items;
        lists.GetListItems(text, items);
        EXPECT_EQ(items.contains(u"Smith"_qs), mode == 2) << mode;
        EXPECT_EQ(lists.DropdownMode(text), mode);
    }
    lists.AddListItem(text, QStringLiteral(" "));
    // The list is "smith", "B", "Smith". Matching is case-sensitive, so "Smith" is at index 2, and
    // the earlier blank item was refused.
    EXPECT_EQ(lists.GetItemIndex(text, u"Smith"_qs), 2);
    // The master file holds one "position=mode" line per list.
    EXPECT_EQ(fileText(master), QString::number(text) + u"=2\r\n"_qs);

    // A second workstation gets the lists from the server's package.
    TestClient other2(server);
    ASSERT_TRUE(other2.connected());
    ASSERT_TRUE(other2.dm().ExecDownloadDropdownFiles());
    TDropDownListClass copy(QStringLiteral("LIBRARY"), DataDir());
    // The second client's lists come from the downloaded package, so the mode and items match the
    // first workstation's.
    EXPECT_EQ(copy.DropdownMode(text), 2);
    EXPECT_EQ(copy.GetItemIndex(text, u"Smith"_qs), 2);

    // Master lines: a bad mode becomes Locked, a bad position is skipped.
    ASSERT_TRUE(writeTextFile(DataDir() + copy.masterFileName(),
                              QString::number(text) + u"=7\r\nx=1\r\n9999=1\r\n"_qs));
    // Here "x" is not a number and 9999 is not a field position, so both lines are skipped. The
    // mode 7 line loads as mode 0.
    copy.LoadMasterFile();
    EXPECT_TRUE(copy.IsDropdown(text));
    EXPECT_EQ(copy.DropdownMode(text), 0);
    copy.RemoveList(text);
    EXPECT_FALSE(copy.IsDropdown(text));
    EXPECT_EQ(copy.GetItemIndex(text, u"Smith"_qs), -1);
}

TEST_F(SettingsTest, CataloguesSavedOnOneWorkstationAreReadOnAnother)
{
    // A statement over 3000 characters checks that a long custom view is saved and read back
    // whole.
    const QString longSql = QStringLiteral("SELECT * FROM LIBRARY WHERE TITLE LIKE '%") +
                            QString(3000, u'x') + QStringLiteral("%'");
    {
        TestClient a(server);
        ASSERT_TRUE(a.connected());
        TDM& dm = a.dm();
        ASSERT_TRUE(writeTextFile(DataDir() + QStringLiteral("Overdue.rpt"), QStringLiteral("report")));
        dm.AddReport(QStringLiteral("LOAN"), QStringLiteral("Overdue"), QStringLiteral("Loans past due"));
        dm.SaveCustomView(longSql, QStringLiteral("Big"), QStringLiteral("VIEWS"));
        // A view saved with an empty name is not kept, so only "Big" is listed later.
        dm.SaveCustomView(QStringLiteral("SELECT 1"), QString(), QStringLiteral("VIEWS"));
        dm.SaveFilter(QStringLiteral("A=1"), QStringLiteral("LIBRARY"), QStringLiteral("Mine"));
        dm.SaveFilter(QStringLiteral("B=2"), QStringLiteral("LIBRARY"), QStringLiteral("Other"));
        // "MINE" replaces "Mine" regardless of case. The stored name keeps its first spelling and
        // takes the new text "A=3".
        dm.SaveFilter(QStringLiteral("A=3"), QStringLiteral("LIBRARY"), QStringLiteral("MINE"));
        QStringList filters;
        dm.GetFilters(&filters, QStringLiteral("LIBRARY"));
        EXPECT_EQ(filters, (QStringList{u"Mine=A=3"_qs, u"Other=B=2"_qs}));
        // The list from the earlier call is emptied, and no filters exist for BORROWERS.
        dm.GetFilterNames(&filters, QStringLiteral("BORROWERS"));
        EXPECT_TRUE(filters.isEmpty());
    }
    TestClient b(server);
    ASSERT_TRUE(b.connected());
    TDM& dm = b.dm();
    ASSERT_TRUE(dm.ExecDownloadReportFiles());
    EXPECT_EQ(dm.GetReportDesc(QStringLiteral("LOAN"), QStringLiteral("Overdue")), u"Loans past due"_qs);
    ASSERT_FALSE(dm.ExecDownloadDataFile(QStringLiteral("custview.ini")).isEmpty());
    QString sql;
    dm.LoadCustomView(sql, QStringLiteral("Big"), QStringLiteral("VIEWS"));
    EXPECT_EQ(sql, longSql);
    QStringList names;
    dm.GetCustomViewNames(&names, QStringLiteral("VIEWS"));
    EXPECT_EQ(names, QStringList{u"Big"_qs});
    // Searches stay on the workstation that saved them.
    dm.GetFilterCategories(&names);
    EXPECT_TRUE(names.isEmpty());

    // Deleting a report removes its description, its .rpt file and the reports.zip package. A
    // third client then downloads the reports and no longer finds it.
    dm.DeleteReport(QStringLiteral("LOAN"), QStringLiteral("Overdue"));
    EXPECT_TRUE(dm.GetReportDesc(QStringLiteral("LOAN"), QStringLiteral("Overdue")).isEmpty());
    EXPECT_FALSE(QFile::exists(DataDir() + QStringLiteral("Overdue.rpt")));
    EXPECT_FALSE(QFile::exists(ProgramDir() + QStringLiteral("reports.zip")));
    TestClient c(server);
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.dm().ExecDownloadReportFiles());
    c.dm().GetReportNames(&names, QStringLiteral("LOAN"));
    EXPECT_FALSE(names.contains(u"Overdue"_qs));
}

TEST_F(SettingsTest, UsageHistoryCountsPerWorkstation)
{
    TestClient client(server);
    ASSERT_TRUE(client.connected());
    TDM& dm = client.dm();
    dm.UICreateTable();
    const QString here = LocalIpAddress;
    QDateTime moment(QDate(2026, 3, 1), QTime(9, 0));
    // Each use moves the fixed clock on by one minute, so every call gets a later time than the
    // one before it.
    auto use = [&](const QString& cat, const QString& sub, const QString& name) {
        moment = moment.addSecs(60);
        Clock::setNow(moment);
        dm.UIUpdateFunction(cat, sub, name);
    };
    use(u"Table"_qs, QString(), u"Library"_qs);
    use(u"Table"_qs, QString(), u"Library"_qs);
    use(u"Report"_qs, u"LOAN"_qs, u"O'Brien's loans"_qs);
    // A use under another address adds a second Library row, since rows are counted per address.
    LocalIpAddress = QStringLiteral("10.9.9.9");
    use(u"Table"_qs, QString(), u"Library"_qs);
    LocalIpAddress = here;

    dm.ExecQueryTmp(QStringLiteral("SELECT IPADDR, USED_CNT FROM UI_HIST WHERE NAME = 'Library' ORDER BY IPADDR"));
    EXPECT_EQ(dm.TmpClientDataSet.RecordCount(), 2);
    QStringList favourites;
    dm.UIGetFavorites(&favourites, 10);
    // Favourites come from this address only, in the order shown by Library's two uses and the
    // report's one. An empty subcategory leaves no separator, and the apostrophes survive the SQL.
    EXPECT_EQ(favourites, (QStringList{u"Table : Library"_qs, u"Report : LOAN : O'Brien's loans"_qs}));

    for (int i = 0; i < 13; ++i)
        use(u"Maintenance"_qs, QString(), QStringLiteral("Task %1").arg(i));
    QStringList recent{u"kept"_qs};
    // The list is added to, not cleared: "kept" stays first. The newest use, Task 12, follows, and
    // the result holds 10 entries in all.
    dm.UIGetRecent(&recent, 10);
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.at(0), u"kept"_qs);
    EXPECT_EQ(recent.at(1), u"Maintenance : Task 12"_qs);
    // Clock::reset puts the real clock back for later tests.
    Clock::reset();
}

TEST_F(SettingsTest, HelpOpensTheLocalPageWhenInstalled)
{
    TestClient client(server);
    TDM& dm = client.dm();
    const QString withQuery = QStringLiteral("https://help.example/tamberlo/loans.htm?from=TMBL");
    const QString plain = QStringLiteral("https://help.example/tamberlo/loans.htm");
    // With no local page, the web address comes back unchanged, and an empty address gives an
    // empty result.
    EXPECT_EQ(dm.HelpTarget(withQuery), withQuery);
    EXPECT_TRUE(dm.HelpTarget(QString()).isEmpty());
    EXPECT_FALSE(dm.LocalHelpInstalled());
    QDir().mkpath(dm.GetHelpDir());
    ASSERT_TRUE(writeTextFile(dm.GetHelpDir() + QStringLiteral("loans.htm"), QStringLiteral("<html/>")));
    // Once the help folder has loans.htm, both forms of the address, with or without a query,
    // point to the local file.
    EXPECT_EQ(dm.HelpTarget(withQuery), dm.GetHelpDir() + u"loans.htm"_qs);
    EXPECT_EQ(dm.HelpTarget(plain), dm.GetHelpDir() + u"loans.htm"_qs);
}

} // namespace
