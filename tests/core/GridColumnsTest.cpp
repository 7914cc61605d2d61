/*
 * Tests saving and loading grid column layouts as .grd files. Each file has one line per column
 * holding position, field name, title and width, separated by "~ " and ending in CR LF.
 * FixedRowsProvider gives an opened dataset four known columns and one row, and Grid puts a
 * QTableView over it, so every layout change shows in Grid::layout. The tests use FolderFixture's
 * folders to show where files are read from and written to.
 */
#include "core/GridColumns.h"
#include "core/Folders.h"
#include "tests/core/FolderFixture.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/dataset/Provider.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dataset;

namespace {

// Hands the dataset a fixed set of columns and one row, as an opened query would.
class FixedRowsProvider : public Provider {
public:
    bool openProvider(const QString&, const QString&, DataPacket* packet, QString*) override
    {
        packet->fields.clear();
        for (const auto& [name, type] :
             {std::pair{u"IDNO"_s, FieldType::Integer}, std::pair{u"TITLE"_s, FieldType::String},
              std::pair{u"AUTHOR"_s, FieldType::String}, std::pair{u"NOTES"_s, FieldType::Memo}}) {
            FieldDef def;
            def.name = name;
            def.type = type;
            packet->fields.append(def);
        }
        packet->rows = {{7, u"A title"_s, u"An author"_s, u"Caf\u00e9 notes"_s}};
        return true;
    }
    // Refuses every update, which leaves the dataset read only.
    bool applyUpdates(const QString&, const Delta&, int, ApplyResult*, QString* error) override
    {
        *error = u"read only"_s;
        return false;
    }
};

// A grid as a list window has it: a view over the model of an open dataset.
struct Grid {
    explicit Grid(Provider* provider)
    {
        dataSet.setProvider(provider, u"DataSetProvider1"_s);
        dataSet.setCommandText(u"SELECT * FROM LIBRARY"_s);
        dataSet.Open();
        view.setModel(&model);
        // Distinct widths of 50 + 10 * i make each column recognisable: IDNO 50, TITLE 60, AUTHOR
        // 70, NOTES 80.
        for (int i = 0; i < model.columnCount(); ++i)
            view.setColumnWidth(i, 50 + 10 * i);
    }

    // "FIELD title width" per column in display order; 0 for a hidden one.
    QStringList layout() const
    {
        QStringList columns;
        for (int visual = 0; visual < model.columnCount(); ++visual) {
            // Walks the visual positions and maps each one back to its logical column, so the list
            // shows the order the user sees.
            const int logical = view.horizontalHeader()->logicalIndex(visual);
            columns.append(model.fieldNameAt(logical) + u' ' +
                           model.headerData(logical, Qt::Horizontal).toString() + u' ' +
                           QString::number(view.isColumnHidden(logical) ? 0 : view.columnWidth(logical)));
        }
        return columns;
    }

    TClientDataSet dataSet;
    DataSetTableModel model{&dataSet};
    QTableView view;
};

class GridColumnsTest : public FolderFixture {
protected:
    FixedRowsProvider provider;
};

TEST_F(GridColumnsTest, SaveWritesTheColumnsInDisplayOrder)
{
    Grid grid(&provider);
    // Moving AUTHOR from position 2 to 0 shifts IDNO and TITLE right, and the file lists the
    // columns in that display order with their widths.
    grid.view.horizontalHeader()->moveSection(2, 0);
    ASSERT_TRUE(SaveGridColumns(&grid.view, u"LIBRARY"_s, false));
    EXPECT_EQ(
        readFile(UserSettingsDir() + u"LIBRARY.grd"_s),
        QByteArray(
            "0~ AUTHOR~ AUTHOR~ 70\r\n1~ IDNO~ IDNO~ 50\r\n2~ TITLE~ TITLE~ 60\r\n3~ NOTES~ NOTES~ 80\r\n"));
}

TEST_F(GridColumnsTest, RoundTripKeepsOrderTitlesWidthsAndHiddenColumns)
{
    // With true as the third argument, the file is LIBRARYq.grd instead of LIBRARY.grd. A width of
    // -1 hides the column, which layout reports as 0, and unlisted columns follow the listed ones
    // in their own order.
    writeFile(UserSettingsDir() + u"LIBRARYq.grd"_s, "0~ TITLE~ Title~ 120\r\n1~ NOTES~ Notes~ -1\r\n");
    Grid first(&provider);
    LoadGridColumns(&first.view, u"LIBRARY"_s, true);
    const QStringList expected = {u"TITLE Title 120"_s, u"NOTES Notes 0"_s, u"IDNO IDNO 50"_s,
                                  u"AUTHOR AUTHOR 70"_s};
    EXPECT_EQ(first.layout(), expected);
    ASSERT_TRUE(SaveGridColumns(&first.view, u"LIBRARY"_s, true));

    Grid second(&provider);
    LoadGridColumns(&second.view, u"LIBRARY"_s, true);
    EXPECT_EQ(second.layout(), expected);
}

TEST_F(GridColumnsTest, LinesApplyUpToTheFirstBadOne)
{
    const QStringList designed = {u"IDNO IDNO 50"_s, u"TITLE TITLE 60"_s, u"AUTHOR AUTHOR 70"_s,
                                  u"NOTES NOTES 80"_s};
    // A column's target position comes from the line's place in the file, not from its leading
    // number, so in the second case IDNO, on the third line, lands at position 2. A line that
    // cannot be split, or whose width is not a number, ends the reading and keeps the lines before
    // it.
    const struct {
        const char* contents;
        QStringList layout;
    } cases[] = {
        // an unknown field still takes up its position
        {"0~ NOPE~ x~ 5\r\n1~ AUTHOR~ Writer~ 90\r\n",
         {u"IDNO IDNO 50"_s, u"AUTHOR Writer 90"_s, u"TITLE TITLE 60"_s, u"NOTES NOTES 80"_s}},
        // so does a blank line
        {"\r\n  \r\n0~ IDNO~ No.~ 30\r\n",
         {u"TITLE TITLE 60"_s, u"AUTHOR AUTHOR 70"_s, u"IDNO No. 30"_s, u"NOTES NOTES 80"_s}},
        // names compare with their case
        {"0~ notes~ N~ 40\r\n", designed},
        {"0~ NOTES~ N~ 40\r\nbroken\r\n2~ IDNO~ I~ 30\r\n",
         {u"NOTES N 40"_s, u"IDNO IDNO 50"_s, u"TITLE TITLE 60"_s, u"AUTHOR AUTHOR 70"_s}},
        {"0~ NOTES~ N~ wide\r\n1~ IDNO~ I~ 30\r\n", designed},
        // beyond the last column: title and width stay, the column does not move
        {"\r\n\r\n\r\n\r\n4~ IDNO~ Key~ 33\r\n0~ TITLE~ T~ 44\r\n",
         {u"IDNO Key 33"_s, u"TITLE TITLE 60"_s, u"AUTHOR AUTHOR 70"_s, u"NOTES NOTES 80"_s}},
    };
    for (const auto& c : cases) {
        writeFile(UserSettingsDir() + u"LIBRARY.grd"_s, c.contents);
        Grid grid(&provider);
        LoadGridColumns(&grid.view, u"LIBRARY"_s, false);
        EXPECT_EQ(grid.layout(), c.layout) << c.contents;
    }
}

TEST_F(GridColumnsTest, TheLibraryFolderWinsOverTheUsersFolder)
{
    // Both files exist, and the data folder's copy is the one loaded.
    writeFile(DataDir() + u"LOAN.grd"_s, "0~ AUTHOR~ From data~ 77\r\n");
    writeFile(UserSettingsDir() + u"LOAN.grd"_s, "0~ NOTES~ From user~ 66\r\n");
    Grid grid(&provider);
    LoadGridColumns(&grid.view, u"LOAN"_s, false);
    EXPECT_EQ(grid.layout().first(), u"AUTHOR From data 77"_s);

    grid.view.setColumnWidth(0, 99);
    // Saving writes to the user's folder and leaves the data folder's file as it was, so the next
    // load again shows the data folder's 77.
    ASSERT_TRUE(SaveGridColumns(&grid.view, u"LOAN"_s, false));
    EXPECT_TRUE(readFile(UserSettingsDir() + u"LOAN.grd"_s).startsWith("0~ AUTHOR~ From data~ 99\r\n"));
    EXPECT_EQ(readFile(DataDir() + u"LOAN.grd"_s), QByteArray("0~ AUTHOR~ From data~ 77\r\n"));
    Grid again(&provider);
    LoadGridColumns(&again.view, u"LOAN"_s, false);
    EXPECT_EQ(again.layout().first(), u"AUTHOR From data 77"_s);
}

TEST_F(GridColumnsTest, NoFileChangesNothing)
{
    Grid grid(&provider);
    const QStringList before = grid.layout();
    LoadGridColumns(&grid.view, u"LIBRARY"_s, false);
    EXPECT_EQ(grid.layout(), before);
}

TEST_F(GridColumnsTest, FieldText)
{
    Grid grid(&provider);
    // Null and unknown fields give an empty string; an integer field gives its number as text, and
    // a memo field gives its full text, accents included.
    EXPECT_EQ(GetFieldText(nullptr), QString());
    EXPECT_EQ(GetFieldText(grid.dataSet.FindField(u"NOTES"_s)), u"Caf\u00e9 notes"_s);
    EXPECT_EQ(GetFieldText(grid.dataSet.FindField(u"IDNO"_s)), u"7"_s);
    EXPECT_EQ(GetFieldText(grid.dataSet.FindField(u"MISSING"_s)), QString());
}

} // namespace
