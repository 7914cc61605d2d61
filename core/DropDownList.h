#pragma once
// The drop-down value lists of one table's text columns. A column is addressed by
// its position (ndx) in the table; the same number names its files in the data
// folder: the master file table + ".lst" (lines ndx=mode) and one value file
// table + "_" + ndx + ".txt" per list. Every change is written at once and sent
// to the server; no method reports an error.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A list of values with the mode the editors give it.
class TTagStringList : public QStringList {
public:
    int Mode = 0; // 0 Locked, 1 Editable, 2 Auto-Add
};

class TDropDownListClass {
public:
    // Reads the table's columns through the data module, then the master file.
    TDropDownListClass(const QString& aDbName, const QString& aDataDir);
    ~TDropDownListClass();

    QString DbName;
    QString DataDir;

    void CreateList(int ndx, int mode);
    void RemoveList(int ndx);
    void SetListMode(int ndx, int mode);
    void ClearList(int ndx);
    void ClearAll();
    void AssignListItems(int ndx, const QStringList& items);
    void GetListItems(int ndx, QStringList& items) const;
    // Adds the value in Auto-Add mode when it is new (case-sensitive) and not blank.
    void AddListItem(int ndx, const QString& item);
    void SaveList(int ndx);
    void LoadList(int ndx);
    void LoadMasterFile();
    void SaveMasterFile();
    bool IsDropdown(int ndx) const;
    int DropdownMode(int ndx) const;
    void GetFields(QStringList* lst) const;
    bool CanBeDropdownList(int ndx) const;
    int GetItemIndex(int ndx, const QString& item) const;

    // The file names, bare.
    QString masterFileName() const;
    QString listFileName(int ndx) const;

private:
    struct Column {
        QString name;
        bool allowed = false;                 // a text column
        std::unique_ptr<TTagStringList> list; // null: no list
    };
    TTagStringList* list(int ndx) const;
    bool valid(int ndx) const { return ndx >= 0 && ndx < int(m_columns.size()); }
    void writeAndUpload(const QString& fileName, const QStringList& lines);

    std::vector<Column> m_columns;
};
