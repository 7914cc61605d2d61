// Opening, moving and finding fields.

#include "platform/dataset/DataSetError.h"
#include "tests/dataset/LibraryFixture.h"

using namespace dataset;
using namespace dataset::test;
using namespace Qt::StringLiterals;

namespace {

// Adds nothing to LibraryFixture and gives these tests their own suite name.
class Navigation : public LibraryFixture {};

// After Open the cursor is on row 1, so Bof is already true while Eof is not. The provider was
// asked once, for the fixture's statement.
TEST_F(Navigation, OpensWithAllRowsOnTheFirst) {
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(field("TITLE")->AsString(), u"Dune"_s);
    EXPECT_EQ(provider.opened, QStringList{LibrarySql});
}

// Eof turns true only when Next is called on the last row, so the loop reads all five IDs. The
// cursor stays on row 5, and Prior then clears Eof.
TEST_F(Navigation, WalksEveryRowOnceUntilEof) {
    QList<int> seen;
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.append(field("ID")->AsInteger());
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 5) << "Next past the end stays on the last row";
    EXPECT_FALSE(ds.Bof());

    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_FALSE(ds.Eof());
}

TEST_F(Navigation, MovesAndClampsAtBothEnds) {
    // Last sets Eof without needing a further Next.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(field("ID")->AsInteger(), 5);

    // MoveBy returns the distance actually moved. From row 5, a move of -10 is clamped to -4, and
    // from row 1 a move of -1 moves 0.
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.MoveBy(-1), 0) << "already at the beginning";

    EXPECT_EQ(ds.MoveBy(2), 2);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.Bof());
    EXPECT_FALSE(ds.Eof());

    ds.setRecNo(4);
    EXPECT_EQ(field("TITLE")->AsString(), u"Persuasion"_s);
    // Out-of-range RecNo values are clamped: 99 goes to the last row and 0 to the first.
    ds.setRecNo(99);
    EXPECT_EQ(ds.RecNo(), 5);
    ds.setRecNo(0);
    EXPECT_EQ(ds.RecNo(), 1);
}

// Lookup by name ignores case. FindField returns null for an unknown name, while FieldByName and
// an out-of-range Fields index raise DataSetError.
TEST_F(Navigation, FindsFieldsWithoutCase) {
    EXPECT_EQ(ds.FieldCount(), 6);
    EXPECT_EQ(ds.FieldNames(),
              (QStringList{u"ID"_s, u"TITLE"_s, u"AUTHOR"_s, u"PRICE"_s, u"ADDED"_s, u"LOANED"_s}));
    EXPECT_EQ(ds.FieldByName(u"title"_s), ds.Fields(1));
    EXPECT_EQ(ds.FindField(u"Author"_s)->Index(), 2);
    EXPECT_EQ(ds.FindField(u"ISBN"_s), nullptr);
    try {
        ds.FieldByName(u"ISBN"_s);
        FAIL() << "a missing field must raise";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), u"Field 'ISBN' not found"_s);
    }
    EXPECT_THROW(ds.Fields(6), DataSetError);
}

// NULLs read back as an empty QString and 0.0, while IsNull stays true and AsVariant stays
// invalid.
TEST_F(Navigation, ReadsNullsAsEmptyValues) {
    ds.setRecNo(5); // AUTHOR is NULL
    EXPECT_TRUE(field("AUTHOR")->IsNull());
    EXPECT_EQ(field("AUTHOR")->AsString(), QString());
    ds.setRecNo(3); // PRICE is NULL
    EXPECT_EQ(field("PRICE")->AsFloat(), 0.0);
    EXPECT_FALSE(field("PRICE")->AsVariant().isValid());
}

// With columns but no rows, the dataset opens with both Bof and Eof set, RecNo 0 and null fields.
// Moves do nothing, Delete raises, and Edit switches to Insert.
TEST(DataSetOpening, EmptyResultOpensAtBothEndsWithItsColumns) {
    TestProvider provider;
    DataPacket metadataOnly = libraryPacket();
    metadataOnly.rows.clear();
    provider.tables.insert(u"SELECT * FROM LIBRARY ROWS 0"_s, metadataOnly);
    TClientDataSet ds;
    ds.setProvider(&provider, u"DataSetProvider1"_s);
    ds.setCommandText(u"SELECT * FROM LIBRARY ROWS 0"_s);
    ds.Open();

    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_EQ(ds.FieldCount(), 6);
    EXPECT_TRUE(ds.FieldByName(u"TITLE"_s)->IsNull());
    ds.Next();
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_THROW(ds.Delete(), DataSetError);

    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert) << "editing an empty dataset appends";
}

// The provider's error text becomes the exception message. Afterwards the dataset is inactive with
// no fields and refuses both moves and edits.
TEST(DataSetOpening, FailureRaisesAndLeavesTheDatasetClosed) {
    TClientDataSet ds;
    EXPECT_THROW(ds.Open(), DataSetError) << "no provider";

    TestProvider provider;
    provider.openError = u"Dynamic SQL Error"_s;
    ds.setProvider(&provider, u"DataSetProvider1"_s);
    ds.setCommandText(u"SELEC"_s);
    try {
        ds.Open();
        FAIL() << "the provider's failure must raise";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), u"Dynamic SQL Error"_s);
    }
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_THROW(ds.Next(), DataSetError);
    EXPECT_THROW(ds.Edit(), DataSetError);
}

// Close drops rows and fields but keeps the provider and statement, so Open works again without
// being set up again.
TEST_F(Navigation, CloseForgetsRowsAndFields) {
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FindField(u"ID"_s), nullptr);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 5);
}

// DisableControls nests, so two calls need two EnableControls. Moves made meanwhile fire no
// AfterScroll, and dataReset is emitted once when the last EnableControls runs. Prior from row 5
// then reports 4.
TEST_F(Navigation, AfterScrollFollowsMovesUnlessControlsAreDisabled) {
    QList<int> calls;
    ds.setAfterScroll([&](TClientDataSet& d) { calls.append(d.RecNo()); });
    int resets = 0;
    QObject::connect(&ds, &TClientDataSet::dataReset, [&] { ++resets; });

    ds.Next();
    ds.Next();
    EXPECT_EQ(calls, (QList<int>{2, 3}));

    ds.DisableControls();
    ds.DisableControls();
    ds.Next();
    ds.EnableControls();
    ds.Last();
    EXPECT_EQ(calls, (QList<int>{2, 3})) << "still disabled once";
    EXPECT_EQ(resets, 0);
    ds.EnableControls();
    EXPECT_EQ(resets, 1) << "one reset when controls come back";
    EXPECT_FALSE(ds.ControlsDisabled());

    ds.Prior();
    EXPECT_EQ(calls, (QList<int>{2, 3, 4}));

    // A handler may clear itself while running: First fires it once with -1, and the Next that
    // follows fires nothing.
    ds.setAfterScroll([&](TClientDataSet& d) {
        calls.append(-d.RecNo());
        d.setAfterScroll({}); // detaches itself while running
    });
    ds.First();
    ds.Next();
    EXPECT_EQ(calls, (QList<int>{2, 3, 4, -1}));
}

} // namespace
