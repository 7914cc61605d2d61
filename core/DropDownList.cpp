/*
 * Keeps an optional value list with a mode for each column of one table, and mirrors them to files
 * in DataDir. The constructor runs a query on the table only to read its field list, marks string
 * and wide-string columns as allowed, then rebuilds the lists from the master file. Methods that
 * add or remove a list or change its mode rewrite the master file through SaveMasterFile. Methods
 * that change items rewrite that list's value file through SaveList. Both go through
 * writeAndUpload, which writes the local file first and then uploads it. All state sits in
 * m_columns, indexed by column position.
 */
#include "core/DropDownList.h"

#include "core/DataModule.h"
#include "platform/ini/TextFile.h"

TDropDownListClass::TDropDownListClass(const QString& aDbName, const QString& aDataDir)
    : DbName(aDbName), DataDir(aDataDir)
{
    DM->ExecQueryTmp(QStringLiteral("SELECT * FROM ") + DbName + QStringLiteral(" ROWS 0"));
    for (int i = 0; i < DM->TmpClientDataSet.FieldCount(); ++i) {
        const TField* field = DM->TmpClientDataSet.Fields(i);
        const auto type = field->DataType();
        // A column starts with no list; allowed is true only for String and WideString fields.
        m_columns.push_back({field->FieldName(),
                             type == dataset::FieldType::String || type == dataset::FieldType::WideString,
                             nullptr});
    }
    // This must run after m_columns is filled, because valid() checks indexes against its size: a
    // master-file line naming a column the table does not have is skipped.
    LoadMasterFile();
}

TDropDownListClass::~TDropDownListClass() = default;

QString TDropDownListClass::masterFileName() const
{
    return DbName + QStringLiteral(".lst");
}

QString TDropDownListClass::listFileName(int ndx) const
{
    return DbName + QLatin1Char('_') + QString::number(ndx) + QStringLiteral(".txt");
}

TTagStringList* TDropDownListClass::list(int ndx) const
{
    // Null both for an out-of-range index and for a column without a list, so the public methods
    // that go through here do nothing in either case.
    return valid(ndx) ? m_columns[size_t(ndx)].list.get() : nullptr;
}

void TDropDownListClass::writeAndUpload(const QString& fileName, const QStringList& lines)
{
    // An empty list writes an empty text instead of joining lines; otherwise lines are joined with
    // CR LF. When the local write fails, nothing is uploaded.
    if (!writeTextFile(DataDir + fileName, lines.isEmpty() ? QString() : joinCrLf(lines)))
        return;
    try {
        DM->ExecUploadDataFile(fileName);
    } catch (const std::exception&) {
        // The local file is written; the server gets it with the next change.
    }
}

void TDropDownListClass::CreateList(int ndx, int mode)
{
    if (!valid(ndx))
        return;
    Column& column = m_columns[size_t(ndx)];
    // A non-text column can still hold a list loaded from the master file; for such a column this
    // call only sets the mode.
    if (!column.allowed && !column.list)
        return;
    // An existing list keeps its items. Only the master file is written here, not the value file.
    if (!column.list)
        column.list = std::make_unique<TTagStringList>();
    column.list->Mode = mode;
    SaveMasterFile();
}

void TDropDownListClass::RemoveList(int ndx)
{
    if (!list(ndx))
        return;
    // Only the master file is rewritten; the list's value file is not touched.
    m_columns[size_t(ndx)].list.reset();
    SaveMasterFile();
}

void TDropDownListClass::SetListMode(int ndx, int mode)
{
    TTagStringList* l = list(ndx);
    // When the mode is unchanged, nothing is written.
    if (!l || l->Mode == mode)
        return;
    l->Mode = mode;
    SaveMasterFile();
}

void TDropDownListClass::ClearList(int ndx)
{
    if (TTagStringList* l = list(ndx)) {
        l->clear();
        SaveList(ndx);
    }
}

void TDropDownListClass::ClearAll()
{
    // Drops the in-memory lists only and writes no file; LoadMasterFile relies on this to start
    // from an empty state.
    for (Column& column : m_columns)
        column.list.reset();
}

void TDropDownListClass::AssignListItems(int ndx, const QStringList& items)
{
    if (TTagStringList* l = list(ndx)) {
        // Assigning through the QStringList base replaces the items and keeps Mode.
        static_cast<QStringList&>(*l) = items;
        SaveList(ndx);
    }
}

void TDropDownListClass::GetListItems(int ndx, QStringList& items) const
{
    if (const TTagStringList* l = list(ndx))
        items = *l;
}

void TDropDownListClass::AddListItem(int ndx, const QString& item)
{
    TTagStringList* l = list(ndx);
    // Only Mode 2 (Auto-Add) accepts new items. A single space counts as blank, matching the
    // filter in SaveList.
    if (!l || item.isEmpty() || item == QStringLiteral(" ") || l->contains(item) || l->Mode < 2)
        return;
    l->append(item);
    SaveList(ndx);
}

void TDropDownListClass::SaveList(int ndx)
{
    TTagStringList* l = list(ndx);
    if (!l)
        return;
    // The blank entries are removed from the in-memory list itself, not only from the written
    // file.
    l->removeIf([](const QString& s) { return s.isEmpty() || s == QStringLiteral(" "); });
    writeAndUpload(listFileName(ndx), *l);
}

void TDropDownListClass::LoadList(int ndx)
{
    TTagStringList* l = list(ndx);
    if (!l)
        return;
    bool ok = false;
    const QString text = readTextFile(DataDir + listFileName(ndx), &ok);
    // When the value file cannot be read, the list keeps its current items; after LoadMasterFile
    // that means empty.
    if (ok)
        static_cast<QStringList&>(*l) = textLines(text);
}

void TDropDownListClass::LoadMasterFile()
{
    ClearAll();
    bool ok = false;
    const QString text = readTextFile(DataDir + masterFileName(), &ok);
    if (!ok)
        return;
    for (const QString& line : textLines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        bool isInt = false;
        // For example, "3=2" gives index 3 and "3" alone also gives index 3; "x=1" and "40=1" on a
        // 10-column table are skipped.
        const int ndx = (eq < 0 ? line : line.left(eq)).toInt(&isInt);
        if (!isInt || !valid(ndx))
            continue;
        bool modeOk = false;
        // A missing "=", a non-numeric mode or a mode above 2 gives 0 (Locked); for example, "5=7"
        // loads column 5 as Locked.
        int mode = eq < 0 ? 0 : line.mid(eq + 1).toInt(&modeOk);
        if (!modeOk || mode > 2)
            mode = 0;
        auto l = std::make_unique<TTagStringList>();
        l->Mode = mode;
        // A repeated index replaces the list built from an earlier line.
        m_columns[size_t(ndx)].list = std::move(l);
        LoadList(ndx);
    }
}

void TDropDownListClass::SaveMasterFile()
{
    QStringList lines;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].list)
            lines.append(QString::number(i) + QLatin1Char('=') + QString::number(m_columns[i].list->Mode));
    writeAndUpload(masterFileName(), lines);
}

bool TDropDownListClass::IsDropdown(int ndx) const
{
    return list(ndx) != nullptr;
}

int TDropDownListClass::DropdownMode(int ndx) const
{
    const TTagStringList* l = list(ndx);
    // A column without a list reports 0, the same value as Locked.
    return l ? l->Mode : 0;
}

void TDropDownListClass::GetFields(QStringList* lst) const
{
    if (!lst)
        return;
    // Appends to what lst already holds; every column is listed, text or not.
    for (const Column& column : m_columns)
        lst->append(column.name);
}

bool TDropDownListClass::CanBeDropdownList(int ndx) const
{
    // True for a text column, or for any column that already has a list.
    return valid(ndx) && (m_columns[size_t(ndx)].allowed || m_columns[size_t(ndx)].list);
}

int TDropDownListClass::GetItemIndex(int ndx, const QString& item) const
{
    const TTagStringList* l = list(ndx);
    // Exact, case-sensitive match; -1 when there is no list or no such item.
    return l ? int(l->indexOf(item)) : -1;
}
