// The data folder of a first start: databases, schema, generators and folders; a
// second start keeps what is there; and the splitting of schema scripts.

#include "server/LibraryStore.h"
#include "tests/server/ServerFixture.h"
#include "server/db/FbDatabase.h"
#include "server/db/SqlScript.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::LibraryStore;
using server::ServerPaths;
using server::db::FbDatabase;

namespace {

// Opens a separate FbDatabase attachment on the file, bypassing the server, and returns the first
// cell. QList::value gives an invalid QVariant when there are no rows, so an empty result reads as
// 0 or an empty string instead of crashing. If open fails, the query is never run.
QVariant scalar(const QString& file, const QString& sql)
{
    FbDatabase db;
    QString error;
    dataset::DataPacket packet;
    EXPECT_TRUE(db.open(file, &error) && db.query(sql, &packet, &error)) << error.toStdString();
    return packet.rows.value(0).value(0);
}

// A start on an empty folder of its own.
class FirstStartTest : public ::testing::Test {
protected:
    // Each test here gets a new empty folder and its own prepare, unlike ServerFixture's copy of a
    // shared prepared folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(LibraryStore(paths_).prepare(&error)) << error.toStdString();
    }

    QTemporaryDir dir_;
    // paths_ is declared after dir_, so dir_ already exists when this initializer reads its path;
    // reversing the two declarations would read an unbuilt object.
    ServerPaths paths_{dir_.path()};
};

// The databases as a first start leaves them, read through the session.
class SchemaTest : public ServerFixture {
protected:
    // mainValue goes through ExecSQL on DataSetProvider1. The other two read the template and the
    // users database through their own providers. All three return the first cell, or an invalid
    // QVariant when there is none.
    QVariant mainValue(const QString& sql) { return select(sql).rows.value(0).value(0); }
    QVariant blankValue(const QString& sql)
    {
        return open("ExecSQLBlank", sql, "BlankDataSetProvider").rows.value(0).value(0);
    }
    QVariant usersValue(const QString& sql)
    {
        return open("ExecGetUsers", sql, "DataSetProviderUsers").rows.value(0).value(0);
    }
};

TEST_F(FirstStartTest, CreatesDatabasesAndFolders)
{
    for (const QString& path : {paths_.mainDatabase(), paths_.blankDatabase(), paths_.usersDatabase()}) {
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        // Built without waiting for the disk, served with forced writes.
        EXPECT_EQ(scalar(path, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
    }
    for (const QString& path : {paths_.tlsDir(), paths_.libraryDataDir(QStringLiteral("db.fdb")), paths_.sharedDir()})
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    // The data folder takes the library file's name without its extension, under "libraries".
    EXPECT_EQ(paths_.libraryDataDir(QStringLiteral("db.fdb")), dir_.path() + QStringLiteral("/libraries/db"));
    // entryList does not recurse, so this checks only the top of the data folder for leftover
    // "*.part" files.
    EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.part")}).isEmpty());
}

TEST_F(SchemaTest, LibraryDatabasesHoldTheTablesTriggersAndOneOptionsRow)
{
    const struct {
        const char* sql;
        QVariant value;
    } cases[] = {
        {"SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL", 17},
        {"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", 16},
        {"SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", 14},
        {"SELECT COUNT(*) FROM OPTIONS", 1},
        {"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE", QStringLiteral("UTF8")},
    };
    for (const auto& c : cases) {
        // Comparing through toString lets integer counts and the character set name share one
        // table. The main database and the blank template must match on every row.
        EXPECT_EQ(mainValue(QLatin1String(c.sql)).toString(), c.value.toString()) << c.sql;
        EXPECT_EQ(blankValue(QLatin1String(c.sql)).toString(), c.value.toString()) << c.sql;
    }
    EXPECT_EQ(usersValue(QStringLiteral("SELECT COUNT(*) FROM USERS")).toInt(), 0);
}

TEST_F(SchemaTest, OnlyTheMainLibraryListsItself)
{
    const QString listing = QStringLiteral("SELECT LIST(DB_NAME || '=' || DB_FILE) FROM DBS");
    EXPECT_EQ(mainValue(listing).toString(), QStringLiteral("Main Library=db.fdb"));
    // The template's DBS has no rows, and LIST over no rows gives NULL rather than an empty
    // string.
    EXPECT_TRUE(blankValue(listing).isNull());
}

TEST_F(SchemaTest, GeneratorsStartWhereAnEmptyLibraryStarts)
{
    const struct {
        const char* generator;
        int value;
    } cases[] = {
        {"LIBRARY_GEN", 0},     {"LIB_COPIES_GEN", 1000}, {"LIB_NEW_GEN", 0},       {"LIB_LOST_GEN", 0},
        {"BORROWERS_GEN", 100}, {"BORROWERS_NEW_GEN", 0}, {"BORROWERS_OLD_GEN", 0}, {"LOAN_GEN", 0},
        {"OLD_LOANS_GEN", 0},   {"RESERVE_GEN", 0},       {"FINES_GEN", 0},         {"KITS_GEN", 0},
        {"QTY_GEN", 0},         {"UI_HIST_ID_GEN", 0},
    };
    // GEN_ID with step 0 reads the current value without moving it. LIB_COPIES_GEN at 1000 is why
    // later inserts get 1001 from the trigger.
    for (const auto& c : cases)
        EXPECT_EQ(mainValue(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(c.generator)))
                      .toInt(),
                  c.value)
            << c.generator;
}

TEST_F(FirstStartTest, ALaterStartKeepsExistingDatabases)
{
    {
        // The inner block ends this attachment's lifetime before prepare runs again on the same
        // files.
        FbDatabase main;
        QString error;
        ASSERT_TRUE(main.open(paths_.mainDatabase(), &error));
        ASSERT_TRUE(main.execute(QStringLiteral("INSERT INTO DBS (DB_NAME, DB_FILE) VALUES ('Second', 'lib2.fdb')"),
                                 &error))
            << error.toStdString();
    }
    QString error;
    ASSERT_TRUE(LibraryStore(paths_).prepare(&error)) << error.toStdString();
    // A count of 2 shows the second prepare kept the added row rather than rebuilding DBS. The
    // next check shows it also made a data folder for the newly listed file.
    EXPECT_EQ(scalar(paths_.mainDatabase(), QStringLiteral("SELECT COUNT(*) FROM DBS")).toInt(), 2);
    EXPECT_TRUE(QFileInfo(paths_.libraryDataDir(QStringLiteral("lib2.fdb"))).isDir());
}

TEST(SqlScriptTest, SplitsAtTheTerminatorAndSkipsIsqlCommands)
{
    const QString script = QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "/* a comment; with a semicolon */\n"
        "CREATE TABLE T (A VARCHAR(5) DEFAULT ';', \"B;\" INTEGER); -- trailing; comment\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS\nBEGIN\n  NEW.A = 'x';\nEND^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T (A) VALUES ('it''s');\n"
        "COMMIT;\n"
        "SELECT 1 FROM RDB$DATABASE");
    const QStringList expected{
        QStringLiteral("CREATE TABLE T (A VARCHAR(5) DEFAULT ';', \"B;\" INTEGER)"),
        QStringLiteral("CREATE TRIGGER T_BI FOR T BEFORE INSERT AS\nBEGIN\n  NEW.A = 'x';\nEND"),
        QStringLiteral("INSERT INTO T (A) VALUES ('it''s')"),
        QStringLiteral("SELECT 1 FROM RDB$DATABASE"),
    };
    // SET and COMMIT lines are dropped. A ";" inside a comment, a string or a quoted identifier
    // does not split a statement. SET TERM lets the trigger body keep its inner ";". The trailing
    // "--" comment and every terminator are removed. The last statement counts even without a
    // terminator.
    EXPECT_EQ(server::db::splitSqlScript(script), expected);
}

TEST(ServerPathsTest, LibraryNamesStayInsideTheDataFolder)
{
    const ServerPaths paths(QStringLiteral("/data"));
    EXPECT_EQ(paths.libraryDatabase(QStringLiteral("lib2.fdb")), QStringLiteral("/data/lib2.fdb"));
    EXPECT_EQ(paths.libraryDataDir(QStringLiteral("lib.v2.fdb")), QStringLiteral("/data/libraries/lib.v2"));
    // Empty names, "..", names with either separator, absolute paths and drive prefixes all give
    // an empty path from both functions. A dot inside the name, as in "lib.v2.fdb", is kept, and
    // only the last extension is dropped.
    for (const char* name : {"", "..", "../x.fdb", "sub/x.fdb", "sub\\x.fdb", "/etc/passwd", "c:x.fdb"}) {
        EXPECT_TRUE(paths.libraryDatabase(QLatin1String(name)).isEmpty()) << name;
        EXPECT_TRUE(paths.libraryDataDir(QLatin1String(name)).isEmpty()) << name;
    }
}

} // namespace
