/*
 * Tests TFieldNames, which maps template column names to the open library's column names by their
 * position within each table. The fixture loads a template text and then a library text. Both
 * consist of table codes in angle brackets, each followed by one column name per line. The tests
 * cover the lists per code, name and position lookups, the error when the library has too few
 * columns, and reloading.
 */
#include "core/FieldNames.h"
#include "platform/error/AppError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Template names as the server sends them, with a line before the first header,
// an unknown code and CR LF line ends.
const QString kTemplate = u"ignored before any header\r\n"
                          "<B>\r\nIDNO\r\nNAME\r\nBARCODE\r\n"
                          "<L>\r\nIDNO\r\nTITLE\r\nISBN\r\nTITLE\r\n"
                          "<X>\r\nNOT_A_COLUMN\r\n"
                          "<LC>\r\nID\r\nBARCODE\r\nLOANED\r\n"
                          "<R>\r\nRES_ID\r\n"_s;

// The open library: LIB_COPIES.BARCODE renamed to CODE, LIBRARY.TITLE to
// HEADING, and LIBRARY one column short of the template.
const QString kLibrary = u"<LC>\nID\n\nCODE\nLOANED\n<L>\nIDNO\nHEADING\n<B>\nIDNO\nNAME\nBARCODE\n"_s;

class FieldNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        names.LoadBlankDbFields(kTemplate);
        names.LoadFields1(kLibrary);
    }
    TFieldNames names;
};

TEST_F(FieldNamesTest, ListsFollowTheHeaders)
{
    // The ...FldLst lists hold the template's names and the ...FieldList lists hold the library's:
    // BorFldLst comes from <B> in kTemplate, and LibCopiesFieldList comes from <LC> in kLibrary.
    EXPECT_EQ(names.BorFldLst, (QStringList{u"IDNO"_s, u"NAME"_s, u"BARCODE"_s}));
    EXPECT_EQ(names.ResFldLst, QStringList{u"RES_ID"_s});
    EXPECT_EQ(names.LibCopiesFieldList, (QStringList{u"ID"_s, u"CODE"_s, u"LOANED"_s}))
        << "blank lines are skipped";
    EXPECT_TRUE(names.FinesFldLst.isEmpty());
    EXPECT_TRUE(names.ResFieldList.isEmpty());
    EXPECT_TRUE(names.MainCaliFldLst.isEmpty());
    EXPECT_TRUE(names.MainCaliFieldList.isEmpty());
    // NOT_A_COLUMN sat under the unknown <X> code, so none of the mapped tables knows it.
    for (const QString& table : TFieldNames::mappedTables())
        EXPECT_EQ(names.GetFldNdx(table, u"NOT_A_COLUMN"_s), -1) << table.toStdString();
}

TEST_F(FieldNamesTest, GetFldName)
{
    // Worked mapping: TITLE is second in the template's <L> block and HEADING is second in the
    // library's, so LIBRARY.TITLE gives HEADING.
    const struct {
        QString table;
        QString field;
        QString name;
    } cases[] = {
        {u"LIBRARY"_s, u"TITLE"_s, u"HEADING"_s},
        {u"LIBRARY"_s, u"title"_s, u"HEADING"_s}, // field names without case
        {u"library"_s, u"TITLE"_s, QString()},    // table names exact
        {u"KITS"_s, u"TITLE"_s, QString()},       // not one of the eleven
        {u"LIBRARY+COPIES"_s, u"TITLE"_s, QString()},
        {u"LIBRARY"_s, u"HEADING"_s, QString()}, // a library name is not a template name
        {u"LIB_COPIES"_s, u"BARCODE"_s, u"CODE"_s},
        {u"BORROWERS"_s, u"barcode"_s, u"BARCODE"_s},
        {u"FINES"_s, u"AMOUNT"_s, QString()}, // table missing from the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.GetFldName(c.table, c.field), c.name)
            << c.table.toStdString() << "." << c.field.toStdString();
}

TEST_F(FieldNamesTest, LibraryShorterThanTheTemplateIsAnError)
{
    try {
        // ISBN is third in the template's <L> block, but the library's LIBRARY has only two
        // columns, so the lookup throws with the name in its message.
        names.GetFldName(u"LIBRARY"_s, u"ISBN"_s);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"ISBN"_s));
    }
}

TEST_F(FieldNamesTest, Positions)
{
    // TITLE stands at positions 1 and 3 of the template's <L> block, and the lookup returns 1.
    EXPECT_EQ(names.GetFldNdx(u"LIBRARY"_s, u"TITLE"_s), 1) << "the first of a doubled name wins";
    EXPECT_EQ(names.GetFldNdx(u"RESERVE"_s, u"res_id"_s), 0);
    // GetFieldNdx searches the library's names, so CODE is found at 1 and the template's BARCODE
    // is not; the table name must match exactly.
    EXPECT_EQ(names.GetFieldNdx(u"LIB_COPIES"_s, u"code"_s), 1);
    EXPECT_EQ(names.GetFieldNdx(u"LIB_COPIES"_s, u"BARCODE"_s), -1);
    EXPECT_EQ(names.GetFieldNdx(u"FINES"_s, u"ID"_s), -1);
    EXPECT_EQ(names.GetFldNdx(u"FINES"_s, u"ID"_s), -1);
    EXPECT_EQ(names.GetFieldNdx(u"lib_copies"_s, u"ID"_s), -1);
}

TEST_F(FieldNamesTest, ReloadingReplacesOnlyItsOwnSet)
{
    // Reloading the library text replaces every library list, leaving LibFieldList empty, but
    // keeps the template's lists, so LibFldLst still has four names.
    names.LoadFields1(u"<LC>\r\nID\r\nBARCODE\r\n"_s);
    EXPECT_EQ(names.GetFldName(u"LIB_COPIES"_s, u"BARCODE"_s), u"BARCODE"_s);
    EXPECT_TRUE(names.LibFieldList.isEmpty());
    EXPECT_EQ(names.LibFldLst.size(), 4);
    // With an empty library text, a template name that has no column throws; once the template is
    // emptied too, lookups simply return empty.
    names.LoadFields1(QString());
    EXPECT_THROW(names.GetFldName(u"LIB_COPIES"_s, u"ID"_s), AppError) << "a template name without a column";
    names.LoadBlankDbFields(QString());
    EXPECT_EQ(names.GetFldName(u"LIB_COPIES"_s, u"ID"_s), QString()) << "nothing loaded: nothing known";
}

TEST_F(FieldNamesTest, RebuildingTheCurrentLists)
{
    EXPECT_EQ(TFieldNames::mappedTables(),
              (QStringList{u"BORROWERS"_s, u"BORROWERS_NEW"_s, u"BORROWERS_OLD"_s, u"FINES"_s, u"LIBRARY"_s,
                           u"LIBRARY_NEW"_s, u"LIBRARY_LOST"_s, u"LIB_COPIES"_s, u"LOAN"_s, u"OLD_LOANS"_s,
                           u"RESERVE"_s}));
    // clearCurrentLists empties only the library lists. currentList hands out a writable pointer
    // to one of them, or null for a table outside the eleven.
    names.clearCurrentLists();
    EXPECT_TRUE(names.LibCopiesFieldList.isEmpty());
    EXPECT_FALSE(names.LibCopiesFldLst.isEmpty());
    EXPECT_EQ(names.currentList(u"KITS"_s), nullptr);
    ASSERT_EQ(names.currentList(u"RESERVE"_s), &names.ResFieldList);
    names.currentList(u"RESERVE"_s)->append(u"RID"_s);
    EXPECT_EQ(names.GetFldName(u"RESERVE"_s, u"RES_ID"_s), u"RID"_s);
}

} // namespace
