// Library switch, field-name lists, main statistics and the schema listing.

#include "tests/server/ServerFixture.h"

#include <QDate>
#include <QFile>

namespace {

using LibraryMethodsTest = ServerFixture;

// Returns the lines after the "<code>" header up to the next header or the end of the text. A
// missing header gives an empty list, because start is -1 and the loop condition fails at once.
QStringList section(const QString& text, const QString& code)
{
    const QStringList lines = text.split(u'\n');
    const qsizetype start = lines.indexOf(u'<' + code + u'>');
    QStringList names;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith(u'<'); ++i)
        names.append(lines[i]);
    return names;
}

TEST_F(LibraryMethodsTest, FieldNameListsFollowTheColumnOrder)
{
    // Both arguments are null strings; values[0] carries the blank database's lists and values[1]
    // those of the open library.
    const QVariantList values = call("GetTableFieldNames", {QString(), QString()});
    const QString blank = values.value(0).toString();
    QStringList headers;
    for (const QString& line : blank.split(u'\n'))
        if (line.startsWith(u'<'))
            headers.append(line);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("<B>"), QStringLiteral("<BN>"), QStringLiteral("<BO>"),
                                    QStringLiteral("<F>"), QStringLiteral("<L>"), QStringLiteral("<LN>"),
                                    QStringLiteral("<LL>"), QStringLiteral("<LC>"), QStringLiteral("<LO>"),
                                    QStringLiteral("<OL>"), QStringLiteral("<R>")}));
    // No line may be empty, so a stray blank line or a trailing newline would fail.
    EXPECT_FALSE(blank.split(u'\n').contains(QString()));
    EXPECT_EQ(section(blank, QStringLiteral("R")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("IDNO"), QStringLiteral("BOR_IDNO"),
                           QStringLiteral("RESERVEDON"), QStringLiteral("AVAILABLEFROM"),
                           QStringLiteral("RESERVEDUNTIL"), QStringLiteral("RESERVEDFOR"), QStringLiteral("NOTES"),
                           QStringLiteral("KIT_ID")}));
    EXPECT_EQ(section(blank, QStringLiteral("L")).size(), 29);
    // With no column changed, the library's lists equal the blank ones.
    EXPECT_EQ(values.value(1).toString(), blank);
}

TEST_F(LibraryMethodsTest, ARenamedColumnShowsInTheLibraryListOnly)
{
    // Renames a column in the open library only, while the blank database keeps BARCODE.
    call("ExecSQLDirect", {QStringLiteral("ALTER TABLE LIB_COPIES ALTER COLUMN BARCODE TO CODE")});
    const QVariantList values = call("GetTableFieldNames", {QString(), QString()});
    const QStringList blank = section(values.value(0).toString(), QStringLiteral("LC"));
    const QStringList library = section(values.value(1).toString(), QStringLiteral("LC"));
    ASSERT_EQ(blank.size(), library.size());
    EXPECT_EQ(blank[2], QStringLiteral("BARCODE"));
    EXPECT_EQ(library[2], QStringLiteral("CODE"));
    // The triggers keep numbering copies after the rename.
    call("ExecDeleteOrUpdateQuery", {QStringLiteral("INSERT INTO LIB_COPIES (ID, CODE) VALUES (0, 'X1')")});
    // The ID 0 from the insert does not survive; the number the trigger gives is what the test
    // reads back.
    EXPECT_EQ(select(QStringLiteral("SELECT ID FROM LIB_COPIES WHERE CODE = 'X1'")).rows.value(0).value(0).toInt(), 1001);
}

TEST_F(LibraryMethodsTest, MainStatsCountItemsCopiesPatronsLoansAndOverdue)
{
    // Today's date in the same M/dd/yyyy form as the DUEDATE strings, so one loan is due today and
    // not overdue.
    const QString today = QDate::currentDate().toString(QStringLiteral("M/dd/yyyy"));
    // Two items, three copies and one patron, plus three loans: one overdue since 2000, one due
    // today and one returned.
    for (const char* sql : {
             "INSERT INTO LIBRARY (IDNO, TITLE) VALUES (0, 'One')",
             "INSERT INTO LIBRARY (IDNO, TITLE) VALUES (0, 'Two')",
             "INSERT INTO LIB_COPIES (ID, IDNO) VALUES (0, 1)",
             "INSERT INTO LIB_COPIES (ID, IDNO) VALUES (0, 1)",
             "INSERT INTO LIB_COPIES (ID, IDNO) VALUES (0, 2)",
             "INSERT INTO BORROWERS (BOR_IDNO, NAME) VALUES (0, 'Ann')",
             "INSERT INTO LOAN (ID, DUEDATE) VALUES (0, '1/01/2000')",
             "INSERT INTO LOAN (ID, DUEDATE) VALUES (0, '%1')",
             "INSERT INTO LOAN (ID, DUEDATE, RETURNDATE) VALUES (0, '1/01/2000', '1/02/2000')",
         })
        exec(QString::fromLatin1(sql).replace(QStringLiteral("%1"), today));
    auto stats = [&] {
        // GetMainStats fills its five placeholder values with the counts.
        const QVariantList values = call("GetMainStats", {0, 0, 0, 0, 0});
        QList<int> counts;
        for (int i = 0; i < 5; ++i)
            counts.append(values.value(i).toInt());
        return counts;
    };
    // The expected order is items, copies, patrons, open loans, overdue; the returned loan counts
    // in neither of the last two.
    EXPECT_EQ(stats(), (QList<int>{2, 3, 1, 2, 1}));
    // Counting follows a renamed due-date column.
    call("ExecSQLDirect", {QStringLiteral("ALTER TABLE LOAN ALTER COLUMN DUEDATE TO DUE_ON")});
    EXPECT_EQ(stats(), (QList<int>{2, 3, 1, 2, 1}));
}

TEST_F(LibraryMethodsTest, SetLibraryDbSwitchesOnlyToListedLibraries)
{
    addLibrary(QStringLiteral("lib2.fdb"), QStringLiteral("Branch"));
    // unlisted.fdb exists on disk but has no entry in DBS.
    QFile::copy(paths_->blankDatabase(), paths_->libraryDatabase(QStringLiteral("unlisted.fdb")));
    // An unlisted file, a path leaving the folder and a name without a file are refused; switching
    // to lib2 twice and back to db.fdb succeeds.
    const struct {
        const char* file;
        bool switched;
    } cases[] = {{"unlisted.fdb", false}, {"../db.fdb", false}, {"missing.fdb", false}, {"lib2.fdb", true},
                 {"lib2.fdb", true},      {"db.fdb", true}};
    for (const auto& c : cases)
        EXPECT_EQ(call("SetLibraryDB", {QLatin1String(c.file)}).value(1).toBool(), c.switched) << c.file;

    // Statements run on the open library.
    exec(QStringLiteral("INSERT INTO DBS (DB_NAME, DB_FILE) VALUES ('Listed', 'missing.fdb')"));
    // Listing missing.fdb in DBS is not enough: with no file behind the entry, the switch is still
    // refused.
    EXPECT_FALSE(call("SetLibraryDB", {QStringLiteral("missing.fdb")}).value(1).toBool());
    ASSERT_TRUE(call("SetLibraryDB", {QStringLiteral("lib2.fdb")}).value(1).toBool());
    // The item inserted in lib2 counts there and not in db.fdb, so both exec and GetMainStats
    // follow the switch.
    exec(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES (0, 'Branch item')"));
    EXPECT_EQ(call("GetMainStats", {0, 0, 0, 0, 0}).value(0).toInt(), 1);
    ASSERT_TRUE(call("SetLibraryDB", {QStringLiteral("db.fdb")}).value(1).toBool());
    EXPECT_EQ(call("GetMainStats", {0, 0, 0, 0, 0}).value(0).toInt(), 0);
}

TEST_F(LibraryMethodsTest, SchemaModeListsTheTablesUntilReset)
{
    // A query is already open on the provider before the mode changes.
    call("ExecSQL", {QStringLiteral("SELECT COUNT(*) FROM LIBRARY")});
    call("SetSchemaToTables");
    QVariantList values{QStringLiteral("DataSetProvider1")};
    QString error;
    // In schema mode, opening the provider returns the table list as an encoded data packet in
    // values[1].
    ASSERT_TRUE(session_->call(QStringLiteral("DSProvider.Open"), values, &error)) << error.toStdString();
    dataset::DataPacket tables;
    ASSERT_TRUE(dataset::decodePacket(values.value(1).toByteArray(), &tables, &error));
    ASSERT_EQ(tables.fields.size(), 1);
    EXPECT_EQ(tables.fields[0].name, QStringLiteral("TableName"));
    QStringList names;
    for (const auto& row : tables.rows)
        names.append(row[0].toString());
    // System tables such as RDB$RELATIONS are left out of the list.
    EXPECT_EQ(names.size(), 17);
    EXPECT_TRUE(names.contains(QStringLiteral("LIB_COPIES")));
    EXPECT_FALSE(names.contains(QStringLiteral("RDB$RELATIONS")));
    call("ResetSchemaToNormal");
    // After ResetSchemaToNormal, a select returns its own single column again instead of the table
    // list.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM LIBRARY")).fields.size(), 1);
}

} // namespace
