// The SQL methods and the providers' packets: statements run exactly as the client
// sends them, Firebird's messages come back as errors, and field descriptions.

#include "tests/server/ServerFixture.h"

#include <QDate>
#include <thread>

using dataset::DataPacket;
using dataset::FieldType;

namespace {

class SqlMethodsTest : public ServerFixture {
protected:
    // Each row is inserted with IDNO 0, yet the tests read them back as IDNO 1 to count. So the
    // database numbers new rows itself, starting from LIBRARY_GEN at 0.
    void addItems(int count)
    {
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES (0, 'Title %1')").arg(i));
    }
};

TEST_F(SqlMethodsTest, EchoStringAnswersTheValue)
{
    // EchoString's answer is the second value of the list the call fills.
    EXPECT_EQ(call("EchoString", {QStringLiteral("Hello")}).value(1).toString(), QStringLiteral("Hello"));
}

TEST_F(SqlMethodsTest, UnknownMethodsAndProvidersAreRefusedByName)
{
    // The texts are compared word for word, both for an unknown method on the known class and for
    // an unknown class prefix.
    EXPECT_EQ(callError(QStringLiteral("TServerMethods1.NoSuchMethod")),
              QStringLiteral("Unknown method: TServerMethods1.NoSuchMethod"));
    EXPECT_EQ(callError(QStringLiteral("Other.EchoString")), QStringLiteral("Unknown method: Other.EchoString"));
    EXPECT_EQ(callError(QStringLiteral("DSProvider.Open"), {QStringLiteral("NoProvider")}),
              QStringLiteral("Unknown provider: NoProvider"));
}

TEST_F(SqlMethodsTest, OpeningWithoutAPreparedStatementIsAClearError)
{
    for (const char* provider : {"DataSetProvider1", "TmpDataSetProvider", "BlankDataSetProvider",
                                 "DataSetProviderUsers"})
        EXPECT_EQ(callError(QStringLiteral("DSProvider.Open"), {QLatin1String(provider)}),
                  QStringLiteral("No statement has been prepared for the provider %1.").arg(QLatin1String(provider)));
    // ExecSQL without a parameter clears the statement.
    call("ExecSQL", {QStringLiteral("SELECT * FROM DBS")});
    // call() with no values sends an empty list, which is what clears the stored statement.
    call("ExecSQL");
    EXPECT_FALSE(callError(QStringLiteral("DSProvider.Open"), {QStringLiteral("DataSetProvider1")}).isEmpty());
}

TEST_F(SqlMethodsTest, FirebirdsMessageComesBackForARefusedStatement)
{
    const QString selectError = [&] {
        // ExecSQL only stores the statement and must succeed even with bad syntax. Firebird's
        // refusal surfaces at Open.
        call("ExecSQL", {QStringLiteral("SELEC * FROM LIBRARY")});
        return callError(QStringLiteral("DSProvider.Open"), {QStringLiteral("DataSetProvider1")});
    }();
    EXPECT_TRUE(selectError.contains(QStringLiteral("Token unknown"))) << selectError.toStdString();
    // These three methods run the statement at once, so the error comes back from the call itself.
    for (const char* method : {"ExecDeleteOrUpdateQuery", "ExecSQLDirect", "ExecSQLBlankDirect"}) {
        const QString error = callError(QStringLiteral("TServerMethods1.") + QLatin1String(method),
                                        {QStringLiteral("UPDATE NO_SUCH_TABLE SET X = 1")});
        EXPECT_TRUE(error.contains(QStringLiteral("Table unknown"))) << method << ": " << error.toStdString();
    }
}

TEST_F(SqlMethodsTest, ARefusedStatementWritesNothing)
{
    // One row with IDNO 1 exists before the two-row insert. The second row clashes on the key, and
    // a count of 1 afterwards shows the row with IDNO 100 was rolled back with it.
    addItems(1);
    // The second row of the statement breaks the primary key: the first must not stay.
    const QString error = callError(QStringLiteral("TServerMethods1.ExecDeleteOrUpdateQuery"),
                                    {QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) SELECT 100, 'new' FROM "
                                                    "RDB$DATABASE UNION ALL SELECT 1, 'clash' FROM RDB$DATABASE")});
    EXPECT_TRUE(error.contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << error.toStdString();
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM LIBRARY")).rows[0][0].toLongLong(), 1);
}

TEST_F(SqlMethodsTest, StatementsRunAsTheClientWritesThem)
{
    addItems(3);
    // Numbers for integer columns are sent as quoted strings, the dates are written month first,
    // and a trailing ";" is left in. The server must pass all of it through as Firebird accepts
    // it.
    exec(QStringLiteral("INSERT INTO LOAN (ID, ITEM_IDNO, LOANDATE, DUEDATE) VALUES ('0', '2', '3/07/2024', "
                        "'12/30/1899');"));
    const struct {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"SELECT TITLE FROM LIBRARY WHERE IDNO = '2'", QStringLiteral("Title 2")},
        {"SELECT TITLE FROM LIBRARY WHERE IDNO > '1' ORDER BY IDNO DESC ROWS 1", QStringLiteral("Title 3")},
        {"SELECT LOANDATE FROM LOAN WHERE ITEM_IDNO = 2", QDate(2024, 3, 7)},
        {"SELECT DUEDATE FROM LOAN", QDate(1899, 12, 30)},
        {"SELECT COUNT(*) FROM LIBRARY;", 3},
        {"SELECT\rTITLE\rFROM LIBRARY\rWHERE IDNO = 1", QStringLiteral("Title 1")},
        {"SELECT \"VALUE\" FROM (SELECT 5 AS \"VALUE\" FROM RDB$DATABASE)", 5},
        {"SELECT GEN_ID(LIB_COPIES_GEN, 1) FROM RDB$DATABASE", 1001},
    };
    for (const auto& c : cases) {
        const DataPacket packet = select(QLatin1String(c.sql));
        ASSERT_EQ(packet.rows.size(), 1) << c.sql;
        // Comparing through toString lets strings, dates and numbers share one expected column.
        EXPECT_EQ(packet.rows[0][0].toString(), c.expected.toString()) << c.sql;
    }
}

TEST_F(SqlMethodsTest, RowsPagesThroughAnOrderedQuery)
{
    addItems(7);
    const struct {
        const char* clause;
        QList<int> ids;
    } cases[] = {{" ROWS 1 TO 3", {1, 2, 3}}, {" ROWS 4 TO 6", {4, 5, 6}}, {" ROWS 7 TO 9", {7}}, {" ROWS 0", {}}};
    for (const auto& c : cases) {
        const DataPacket packet = select(QStringLiteral("SELECT IDNO, TITLE FROM LIBRARY ORDER BY IDNO") + QLatin1String(c.clause));
        QList<int> ids;
        for (const auto& row : packet.rows)
            ids.append(row[0].toInt());
        EXPECT_EQ(ids, c.ids) << c.clause;
        EXPECT_EQ(packet.fields.size(), 2) << c.clause;
    }
}

TEST_F(SqlMethodsTest, DirectStatementsChangeTheSchema)
{
    // The client's own DDL: CR line ends, a trigger body with inner ";", a trailing ";".
    call("ExecSQLDirect", {QStringLiteral("CREATE TABLE EXTRA_T (\r  ID INTEGER NOT NULL,\r  NAME VARCHAR(20),\r"
                                          "  CONSTRAINT PK_EXTRA_T PRIMARY KEY (ID));\r")});
    call("ExecSQLDirect", {QStringLiteral("CREATE GENERATOR EXTRA_T_GEN;")});
    // The trigger gives any ID that is null or not positive the next generator value. The insert
    // of -1 therefore stores 1, since the new generator starts at 0.
    call("ExecSQLDirect", {QStringLiteral("CREATE TRIGGER EXTRA_T_BI FOR EXTRA_T ACTIVE BEFORE INSERT POSITION 0 AS\r"
                                          "begin\r  if (new.ID is null or new.ID <= 0) then new.ID = "
                                          "gen_id(EXTRA_T_GEN, 1);\rend")});
    exec(QStringLiteral("INSERT INTO EXTRA_T (ID, NAME) VALUES (-1, 'x');"));
    EXPECT_EQ(select(QStringLiteral("SELECT ID FROM EXTRA_T")).rows.value(0).value(0).toInt(), 1);

    // The same column added to the template and, through ExecuteDirect, to the library.
    call("ExecSQLBlankDirect", {QStringLiteral("ALTER TABLE OPTIONS ADD EXTRA_FLAG VARCHAR( 1) CHARACTER SET UTF8  COLLATE UTF8;")});
    // This adds the column to the library, as the earlier call did to the template. The later
    // ExecuteDirect repeats the same ALTER and must come back with an error because the column now
    // exists.
    call("ExecuteDirect", {QStringLiteral("ALTER TABLE OPTIONS ADD EXTRA_FLAG VARCHAR(1);"), false});
    // indexOf gives the field's position, or -1 when no field has that name.
    EXPECT_GE(open("ExecSQLBlank", QStringLiteral("SELECT * FROM OPTIONS"), "BlankDataSetProvider")
                  .indexOf(QStringLiteral("EXTRA_FLAG")),
              0);
    EXPECT_GE(select(QStringLiteral("SELECT * FROM OPTIONS")).indexOf(QStringLiteral("EXTRA_FLAG")), 0);
    // The client's settings upgrade on a database that has its columns: adding a
    // column that exists is refused, the type change to DOUBLE PRECISION changes nothing.
    const QString error = callError(QStringLiteral("TServerMethods1.ExecuteDirect"),
                                    {QStringLiteral("ALTER TABLE OPTIONS ADD EXTRA_FLAG VARCHAR(1);"), true});
    EXPECT_FALSE(error.isEmpty());
    for (const char* method : {"ExecSQLDirect", "ExecSQLBlankDirect"})
        call(method, {QStringLiteral("ALTER TABLE OPTIONS ALTER FINE_AMOUNT TYPE DOUBLE PRECISION;")});
    // RDB$FORMAT is 2 here, so only one structural change was recorded on OPTIONS. The type change
    // on FINE_AMOUNT added no format; that column already reads as Float elsewhere.
    EXPECT_EQ(select(QStringLiteral("SELECT RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'OPTIONS'"))
                  .rows.value(0).value(0).toInt(),
              2); // one new format for EXTRA_FLAG only
}

TEST_F(SqlMethodsTest, SessionsInSeparateThreadsWorkSideBySide)
{
    constexpr int Inserts = 40;
    // Each thread logs in its own session and makes 40 inserts. It stops at its first failure and
    // leaves the outcome in its own flag.
    auto work = [&](int thread, bool* ok) {
        QString error;
        auto session = login(QStringLiteral("L"), QString(), &error);
        *ok = session != nullptr;
        for (int i = 0; *ok && i < Inserts; ++i) {
            QVariantList values{QStringLiteral("INSERT INTO LOG (OPERATION, NOTES) VALUES ('T%1', '%2')").arg(thread).arg(i)};
            *ok = session->call(QStringLiteral("TServerMethods1.ExecDeleteOrUpdateQuery"), values, &error);
        }
    };
    // The database is already open here: two first attachments at the same moment
    // would make one of them wait for the engine to finish opening the file.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM LOG")).rows[0][0].toInt(), 0);
    bool ok1 = false, ok2 = false;
    // Each thread receives a pointer to its own flag. The flags are read only after both joins, so
    // no flag is read while a thread may still write it.
    std::thread first(work, 1, &ok1);
    std::thread second(work, 2, &ok2);
    first.join();
    second.join();
    EXPECT_TRUE(ok1 && ok2);
    // 80 rows, two threads times 40, show every insert from both sessions was committed.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM LOG")).rows[0][0].toInt(), 2 * Inserts);
}

TEST_F(SqlMethodsTest, EachProviderKeepsItsOwnStatement)
{
    addItems(2);
    // Four different providers each get a statement before any is opened. Each Open must run its
    // own statement, not the last one stored.
    call("ExecSQL", {QStringLiteral("SELECT TITLE FROM LIBRARY WHERE IDNO = 1")});
    call("ExecSQLTmp", {QStringLiteral("SELECT TITLE FROM LIBRARY WHERE IDNO = 2")});
    call("ExecSQLBlank", {QStringLiteral("SELECT COUNT(*) FROM LIBRARY")});
    call("ExecGetUsers", {QStringLiteral("SELECT * FROM USERS")});
    auto openRows = [&](const char* provider) {
        QVariantList values{QLatin1String(provider)};
        QString error;
        DataPacket packet;
        EXPECT_TRUE(session_->call(QStringLiteral("DSProvider.Open"), values, &error)) << error.toStdString();
        EXPECT_TRUE(dataset::decodePacket(values.value(1).toByteArray(), &packet, &error));
        return packet;
    };
    EXPECT_EQ(openRows("DataSetProvider1").rows[0][0].toString(), QStringLiteral("Title 1"));
    EXPECT_EQ(openRows("TmpDataSetProvider").rows[0][0].toString(), QStringLiteral("Title 2"));
    // The template's LIBRARY is empty, so the count from the blank provider is 0.
    EXPECT_EQ(openRows("BlankDataSetProvider").rows[0][0].toInt(), 0);
    EXPECT_EQ(openRows("DataSetProviderUsers").indexOf(QStringLiteral("USERNAME")), 0);
    // A reopen runs the statement again and sees the rows written since.
    exec(QStringLiteral("UPDATE LIBRARY SET TITLE = 'Changed' WHERE IDNO = 1"));
    // Reopening runs the statement again and sees the update, so the first result was not kept.
    EXPECT_EQ(openRows("DataSetProvider1").rows[0][0].toString(), QStringLiteral("Changed"));
}

TEST_F(SqlMethodsTest, ClosingTheTemplateLetsThisSessionReopenIt)
{
    EXPECT_EQ(open("ExecSQLBlank", QStringLiteral("SELECT COUNT(*) FROM OPTIONS"), "BlankDataSetProvider").rows[0][0].toInt(), 1);
    // The template is closed by its name "blank.db". The same session must be able to open it
    // again and still find the one OPTIONS row.
    call("ExecCloseBlankDb", {QStringLiteral("blank.db")});
    EXPECT_EQ(open("ExecSQLBlank", QStringLiteral("SELECT COUNT(*) FROM OPTIONS"), "BlankDataSetProvider").rows[0][0].toInt(), 1);
}

TEST_F(SqlMethodsTest, FieldsDescribeTypeSizeOriginAndKey)
{
    // NOTES holds a newline and a non-ASCII letter, which must come back unchanged. EXPIRY is
    // written month first.
    exec(QStringLiteral("INSERT INTO BORROWERS (BOR_IDNO, NAME, EXPIRY, NOTES) VALUES (0, 'Ann', '1/31/2025', 'Line 1\nZoë')"));
    // The first-start OPTIONS table has a single row, so the join ON 1 = 1 gives exactly one row.
    const DataPacket packet = select(QStringLiteral(
        "SELECT B.BOR_IDNO, B.NAME, B.EXPIRY, B.NOTES, B.DATE_ADDED, O.FINE_AMOUNT, O.LAST_IDATE_PRINTED, "
        "CAST(12.5 AS NUMERIC(15,2)) AS MONEY, CAST(1.125 AS NUMERIC(9,3)) AS RATE, "
        "CAST(7 AS BIGINT) AS BIG, UPPER(B.NAME) AS UP, TRUE AS FLAG, CURRENT_TIME AS NOW_T "
        "FROM BORROWERS B JOIN OPTIONS O ON 1 = 1"));
    ASSERT_EQ(packet.rows.size(), 1);
    const struct {
        const char* name;
        FieldType type;
        int size;
        int scale;
        const char* table;
        bool key;
        bool required;
    } cases[] = {
        {"BOR_IDNO", FieldType::Integer, 0, 0, "BORROWERS", true, true},
        {"NAME", FieldType::String, 120, 0, "BORROWERS", false, false},
        {"EXPIRY", FieldType::Date, 0, 0, "BORROWERS", false, false},
        {"NOTES", FieldType::Memo, 0, 0, "BORROWERS", false, false},
        {"DATE_ADDED", FieldType::Date, 0, 0, "BORROWERS", false, false},
        {"FINE_AMOUNT", FieldType::Float, 0, 0, "OPTIONS", false, false},
        {"LAST_IDATE_PRINTED", FieldType::DateTime, 0, 0, "OPTIONS", false, false},
        {"MONEY", FieldType::Currency, 0, 2, "", false, false},
        {"RATE", FieldType::Numeric, 0, 3, "", false, false},
        {"BIG", FieldType::LargeInt, 0, 0, "", false, false},
        {"UP", FieldType::String, 120, 0, "", false, false},
        {"FLAG", FieldType::Boolean, 0, 0, "", false, false},
        {"NOW_T", FieldType::Time, 0, 0, "", false, false},
    };
    // Only BOR_IDNO is a key and required. Columns computed in the select have no origin table or
    // column. NUMERIC with scale 2 is described as Currency, while scale 3 becomes Numeric. UPPER
    // keeps NAME's size of 120.
    ASSERT_EQ(packet.fields.size(), int(std::size(cases)));
    for (int i = 0; i < packet.fields.size(); ++i) {
        const dataset::FieldDef& f = packet.fields[i];
        const auto& c = cases[i];
        EXPECT_EQ(f.name, QLatin1String(c.name));
        EXPECT_EQ(f.type, c.type) << c.name;
        EXPECT_EQ(f.size, c.size) << c.name;
        EXPECT_EQ(f.scale, c.scale) << c.name;
        EXPECT_EQ(f.originTable, QLatin1String(c.table)) << c.name;
        // A field has an origin column only when it has an origin table, and then that column has
        // the field's own name.
        EXPECT_EQ(f.originColumn, *c.table ? QLatin1String(c.name) : QString()) << c.name;
        EXPECT_EQ(f.isKey, c.key) << c.name;
        EXPECT_EQ(f.required, c.required) << c.name;
    }
    // NAME holds 120 characters. At the four bytes UTF8 allows per character, that is 120 × 4 =
    // 480 bytes.
    EXPECT_EQ(packet.fields[1].byteSize, 480);
    const dataset::Row& row = packet.rows[0];
    EXPECT_EQ(row[1].toString(), QStringLiteral("Ann"));
    EXPECT_EQ(row[2].toDate(), QDate(2025, 1, 31));
    EXPECT_EQ(row[3].toString(), QStringLiteral("Line 1\nZoë"));
    EXPECT_FALSE(row[4].isNull()); // filled by the database
    // The OPTIONS row from the first start leaves LAST_IDATE_PRINTED empty.
    EXPECT_TRUE(row[6].isNull());
    EXPECT_DOUBLE_EQ(row[7].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 1.125);
    EXPECT_EQ(row[9].toLongLong(), 7);
    EXPECT_EQ(row[11].toBool(), true);
}

TEST_F(SqlMethodsTest, RepeatedColumnsOfAJoinGetDistinctNames)
{
    exec(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE) VALUES (5, 'Item')"));
    // The copy is inserted with ID 0 and gets 1001 from LIB_COPIES_GEN, which starts at 1000; the
    // last cell checks that value.
    exec(QStringLiteral("INSERT INTO LIB_COPIES (ID, IDNO, BARCODE) VALUES (0, 5, 'B1')"));
    const DataPacket packet = select(QStringLiteral(
        "SELECT A.IDNO, B.*, A.ID AS IDNO_1 FROM LIB_COPIES A JOIN LIBRARY B ON A.IDNO = B.IDNO"));
    ASSERT_EQ(packet.rows.size(), 1);
    EXPECT_EQ(packet.fields[0].name, QStringLiteral("IDNO"));
    EXPECT_EQ(packet.fields[0].originTable, QStringLiteral("LIB_COPIES"));
    // B.* brings in LIBRARY's IDNO, which repeats IDNO from LIB_COPIES and is renamed IDNO_1. That
    // IDNO is LIBRARY's key, while LIB_COPIES's IDNO is not.
    EXPECT_EQ(packet.fields[1].name, QStringLiteral("IDNO_1"));
    EXPECT_EQ(packet.fields[1].originTable, QStringLiteral("LIBRARY"));
    EXPECT_TRUE(packet.fields[1].isKey);
    EXPECT_FALSE(packet.fields[0].isKey);
    // The explicit alias IDNO_1 is already taken by the earlier rename, so it gets a further "_1".
    EXPECT_EQ(packet.fields.last().name, QStringLiteral("IDNO_1_1"));
    EXPECT_EQ(packet.rows[0].last().toInt(), 1001);
}

} // namespace
