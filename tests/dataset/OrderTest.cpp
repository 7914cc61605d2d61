// Local index, Locate, filter, Refresh and reopening.

#include "platform/dataset/DataSetError.h"
#include "tests/dataset/LibraryFixture.h"

using namespace dataset;
using namespace dataset::test;
using namespace Qt::StringLiterals;

namespace {

class Order : public LibraryFixture {};

// Rows: 1 Dune/Herbert, 2 emma/Austen, 3 Beloved/Morrison, 4 Persuasion/Austen, 5 Carrie/NULL.
struct IndexCase {
    const char* name;
    // Field names separated by semicolons. The cases also use lowercase names and a space after
    // the semicolon.
    QString fields;
    bool descending;
    QList<int> ids;
};

class Index : public LibraryFixture, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(Index, OrdersTheRows) {
    ds.setIndexFieldNames(GetParam().fields);
    ds.setIndexDescending(GetParam().descending);
    EXPECT_EQ(ids(), GetParam().ids);
}

// TITLE ignores case, so emma falls between Dune and Persuasion, and the NULL AUTHOR comes first.
// With two fields, the Austen tie is broken by TITLE, which puts emma before Persuasion.
// Descending reverses every key, including the null-first rule. Row 4's NULL date and row 3's NULL
// price lead their lists, and false sorts before true.
INSTANTIATE_TEST_SUITE_P(
    Fields, Index,
    ::testing::Values(IndexCase{"TextIgnoresCase", u"TITLE"_s, false, {3, 5, 1, 2, 4}},
                      IndexCase{"TextDescending", u"title"_s, true, {4, 2, 1, 5, 3}},
                      IndexCase{"NullFirst", u"AUTHOR"_s, false, {5, 2, 4, 1, 3}},
                      IndexCase{"TwoFields", u"AUTHOR; TITLE"_s, false, {5, 2, 4, 1, 3}},
                      IndexCase{"TwoFieldsDescending", u"AUTHOR;TITLE"_s, true, {3, 1, 4, 2, 5}},
                      IndexCase{"Dates", u"ADDED"_s, false, {4, 5, 2, 1, 3}},
                      IndexCase{"Numbers", u"PRICE"_s, false, {3, 5, 2, 4, 1}},
                      IndexCase{"Booleans", u"LOANED;ID"_s, false, {1, 3, 4, 2, 5}}),
    [](const auto& test) { return std::string(test.param.name); });

// Setting an index keeps the same current record: emma stays current, but its RecNo becomes 4.
// Refresh and a Close/Open both keep the index, and clearIndex returns to packet order.
TEST_F(Order, IndexKeepsTheCurrentRowAndSurvivesReopening) {
    ds.setRecNo(2); // emma
    ds.setIndexFieldNames(u"TITLE"_s);
    EXPECT_EQ(field("ID")->AsInteger(), 2);
    EXPECT_EQ(ds.RecNo(), 4);

    ds.Refresh();
    EXPECT_EQ(ids(), (QList<int>{3, 5, 1, 2, 4}));
    EXPECT_EQ(field("ID")->AsInteger(), 2) << "Refresh stands on the same row";

    ds.Close();
    ds.Open();
    EXPECT_EQ(ds.IndexFieldNames(), u"TITLE"_s);
    EXPECT_EQ(ids(), (QList<int>{3, 5, 1, 2, 4}));

    ds.clearIndex();
    EXPECT_EQ(ds.IndexFieldNames(), QString());
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));
}

// While the dataset is open, an unknown name raises and leaves the index empty. On Open, an index
// that names columns the new statement lacks is dropped silently.
TEST_F(Order, IndexOnAMissingFieldRaisesWhileOpenAndLapsesOnReopen) {
    EXPECT_THROW(ds.setIndexFieldNames(u"ISBN"_s), DataSetError);
    EXPECT_EQ(ds.IndexFieldNames(), QString());

    ds.setIndexFieldNames(u"AUTHOR"_s);
    DataPacket other;
    other.fields = {column(u"ID"_s, FieldType::Integer, 0, true)};
    other.rows = {Row{2}, Row{1}};
    provider.tables.insert(u"SELECT ID FROM LIBRARY"_s, other);
    ds.Close();
    ds.setCommandText(u"SELECT ID FROM LIBRARY"_s);
    ds.Open();
    EXPECT_EQ(ds.IndexFieldNames(), QString());
    EXPECT_EQ(ids(), (QList<int>{2, 1}));
}

// Post places a new or edited row by the index and the cursor follows it. Anna Karenina lands at
// RecNo 1, and renaming Persuasion to Aaa moves it to the front while it stays current.
TEST_F(Order, PostedRowTakesItsPlaceInTheIndex) {
    ds.setIndexFieldNames(u"TITLE"_s);
    ds.Append();
    field("ID")->setAsInteger(6);
    field("TITLE")->setAsString(u"Anna Karenina"_s);
    ds.Post();
    EXPECT_EQ(ids(), (QList<int>{6, 3, 5, 1, 2, 4}));
    EXPECT_EQ(ds.RecNo(), 1);

    ds.Last();
    ds.Edit();
    field("TITLE")->setAsString(u"Aaa"_s);
    ds.Post();
    EXPECT_EQ(ids(), (QList<int>{4, 6, 3, 5, 1, 2}));
    EXPECT_EQ(field("ID")->AsInteger(), 4);
}

struct LocateCase {
    const char* name;
    QString fields;
    // A single value, or a QVariantList with one entry per field named in fields.
    QVariant values;
    LocateOptions options;
    int foundId; // 0: not found
};

class Locating : public LibraryFixture, public ::testing::WithParamInterface<LocateCase> {};

// Starts on ID 3 so that a miss can be told apart from a hit. Locate moves the cursor only when it
// finds a row.
TEST_P(Locating, FindsTheFirstMatchingRow) {
    const LocateCase& c = GetParam();
    ds.setRecNo(3);
    EXPECT_EQ(ds.Locate(c.fields, c.values, c.options), c.foundId != 0);
    EXPECT_EQ(field("ID")->AsInteger(), c.foundId != 0 ? c.foundId : 3) << "a miss leaves the cursor";
}

// Key text is converted to the field's type, so '2' matches ID 2 and '1/5/2020' matches row 1's
// date, while 'two' misses. A NULL key finds row 5's NULL author. A partial key compares prefixes:
// no title starts with capital E, so 'E' matches only emma and only when case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, Locating,
    ::testing::Values(
        LocateCase{"Exact", u"TITLE"_s, u"Persuasion"_s, {}, 4},
        LocateCase{"ExactIsCaseSensitive", u"TITLE"_s, u"persuasion"_s, {}, 0},
        LocateCase{"CaseInsensitive", u"TITLE"_s, u"persuasion"_s, LocateOption::CaseInsensitive, 4},
        LocateCase{"Partial", u"TITLE"_s, u"Bel"_s, LocateOption::PartialKey, 3},
        LocateCase{"PartialNeedsCaseUnlessAsked", u"TITLE"_s, u"E"_s, LocateOption::PartialKey, 0},
        LocateCase{"PartialCaseInsensitive", u"TITLE"_s, u"E"_s,
                   LocateOption::PartialKey | LocateOption::CaseInsensitive, 2},
        LocateCase{"TwoFields", u"AUTHOR;TITLE"_s, QVariantList{u"Austen"_s, u"Persuasion"_s}, {}, 4},
        LocateCase{"TwoFieldsOneWrong", u"AUTHOR;TITLE"_s, QVariantList{u"Austen"_s, u"Dune"_s}, {}, 0},
        LocateCase{"IntegerKey", u"ID"_s, 5, {}, 5}, LocateCase{"IntegerKeyAsText", u"id"_s, u"2"_s, {}, 2},
        LocateCase{"NotANumber", u"ID"_s, u"two"_s, {}, 0},
        LocateCase{"DateKey", u"ADDED"_s, QDate(2018, 11, 11), {}, 5},
        LocateCase{"DateKeyAsText", u"ADDED"_s, u"1/5/2020"_s, {}, 1},
        LocateCase{"NullKey", u"AUTHOR"_s, QVariant(), {}, 5},
        LocateCase{"FloatKey", u"PRICE"_s, 7.25, {}, 4},
        LocateCase{"Missing", u"TITLE"_s, u"Ulysses"_s, {}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Locate scans in the current display order, so with TITLE descending, Persuasion is reached
// before emma. A value count that differs from the field count, or an unknown field, raises
// instead of returning false.
TEST_F(Order, LocateFollowsTheDisplayOrder) {
    ds.setIndexFieldNames(u"TITLE"_s);
    ds.setIndexDescending(true);
    ASSERT_TRUE(ds.Locate(u"AUTHOR"_s, u"Austen"_s));
    EXPECT_EQ(field("ID")->AsInteger(), 4) << "Persuasion comes before emma when descending";
    EXPECT_THROW(ds.Locate(u"AUTHOR;TITLE"_s, u"Austen"_s), DataSetError) << "one value for two fields";
    EXPECT_THROW(ds.Locate(u"ISBN"_s, 1), DataSetError);
}

// The filter callback takes effect only once Filtered is on. RecordCount and ids then see only the
// loaned rows, and a post that makes a row fail the filter removes it from view.
TEST_F(Order, FilterHidesRowsUntilSwitchedOff) {
    ds.setOnFilterRecord([](TClientDataSet& d) { return d.FieldByName(u"LOANED"_s)->AsBoolean(); });
    EXPECT_EQ(ds.RecordCount(), 5) << "not filtered yet";
    ds.setFiltered(true);
    EXPECT_EQ(ids(), (QList<int>{2, 5}));
    EXPECT_EQ(ds.RecordCount(), 2);

    ds.First();
    ds.Edit();
    field("LOANED")->setAsBoolean(false);
    ds.Post();
    EXPECT_EQ(ids(), QList<int>{5}) << "a posted row that fails the filter leaves the view";

    ds.setFiltered(false);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));
}

// The new data drops ID 1 and renames the row now at index 2, which is ID 4. The cursor is
// restored on ID 4 even though that row moved from RecNo 4 to RecNo 3.
TEST_F(Order, RefreshReadsTheServerRowsAgainAndKeepsThePosition) {
    ds.setRecNo(4);
    DataPacket changed = libraryPacket();
    changed.rows.removeFirst();
    changed.rows[2][1] = u"Persuasion (2nd ed.)"_s;
    provider.tables.insert(LibrarySql, changed);

    ds.Refresh();
    EXPECT_EQ(ids(), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(field("ID")->AsInteger(), 4);
    EXPECT_EQ(field("TITLE")->AsString(), u"Persuasion (2nd ed.)"_s);
}

// Refresh keeps the same TField objects and their settings. With an edit pending, the edit is
// posted to the change log and Refresh then raises, so the value survives and ChangeCount is 1.
TEST_F(Order, RefreshKeepsFieldSettingsAndRefusesWhileChangesWait) {
    TField* title = field("TITLE");
    title->setDisplayLabel(u"Title"_s);
    ds.Refresh();
    EXPECT_EQ(field("TITLE"), title);
    EXPECT_EQ(title->DisplayLabel(), u"Title"_s);

    ds.Edit();
    title->setAsString(u"Changed"_s);
    EXPECT_THROW(ds.Refresh(), DataSetError);
    EXPECT_EQ(ds.ChangeCount(), 1) << "the edit was posted, not lost";
    EXPECT_EQ(title->AsString(), u"Changed"_s);
}

// A provider error during Refresh raises but leaves the dataset open with its previous five rows.
TEST_F(Order, FailedRefreshKeepsTheRows) {
    provider.openError = u"Connection lost"_s;
    EXPECT_THROW(ds.Refresh(), DataSetError);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 5);
}

// Each dataset keeps its own command text. After the other dataset has opened, books' Refresh and
// reopen still request LibrarySql, and provider.opened records every request in order.
TEST(Reopening, AsksForTheDatasetsOwnStatement) {
    // Two datasets on one provider: reopening one must not show the other's rows.
    TestProvider provider;
    DataPacket authors;
    authors.fields = {column(u"AUTHOR"_s, FieldType::String, 40)};
    authors.rows = {Row{u"Austen"_s}};
    provider.tables.insert(LibrarySql, libraryPacket());
    provider.tables.insert(u"SELECT AUTHOR FROM LIBRARY"_s, authors);

    TClientDataSet books, names;
    for (TClientDataSet* ds : {&books, &names})
        ds->setProvider(&provider, u"DataSetProvider1"_s);
    books.setCommandText(LibrarySql);
    names.setCommandText(u"SELECT AUTHOR FROM LIBRARY"_s);
    books.Open();
    names.Open();
    books.Refresh();
    books.Close();
    books.Open();

    EXPECT_EQ(books.RecordCount(), 5);
    EXPECT_EQ(books.FieldCount(), 6);
    EXPECT_EQ(provider.opened,
              (QStringList{LibrarySql, u"SELECT AUTHOR FROM LIBRARY"_s, LibrarySql, LibrarySql}));
}

} // namespace
