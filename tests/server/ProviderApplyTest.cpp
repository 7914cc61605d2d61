// Change logs applied through a provider: inserts, edits and deletes written to the
// table the rows came from, key numbering, refusals and maxErrors.

#include "tests/server/ServerFixture.h"

using dataset::ApplyResult;
using dataset::Change;
using dataset::DataPacket;
using dataset::Delta;
using dataset::Row;

namespace {

// Seeds three LIBRARY rows and reads them into packet_, whose fields delta_ reuses, so each change
// is built against rows as a client saw them.
class ProviderApplyTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // IDNO 0 lets the generator number the rows 1, 2 and 3, which the expected keys and
        // clashes below rely on.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO LIBRARY (IDNO, TITLE, AUTHOR) VALUES (0, 'Title %1', 'Author')").arg(i));
        packet_ = select(QStringLiteral("SELECT IDNO, TITLE, AUTHOR, PRICE FROM LIBRARY ORDER BY IDNO"));
        delta_.fields = packet_.fields;
    }

    // assigned marks which fields the insert sends; unassigned fields are left to the table.
    Change insert(const Row& values, QList<bool> assigned)
    {
        return Change{Change::Insert, {}, values, assigned};
    }
    Change modify(int row, int field, const QVariant& value)
    {
        // original and current both start as the row that was read, and only the one changed field
        // is marked assigned.
        Change c{Change::Modify, packet_.rows[row], packet_.rows[row], QList<bool>(packet_.fields.size(), false)};
        c.current[field] = value;
        c.assigned[field] = true;
        return c;
    }
    // A delete carries only the original row, by which the row is found.
    Change remove(int row) { return Change{Change::Delete, packet_.rows[row], {}, {}}; }

    QStringList titles()
    {
        QStringList result;
        for (const Row& row : select(QStringLiteral("SELECT TITLE FROM LIBRARY ORDER BY IDNO")).rows)
            result.append(row[0].toString());
        return result;
    }

    DataPacket packet_;
    Delta delta_;
};

TEST_F(ProviderApplyTest, InsertsEditsAndDeletesReachTheTable)
{
    // AUTHOR is not assigned, so it stays NULL; PRINT is not in the packet, so it gets its column
    // default.
    delta_.changes = {
        modify(0, 1, QStringLiteral("First, edited")),
        remove(1),
        insert({0, QStringLiteral("New"), QVariant(), 9.99}, {true, true, false, true}),
    };
    const ApplyResult result = apply("DataSetProvider1", delta_, -1);
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("First, edited"), QStringLiteral("Title 3"), QStringLiteral("New")}));
    const DataPacket added = select(QStringLiteral("SELECT IDNO, AUTHOR, PRICE, PRINT FROM LIBRARY WHERE TITLE = 'New'"));
    EXPECT_EQ(added.rows[0][0].toInt(), 4); // numbered by the generator
    EXPECT_TRUE(added.rows[0][1].isNull());
    EXPECT_DOUBLE_EQ(added.rows[0][2].toDouble(), 9.99);
    EXPECT_EQ(added.rows[0][3].toString(), QString()); // the column default applied
    EXPECT_FALSE(added.rows[0][3].isNull());
}

TEST_F(ProviderApplyTest, AModificationSetsOnlyTheChangedFields)
{
    // Another user changes AUTHOR after the rows were read; an edit of TITLE keeps it.
    exec(QStringLiteral("UPDATE LIBRARY SET AUTHOR = 'Other' WHERE IDNO = 1"));
    delta_.changes = {modify(0, 1, QStringLiteral("Edited"))};
    // Only TITLE is written, so the other user's AUTHOR survives; the row is still found although
    // its AUTHOR no longer matches the value that was read.
    EXPECT_EQ(apply("DataSetProvider1", delta_, 0).errorCount, 0);
    EXPECT_EQ(select(QStringLiteral("SELECT TITLE || '/' || AUTHOR FROM LIBRARY WHERE IDNO = 1")).rows[0][0].toString(),
              QStringLiteral("Edited/Other"));
}

TEST_F(ProviderApplyTest, RefusalsFollowMaxErrors)
{
    exec(QStringLiteral("DELETE FROM LIBRARY WHERE IDNO = 2")); // gone before the edit reaches it
    // Change 0 is valid, change 1 hits the deleted row and change 2 clashes with IDNO 3. With -1
    // every error is collected and change 0 is kept. With 0 the first error stops and undoes the
    // apply. With 1 the second error passes the limit and undoes it. With 2 both errors are
    // tolerated and change 0 stays.
    const struct {
        int maxErrors;
        int errorCount;
        QStringList titles;
    } cases[] = {
        {-1, 2, {QStringLiteral("A"), QStringLiteral("Title 3")}},
        {0, 1, {QStringLiteral("Title 1"), QStringLiteral("Title 3")}},
        {1, 2, {QStringLiteral("Title 1"), QStringLiteral("Title 3")}},
        {2, 2, {QStringLiteral("A"), QStringLiteral("Title 3")}},
    };
    for (const auto& c : cases) {
        delta_.changes = {
            modify(0, 1, QStringLiteral("A")),
            modify(1, 1, QStringLiteral("B")),                   // row is gone
            insert({3, QStringLiteral("Clash")}, {true, true}), // key exists
        };
        const ApplyResult result = apply("DataSetProvider1", delta_, c.maxErrors);
        EXPECT_EQ(result.errorCount, c.errorCount) << c.maxErrors;
        ASSERT_FALSE(result.errors.isEmpty()) << c.maxErrors;
        // Errors carry the index of their change in the delta, in change order.
        EXPECT_EQ(result.errors[0].changeIndex, 1);
        EXPECT_EQ(result.errors[0].message, QStringLiteral("Record not found or changed by another user"));
        if (result.errors.size() > 1) {
            EXPECT_EQ(result.errors[1].changeIndex, 2);
            EXPECT_TRUE(result.errors[1].message.contains(QStringLiteral("PRIMARY or UNIQUE KEY")))
                << result.errors[1].message.toStdString();
        }
        EXPECT_EQ(titles(), c.titles) << c.maxErrors;
        // Restores IDNO 1 so every case starts from the same titles.
        exec(QStringLiteral("UPDATE LIBRARY SET TITLE = 'Title 1' WHERE IDNO = 1"));
    }
}

TEST_F(ProviderApplyTest, KeysAreNumberedUnlessExplicitlyPositive)
{
    // Each key goes once through the provider (BORROWERS) and once through an INSERT
    // the client writes (LIBRARY_NEW).
    const struct {
        QVariant sent;
        const char* inSql;
    } cases[] = {{0, "0"}, {-1, "-1"}, {QVariant(), "NULL"}, {57, "57"}, {QStringLiteral("0"), "'0'"}};
    const DataPacket borrowers = select(QStringLiteral("SELECT BOR_IDNO, NAME FROM BORROWERS"));
    for (const auto& c : cases) {
        // A one-insert delta over the BORROWERS fields, with both fields assigned, is built for
        // each case.
        const Delta delta{borrowers.fields, {insert({c.sent, QStringLiteral("Name")}, {true, true})}};
        EXPECT_EQ(apply("DataSetProvider1", delta, 0).errorCount, 0) << c.inSql;
        exec(QStringLiteral("INSERT INTO LIBRARY_NEW (ID, TITLE) VALUES (%1, 'New')").arg(QLatin1String(c.inSql)));
    }
    auto keys = [&](const char* sql) {
        QList<int> result;
        for (const Row& row : select(QLatin1String(sql)).rows)
            result.append(row[0].toInt());
        return result;
    };
    // Through the provider only the positive 57 is kept, and 0, -1, NULL and the string "0" are
    // all renumbered. The direct INSERTs into LIBRARY_NEW likewise keep 57 and number the other
    // four 1 to 4.
    EXPECT_EQ(keys("SELECT BOR_IDNO FROM BORROWERS ORDER BY 1"), (QList<int>{57, 101, 102, 103, 104}));
    EXPECT_EQ(keys("SELECT ID FROM LIBRARY_NEW ORDER BY 1"), (QList<int>{1, 2, 3, 4, 57}));
}

TEST_F(ProviderApplyTest, ARowWithoutKeyIsFoundByItsOriginalValues)
{
    // The second row's NOTES is NULL, so finding it by original values must match a NULL as well.
    exec(QStringLiteral("INSERT INTO LOG (TIME_ADDED, OPERATION, NOTES) VALUES ('09:05', 'Edit', 'first')"));
    exec(QStringLiteral("INSERT INTO LOG (TIME_ADDED, OPERATION, NOTES) VALUES ('09:06', 'Edit', NULL)"));
    const DataPacket log = select(QStringLiteral("SELECT * FROM LOG ORDER BY TIME_ADDED"));
    Delta delta{log.fields, {}};
    Change edit{Change::Modify, log.rows[1], log.rows[1], QList<bool>(log.fields.size(), false)};
    const int notes = log.indexOf(QStringLiteral("NOTES"));
    edit.current[notes] = QStringLiteral("second");
    edit.assigned[notes] = true;
    // The edit must find the second row and the delete the first, leaving one row with the new
    // notes.
    delta.changes = {edit, Change{Change::Delete, log.rows[0], {}, {}}};
    EXPECT_EQ(apply("DataSetProvider1", delta, 0).errorCount, 0);
    const DataPacket after = select(QStringLiteral("SELECT TIME_ADDED, NOTES FROM LOG"));
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.rows[0][1].toString(), QStringLiteral("second"));
}

TEST_F(ProviderApplyTest, MemoAndDateValuesRoundTrip)
{
    const DataPacket borrowers = select(QStringLiteral("SELECT BOR_IDNO, NAME, EXPIRY, NOTES FROM BORROWERS"));
    // Newlines, non-ASCII letters and a 40000-character tail check that the memo text is stored
    // whole.
    const QString notes = QStringLiteral("Line 1\nLigne 2 — ça va") + QString(40000, u'x');
    Delta delta{borrowers.fields, {insert({0, QStringLiteral("Zoë"), QDate(2030, 2, 28), notes}, {true, true, true, true})}};
    EXPECT_EQ(apply("DataSetProvider1", delta, 0).errorCount, 0);
    const DataPacket stored = select(QStringLiteral("SELECT BOR_IDNO, NAME, EXPIRY, NOTES FROM BORROWERS"));
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(stored.rows[0][1].toString(), QStringLiteral("Zoë"));
    EXPECT_EQ(stored.rows[0][2].toDate(), QDate(2030, 2, 28));
    EXPECT_EQ(stored.rows[0][3].toString(), notes);
}

TEST_F(ProviderApplyTest, TheUsersProviderWritesToTheUsersDatabase)
{
    // The users provider is opened through ExecGetUsers before changes are applied to it, and it
    // is reopened to see the insert.
    const DataPacket users = open("ExecGetUsers", QStringLiteral("SELECT USERNAME, EMAIL FROM USERS"), "DataSetProviderUsers");
    Delta delta{users.fields, {insert({QStringLiteral("ann"), QStringLiteral("ann@example.org")}, {true, true})}};
    EXPECT_EQ(apply("DataSetProviderUsers", delta, 0).errorCount, 0);
    EXPECT_EQ(open("ExecGetUsers", QStringLiteral("SELECT USERNAME FROM USERS WHERE USERNAME = 'ann'"),
                   "DataSetProviderUsers")
                  .rows.size(),
              1);
}

TEST_F(ProviderApplyTest, ADamagedChangeLogIsRefused)
{
    // Bytes that do not decode as a change log must make the call return a non-empty error.
    EXPECT_FALSE(callError(QStringLiteral("DSProvider.ApplyUpdates"),
                           {QStringLiteral("DataSetProvider1"), QByteArray("garbage"), 0})
                     .isEmpty());
}

} // namespace
