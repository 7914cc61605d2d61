#pragma once
// The column names of the open library and of the blank template database, one
// list per table in column order. Code names a column by its template name and
// asks GetFldName for its name in the open library: the n-th column of a library
// table is the n-th column of the template table.
//
// Table names are compared exactly (only the eleven tables below are known);
// field names without case, the first match winning.

#include <QString>
#include <QStringList>

class TFieldNames {
public:
    // The current lists: names in the open library.
    QStringList BorFieldList, BorNewFieldList, BorOldFieldList, FinesFieldList, LibFieldList, LibNewFieldList,
        LibLostFieldList, LibCopiesFieldList, LoanFieldList, OldLoansFieldList, ResFieldList,
        MainCaliFieldList;
    // The template lists: names in the blank template database.
    QStringList BorFldLst, BorNewFldLst, BorOldFldLst, FinesFldLst, LibFldLst, LibNewFldLst, LibLostFldLst,
        LibCopiesFldLst, LoanFldLst, OldLoansFldLst, ResFldLst, MainCaliFldLst;

    // The eleven tables in the order the lists are rebuilt from a library.
    static const QStringList& mappedTables();

    // Fill the template or the current lists from a field-name list text: a line
    // "<" + code + ">" selects the list of the table with that code (B, BN, BO, F,
    // L, LN, LL, LC, LO, OL, R), every other line is the next column name of the
    // selected list. Lines under an unknown code are ignored, and so are blank
    // lines. The maintenance lists stay empty.
    void LoadBlankDbFields(const QString& s);
    void LoadFields1(const QString& s);

    // Empties the twelve current lists (before refilling them from a library).
    void clearCurrentLists();
    // The current list of a table; null for a table that is not one of the eleven.
    QStringList* currentList(const QString& db);

    // Position of the name in the current / template list of the table; -1 when
    // the table or the name is unknown.
    int GetFieldNdx(const QString& db, const QString& fieldName) const;
    int GetFldNdx(const QString& db, const QString& fieldName) const;
    // The open library's name of the column with that template name; empty when
    // the table or the template name is unknown. Throws AppError when
    // the library table has fewer columns than the template position.
    QString GetFldName(const QString& db, const QString& fieldName) const;

private:
    void loadLists(QStringList TFieldNames::*const* lists, const QString& s);
};
