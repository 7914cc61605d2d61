// The grid model over a dataset: passes the model checker through every kind of
// change, and maps columns, titles, edits and the current row.

#include "platform/dataset/DataSetTableModel.h"
#include "tests/dataset/LibraryFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace dataset;
using namespace dataset::test;
using namespace Qt::StringLiterals;

namespace {

// Runs a DataSetTableModel over the fixture's dataset under a QAbstractItemModelTester in fatal
// mode, so every signal the model sends while the dataset is edited, appended, deleted, sorted,
// filtered, closed or reopened is checked the moment it is sent. SetUp builds the model on ds
// after LibraryFixture::SetUp has prepared it, then attaches the tester. The cell helper reads
// display text through the model's own index and data. Each test drives either the dataset or the
// model, then compares the two sides: counts, headers, shown and edit values, refused edits and
// the current row.
class TableModel : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The model is given the dataset directly. The tester is built on the finished model so
        // that it starts from the model's current five rows and six columns.
        model = std::make_unique<DataSetTableModel>(&ds);
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Asks for the default display role, so the result is the text a view would paint, not the
    // field's raw value.
    QString cell(int row, int column) const { return model->data(model->index(row, column)).toString(); }

    std::unique_ptr<DataSetTableModel> model;
    // Members are destroyed in reverse order, so the tester goes before the model it watches and
    // never checks a model that is being torn down.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TableModel, FollowsEveryChangeOfTheDataset) {
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 6);

    // RecNo is 1-based. setRecNo(2) is the second record, which the model shows as row 1, so
    // cell(1, 1) reads the title while it is still unposted.
    ds.setRecNo(2);
    ds.Edit();
    field("TITLE")->setAsString(u"Emma"_s);
    EXPECT_EQ(cell(1, 1), u"Emma"_s) << "the edit in progress shows";
    ds.Post();

    // The appended row is counted before Post. An Insert followed by Cancel must take its row away
    // again, so the count stays at 6.
    ds.Append();
    EXPECT_EQ(model->rowCount(), 6);
    field("ID")->setAsInteger(6);
    field("TITLE")->setAsString(u"Zorba"_s);
    ds.Post();
    ds.Insert();
    ds.Cancel();
    EXPECT_EQ(model->rowCount(), 6);

    // Deleting the first record, ID 1, moves ID 2 up to row 0.
    ds.First();
    ds.Delete();
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), u"2"_s);

    // Sorting by TITLE puts Beloved first. After the earlier delete the IDs are 2 to 6, so the
    // filter ID > 3 keeps 4, 5 and 6, which is 3 rows.
    ds.setIndexFieldNames(u"TITLE"_s);
    EXPECT_EQ(cell(0, 1), u"Beloved"_s);
    ds.setOnFilterRecord([](TClientDataSet& d) { return d.FieldByName(u"ID"_s)->AsInteger() > 3; });
    ds.setFiltered(true);
    EXPECT_EQ(model->rowCount(), 3);

    // With controls disabled the model gets no notice of each change. EnableControls must bring it
    // up to date in one step: the 5 unfiltered rows plus the appended ID 7 give 6.
    ds.DisableControls();
    ds.setFiltered(false);
    ds.Append();
    field("ID")->setAsInteger(7);
    ds.Post();
    ds.EnableControls();
    EXPECT_EQ(model->rowCount(), 6);

    // CancelUpdates drops every change not yet applied and brings back the 5 rows of the original
    // data. Close empties both rows and columns, and Open fills them again.
    ds.CancelUpdates();
    EXPECT_EQ(model->rowCount(), 5);
    ds.Close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
    ds.Open();
    EXPECT_EQ(model->rowCount(), 5);
}

TEST_F(TableModel, ShowsTheColumnsAskedForInTheirOrder) {
    // A field that is not visible loses its column (6 becomes 5), and a display label becomes the
    // header.
    field("ID")->setVisible(false);
    field("TITLE")->setDisplayLabel(u"Title"_s);
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"Title"_s);

    // Entries with no matching field (ISBN) give no column, and neither does the width-0 PRICE
    // entry. The name lookup ignores case, so "id" finds ID. ID is shown even though it was hidden
    // above. An empty title leaves the header as ID, and width -1 stays -1.
    model->setColumns({{u"AUTHOR"_s, u"Written by"_s, 120},
                       {u"ISBN"_s, u"Not in the data"_s, 80},
                       {u"PRICE"_s, QString(), 0},
                       {u"id"_s, QString(), -1}});
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->fieldNameAt(0), u"AUTHOR"_s);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"Written by"_s);
    EXPECT_EQ(model->columnWidth(0), 120);
    EXPECT_EQ(model->fieldNameAt(1), u"ID"_s);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), u"ID"_s);
    EXPECT_EQ(model->columnWidth(1), -1);
    EXPECT_EQ(cell(4, 0), QString()) << "NULL shows empty";

    // titleClicked carries the clicked column's field name as its second argument. For column 1
    // that is ID, not the column's position.
    QSignalSpy titles(model.get(), &DataSetTableModel::titleClicked);
    model->clickTitle(1);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0][1].toString(), u"ID"_s);
}

TEST_F(TableModel, ShowsValuesAsTheFieldsDo) {
    // Display text follows each field's own formatting. QDate(2020, 1, 5) shows as 1/5/2020 (month
    // first), while EditRole returns the QDate itself for an editor to use.
    EXPECT_EQ(cell(0, 3), u"9.99"_s);
    EXPECT_EQ(cell(0, 4), u"1/5/2020"_s);
    EXPECT_EQ(cell(1, 5), u"True"_s);
    EXPECT_EQ(model->data(model->index(0, 4), Qt::EditRole), QVariant(QDate(2020, 1, 5)));
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::TextAlignmentRole).isValid()) << "numbers align right";
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::TextAlignmentRole).isValid());
}

TEST_F(TableModel, EditsPostAtOnceAndReportRefusedValues) {
    // setData on model row 2 moves the dataset to RecNo 3, edits the field and posts it. The
    // dataset is back in Browse with exactly one logged change.
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(2, 1), u"Beloved (new)"_s));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(cell(2, 1), u"Beloved (new)"_s);

    // "abc" cannot become an integer. setData answers false, editRefused carries the field's
    // message, and the dataset is back in Browse with the change count still 1, so the failed edit
    // left no change behind.
    QSignalSpy refused(model.get(), &DataSetTableModel::editRefused);
    EXPECT_FALSE(model->setData(model->index(0, 0), u"abc"_s));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toString(), u"'abc' is not a valid integer value"_s);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.ChangeCount(), 1);

    // A read-only field clears the editable flag on its column. A read-only model refuses setData
    // even on column 2, whose field was not touched.
    field("TITLE")->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    model->setReadOnly(true);
    EXPECT_FALSE(model->setData(model->index(0, 2), u"x"_s));
}

TEST_F(TableModel, SelectionAndCursorFollowEachOther) {
    // setCurrentRow(3) moves the dataset to RecNo 4. Moving the dataset with Next reports the
    // zero-based row 4 (RecNo 5) back through currentRowChanged.
    QSignalSpy current(model.get(), &DataSetTableModel::currentRowChanged);
    model->setCurrentRow(3);
    EXPECT_EQ(ds.RecNo(), 4);
    ds.Next();
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last()[0].toInt(), 4);
}

} // namespace
