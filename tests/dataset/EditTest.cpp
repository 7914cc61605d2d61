// Edits, inserts and deletes, the change log they make and local-only changes.

#include "platform/dataset/DataSetError.h"
#include "tests/dataset/LibraryFixture.h"

using namespace dataset;
using namespace dataset::test;
using namespace Qt::StringLiterals;

namespace {

// Editing tests run against the fixture's six-column library rows, where provider records each
// delta it receives and serverRows shows what the provider has stored.
class Editing : public LibraryFixture {
protected:
    // Sends the log and answers the one change log the provider received.
    Delta sent() {
        // Expects no errors and exactly one delta; value(0) gives an empty Delta when none
        // arrived, so the checks that follow fail instead of reading out of range.
        EXPECT_EQ(ds.ApplyUpdates(0), 0);
        EXPECT_EQ(provider.deltas.size(), 1);
        return provider.deltas.value(0);
    }
    // Builds the assigned mask for a six-column row; for example {1, 3} gives false, true, false,
    // true, false, false.
    static QList<bool> flags(std::initializer_list<int> set) {
        QList<bool> f(6, false);
        for (int i : set)
            f[i] = true;
        return f;
    }
};

TEST_F(Editing, ModifySendsFetchedValuesAndTheChangedFields) {
    // RecNo counts from 1, so row 2 is rows[1] of the fetched packet.
    ds.setRecNo(2);
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    field("TITLE")->setAsString(u"Emma"_s);
    field("AUTHOR")->setAsString(u"Austen"_s); // the same value: not a change
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.ChangeCount(), 1);

    // A second edit of the same row stays one change against the fetched values.
    ds.Edit();
    field("PRICE")->setAsFloat(6.0);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 1);

    // The delta keeps the fetched row as original and marks only TITLE (1) and PRICE (3) as
    // assigned, because AUTHOR was set to its own value.
    const Delta delta = sent();
    ASSERT_EQ(delta.changes.size(), 1);
    const Change& c = delta.changes[0];
    EXPECT_EQ(c.kind, Change::Modify);
    EXPECT_EQ(c.original, libraryPacket().rows[1]);
    EXPECT_EQ(c.current[1].toString(), u"Emma"_s);
    EXPECT_EQ(c.current[3].toDouble(), 6.0);
    EXPECT_EQ(c.assigned, flags({1, 3}));
    EXPECT_EQ(delta.fields, libraryPacket().fields);

    EXPECT_EQ(ds.ChangeCount(), 0) << "applied changes become the fetched state";
    EXPECT_EQ(field("TITLE")->AsString(), u"Emma"_s);
    EXPECT_EQ(serverRows()[1][1].toString(), u"Emma"_s);
}

TEST_F(Editing, InsertSendsOnlyTheAssignedFields) {
    ds.Append();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    // Append makes the new row current and counts it before Post: 6 rows, current row 6.
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(ds.RecNo(), 6);
    field("ID")->setAsInteger(6);
    field("TITLE")->setAsString(u"Ulysses"_s);
    field("AUTHOR")->Clear(); // assigned NULL still counts as assigned
    ds.Post();

    const Delta delta = sent();
    ASSERT_EQ(delta.changes.size(), 1);
    EXPECT_EQ(delta.changes[0].kind, Change::Insert);
    EXPECT_TRUE(delta.changes[0].original.isEmpty());
    // ID, TITLE and AUTHOR are columns 0, 1 and 2; an insert has no original values.
    EXPECT_EQ(delta.changes[0].assigned, flags({0, 1, 2}));
    EXPECT_EQ(serverRows().size(), 6);
}

TEST_F(Editing, InsertGoesBeforeTheCurrentRow) {
    // Insert places the new row before ID 3, and the new row becomes row 3.
    ds.setRecNo(3);
    ds.Insert();
    field("ID")->setAsInteger(10);
    ds.Post();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 10, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 3);
}

TEST_F(Editing, DeleteSendsTheFetchedRow) {
    // Row 4 holds ID 4; after the delete, ID 5 moves into position 4 and becomes current.
    ds.setRecNo(4);
    ds.Delete();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(field("ID")->AsInteger(), 5) << "the next row becomes current";

    const Delta delta = sent();
    ASSERT_EQ(delta.changes.size(), 1);
    EXPECT_EQ(delta.changes[0].kind, Change::Delete);
    EXPECT_EQ(delta.changes[0].original, libraryPacket().rows[3]);
    EXPECT_TRUE(delta.changes[0].current.isEmpty());
    EXPECT_EQ(serverRows().size(), 4);
}

TEST_F(Editing, ChangesTravelInTheOrderTheyWereMade) {
    ds.setRecNo(5);
    ds.Delete();
    ds.First();
    ds.Edit();
    field("TITLE")->setAsString(u"Dune Messiah"_s);
    ds.Post();
    ds.Append();
    field("ID")->setAsInteger(7);
    ds.Post();
    ds.Append(); // inserted and deleted again: nothing to send
    field("ID")->setAsInteger(8);
    ds.Post();
    // The insert of ID 8 and its delete cancel out, which leaves the delete of ID 5, the edit of
    // ID 1 and the insert of ID 7 in that order.
    ds.Delete();

    const Delta delta = sent();
    ASSERT_EQ(delta.changes.size(), 3);
    EXPECT_EQ(delta.changes[0].kind, Change::Delete);
    EXPECT_EQ(delta.changes[1].kind, Change::Modify);
    EXPECT_EQ(delta.changes[2].kind, Change::Insert);
}

TEST_F(Editing, DeletingInALoopEndsAtEof) {
    ds.First();
    // Delete moves to the following row, so Next is called only for kept rows; the loaned rows,
    // IDs 2 and 5 here, are removed.
    while (!ds.Eof()) {
        if (field("LOANED")->AsBoolean())
            ds.Delete();
        else
            ds.Next();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4}));

    // Removing ID 4 from the end leaves the cursor past the last row, with ID 3 still readable.
    ds.Last();
    ds.Delete();
    EXPECT_TRUE(ds.Eof()) << "deleting the last row leaves the cursor at the end";
    EXPECT_EQ(field("ID")->AsInteger(), 3);
}

TEST_F(Editing, CancelUndoesTheEditInProgress) {
    ds.Edit();
    field("TITLE")->setAsString(u"Changed"_s);
    ds.Cancel();
    EXPECT_EQ(field("TITLE")->AsString(), u"Dune"_s);

    ds.setRecNo(2);
    // Cancelling an insert removes the blank row and returns to row 2 without logging a change.
    ds.Insert();
    ds.Cancel();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(Editing, MovingAwayPostsAnEditAndDropsAnUntouchedInsert) {
    ds.Edit();
    field("TITLE")->setAsString(u"Changed"_s);
    // Moving on posts the pending edit; later, First drops the appended row because nothing was
    // assigned to it, so 5 rows and 1 change remain.
    ds.Next();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.ChangeCount(), 1);

    ds.Append();
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST_F(Editing, RefusesWritesOutsideEditAndToReadOnlyFields) {
    try {
        field("TITLE")->setAsString(u"x"_s);
        FAIL() << "browse state must refuse";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), u"Dataset not in edit or insert mode"_s);
    }
    // The read-only flag is set while browsing and checked once the dataset is in edit state.
    field("TITLE")->setReadOnly(true);
    ds.Edit();
    try {
        field("TITLE")->setAsString(u"x"_s);
        FAIL() << "a read-only field must refuse";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), u"Field 'TITLE' cannot be modified"_s);
    }
}

TEST_F(Editing, TextLongerThanTheFieldIsKeptWhole) {
    const QString longTitle(100, u'x'); // TITLE holds 60 characters
    ds.Edit();
    field("TITLE")->setAsString(longTitle);
    ds.Post();
    EXPECT_EQ(field("TITLE")->AsString(), longTitle);
}

TEST_F(Editing, CancelUpdatesRestoresEveryRow) {
    ds.First();
    ds.Edit();
    field("TITLE")->setAsString(u"Changed"_s);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    field("ID")->setAsInteger(9);
    ds.Post();

    // CancelUpdates undoes the edit, the delete and the insert together.
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));
    ds.First();
    EXPECT_EQ(field("TITLE")->AsString(), u"Dune"_s);
}

// ---- local-only changes: the server already has them, nothing is sent

TEST_F(Editing, PostLocalChangesTheRowWithoutLoggingIt) {
    ds.setRecNo(2);
    ds.Edit();
    // LOANED of row 2 changes only in the dataset; no change is logged and no delta is sent.
    field("LOANED")->setAsBoolean(false);
    ds.PostLocal();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(field("LOANED")->AsBoolean());
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_TRUE(provider.deltas.isEmpty());
}

TEST_F(Editing, PostLocalLeavesAnotherPendingChangeOfTheRowAlone) {
    ds.Edit();
    field("TITLE")->setAsString(u"Dune Messiah"_s);
    ds.Post();
    ds.Edit();
    field("PRICE")->setAsFloat(1.0);
    // PostLocal on a row that already has a pending edit makes PRICE part of its fetched baseline
    // while TITLE stays the only assigned field.
    ds.PostLocal();

    const Delta delta = sent();
    ASSERT_EQ(delta.changes.size(), 1);
    EXPECT_EQ(delta.changes[0].assigned, flags({1}));
    EXPECT_EQ(delta.changes[0].original[3].toDouble(), 1.0) << "the local value is the row's new baseline";
}

TEST_F(Editing, RemoveCurrentLocalDropsTheRowAndItsPendingChange) {
    ds.setRecNo(2);
    ds.Edit();
    field("TITLE")->setAsString(u"Changed"_s);
    ds.Post();
    // Drops the row with ID 2 together with its logged edit, so ApplyUpdates sends nothing.
    ds.RemoveCurrentLocal();
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4, 5}));
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_TRUE(provider.deltas.isEmpty());
}

TEST_F(Editing, MergeChangeLogKeepsTheValuesAndSendsNothing) {
    ds.Edit();
    field("TITLE")->setAsString(u"Changed"_s);
    ds.Post();
    ds.Last();
    ds.Delete();
    // MergeChangeLog turns the edit and the delete into the fetched state, so the log is empty and
    // CancelUpdates has nothing to restore.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.valueAt(0, 1).toString(), u"Changed"_s);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4}));
    ds.CancelUpdates();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4})) << "merged changes cannot be undone";
    EXPECT_TRUE(provider.deltas.isEmpty());
}

TEST(ComputedColumns, AreEditableLocally) {
    TestProvider provider;
    DataPacket p;
    FieldDef count = column(u"N"_s, FieldType::Integer);
    // Without an origin table and column, N belongs to no table, so only a local post can change
    // it.
    count.originTable.clear();
    count.originColumn.clear();
    p.fields = {column(u"AUTHOR"_s, FieldType::String, 40), count};
    p.rows = {Row{u"Austen"_s, 2}};
    provider.tables.insert(u"SELECT AUTHOR, COUNT(*) AS N FROM LIBRARY GROUP BY AUTHOR"_s, p);
    TClientDataSet ds;
    ds.setProvider(&provider, u"TmpDataSetProvider"_s);
    ds.setCommandText(provider.tables.keys().first());
    ds.Open();

    ds.Edit();
    ds.FieldByName(u"N"_s)->setAsInteger(3);
    ds.PostLocal();
    EXPECT_EQ(ds.FieldByName(u"N"_s)->AsInteger(), 3);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// ---- refused changes

struct RefusalCase {
    const char* name;
    int maxErrors;
    ReconcileAction action;
    // maxErrors is passed to ApplyUpdates, and action is what the reconcile handler returns for
    // the refused change.
    int pendingAfter;    // changes still in the log
    bool written;        // the delete and the insert reached the server
    QString secondTitle; // TITLE of row 2 in the dataset afterwards
};

class Refusal : public Editing, public ::testing::WithParamInterface<RefusalCase> {};

// Three changes: a delete of row 1, a refused edit of row 2, an insert.
TEST_P(Refusal, ReconcilesTheRefusedRow) {
    const RefusalCase& c = GetParam();
    // The provider refuses only modifications, so the delete and the insert are accepted whenever
    // they are sent.
    provider.refuse = [](const Change& change) {
        return change.kind == Change::Modify ? u"violation of PRIMARY or UNIQUE KEY constraint"_s : QString();
    };
    QList<QString> messages;
    QList<Change::Kind> kinds;
    ds.setOnReconcileError([&](const QString& message, const Change& change) {
        messages.append(message);
        kinds.append(change.kind);
        return c.action;
    });

    ds.First();
    // Deleting ID 1 makes ID 2 current, and that row is the one edited to "Emma".
    ds.Delete();
    ds.Edit();
    field("TITLE")->setAsString(u"Emma"_s);
    ds.Post();
    ds.Append();
    field("ID")->setAsInteger(6);
    ds.Post();

    // Each case counts exactly one refusal, and the handler is called once, for the edit.
    EXPECT_EQ(ds.ApplyUpdates(c.maxErrors), 1);
    EXPECT_EQ(messages, QList<QString>{u"violation of PRIMARY or UNIQUE KEY constraint"_s});
    EXPECT_EQ(kinds, QList<Change::Kind>{Change::Modify});
    EXPECT_EQ(ds.ChangeCount(), c.pendingAfter);
    QList<int> serverIds;
    for (const Row& row : serverRows())
        serverIds.append(row[0].toInt());
    // When written, the server has lost ID 1 and gained ID 6.
    const QList<int> expected = c.written ? QList<int>{2, 3, 4, 5, 6} : QList<int>{1, 2, 3, 4, 5};
    EXPECT_EQ(serverIds, expected);
    // After the delete, row 0 of the dataset is ID 2.
    EXPECT_EQ(ds.valueAt(0, 1).toString(), c.secondTitle);
}

// Skip leaves the title as "Emma", and Cancel restores the fetched "emma" and removes the edit
// from the log; each instance is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    MaxErrors, Refusal,
    ::testing::Values(
        // 0: the first refusal stops the apply and nothing is written; everything stays pending.
        RefusalCase{"StopAtFirstSkip", 0, ReconcileAction::Skip, 3, false, u"Emma"_s},
        RefusalCase{"StopAtFirstCancel", 0, ReconcileAction::Cancel, 2, false, u"emma"_s},
        // -1: the others are written; the refused one stays pending or is undone.
        RefusalCase{"ApplyAllSkip", -1, ReconcileAction::Skip, 1, true, u"Emma"_s},
        RefusalCase{"ApplyAllCancel", -1, ReconcileAction::Cancel, 0, true, u"emma"_s}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Editing, SkippedChangeIsSentAgainByTheNextApply) {
    bool refuse = true;
    // refuse is captured by reference, so switching it between the two applies changes the
    // provider's answer.
    provider.refuse = [&](const Change&) { return refuse ? u"lock conflict"_s : QString(); };
    ds.Edit();
    field("TITLE")->setAsString(u"Dune Messiah"_s);
    ds.Post();
    // The refused change is counted and stays in the log, and the next apply sends it again.
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    refuse = false;
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(serverRows()[0][1].toString(), u"Dune Messiah"_s);
}

TEST_F(Editing, FailedApplyCallRaisesAndKeepsTheLog) {
    struct Unreachable : TestProvider {
        // This provider's applyUpdates call itself fails and reports "Connection lost".
        bool applyUpdates(const QString&, const Delta&, int, ApplyResult*, QString* error) override {
            *error = u"Connection lost"_s;
            return false;
        }
    } unreachable;
    // The dataset is closed before the provider is switched, and the copied tables let Open fetch
    // the same rows.
    unreachable.tables = provider.tables;
    ds.Close();
    ds.setProvider(&unreachable, u"DataSetProvider1"_s);
    ds.Open();
    ds.Edit();
    field("TITLE")->setAsString(u"x"_s);
    ds.Post();
    // Even with no error limit, a failed call throws DataSetError and the log keeps its one
    // change.
    EXPECT_THROW(ds.ApplyUpdates(-1), DataSetError);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

} // namespace
