/*
 * Maps each of eleven tables, found by name or by header code, to a slot number. Two parallel
 * arrays of member pointers are indexed by that slot, so slot i selects the current list and the
 * template list of the same table. loadLists parses a header-coded text into one of the two
 * arrays. Lookups find the slot by exact table name, then the field position by case-insensitive
 * comparison. GetFldName chains them: it takes the position in the template list and returns the
 * name at that position in the current list.
 */
#include "core/FieldNames.h"

#include "platform/error/AppError.h"
#include "platform/ini/TextFile.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using List = QStringList TFieldNames::*;

// Eleven tables, each with its current and template list; the twelfth pair of
// lists (maintenance and calibration) belongs to no table.
constexpr std::size_t kTableCount = 11;
// The twelfth slot has no table entry, so slotOf never returns 11; that list is reached only by
// the loops that clear all twelve.
constexpr std::size_t kListCount = 12;

struct Table {
    QString name;
    QString code;
};

const std::array<Table, kTableCount>& tables()
{
    // This is a function-local static, built on first use.
    static const std::array<Table, kTableCount> known = {{
        {u"BORROWERS"_s, u"B"_s},
        {u"BORROWERS_NEW"_s, u"BN"_s},
        {u"BORROWERS_OLD"_s, u"BO"_s},
        {u"FINES"_s, u"F"_s},
        {u"LIBRARY"_s, u"L"_s},
        {u"LIBRARY_NEW"_s, u"LN"_s},
        {u"LIBRARY_LOST"_s, u"LL"_s},
        {u"LIB_COPIES"_s, u"LC"_s},
        {u"LOAN"_s, u"LO"_s},
        {u"OLD_LOANS"_s, u"OL"_s},
        {u"RESERVE"_s, u"R"_s},
    }};
    return known;
}

// The order must match tables(): entry i of kCurrent and of kTemplate is a list of table i.
constexpr std::array<List, kListCount> kCurrent = {
    &TFieldNames::BorFieldList,      &TFieldNames::BorNewFieldList,    &TFieldNames::BorOldFieldList,
    &TFieldNames::FinesFieldList,    &TFieldNames::LibFieldList,       &TFieldNames::LibNewFieldList,
    &TFieldNames::LibLostFieldList,  &TFieldNames::LibCopiesFieldList, &TFieldNames::LoanFieldList,
    &TFieldNames::OldLoansFieldList, &TFieldNames::ResFieldList,       &TFieldNames::MainCaliFieldList};

constexpr std::array<List, kListCount> kTemplate = {
    &TFieldNames::BorFldLst,      &TFieldNames::BorNewFldLst,    &TFieldNames::BorOldFldLst,
    &TFieldNames::FinesFldLst,    &TFieldNames::LibFldLst,       &TFieldNames::LibNewFldLst,
    &TFieldNames::LibLostFldLst,  &TFieldNames::LibCopiesFldLst, &TFieldNames::LoanFldLst,
    &TFieldNames::OldLoansFldLst, &TFieldNames::ResFldLst,       &TFieldNames::MainCaliFldLst};

// The slot of a table name (exact case) or of a header code; -1 when unknown.
int slotOf(const QString& key, QString Table::*field)
{
    const auto& known = tables();
    for (int i = 0; i < int(known.size()); ++i) {
        // Compares the member chosen by the pointer. For example, key "LN" with &Table::code gives
        // 5 (LIBRARY_NEW).
        if (known[i].*field == key)
            return i;
    }
    return -1;
}

int indexIn(const QStringList& list, const QString& fieldName)
{
    for (int i = 0; i < int(list.size()); ++i) {
        // The first case-insensitive match wins when names repeat.
        if (list[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

const QStringList& TFieldNames::mappedTables()
{
    // Built once, in the order of tables().
    static const QStringList names = [] {
        QStringList all;
        for (const Table& table : tables())
            all.append(table.name);
        return all;
    }();
    return names;
}

void TFieldNames::loadLists(QStringList TFieldNames::*const* lists, const QString& s)
{
    // All twelve lists are emptied, including the maintenance list, which no header can refill.
    for (std::size_t i = 0; i < kListCount; ++i)
        (this->*lists[i]).clear();
    QStringList* selected = nullptr;
    for (const QString& line : textLines(s)) {
        const QString text = line.trimmed();
        if (text.startsWith(u'<')) {
            // Drops the first and last characters, so "<LN>" gives "LN", which is slot 5. An
            // unknown code deselects, so the lines that follow are dropped until the next known
            // header.
            const int slot = slotOf(text.mid(1, text.size() - 2), &Table::code);
            selected = slot < 0 ? nullptr : &(this->*lists[slot]);
        } else if (selected && !text.isEmpty()) {
            // Lines are trimmed; lines before the first header are ignored.
            selected->append(text);
        }
    }
}

void TFieldNames::LoadBlankDbFields(const QString& s)
{
    loadLists(kTemplate.data(), s);
}

void TFieldNames::LoadFields1(const QString& s)
{
    loadLists(kCurrent.data(), s);
}

void TFieldNames::clearCurrentLists()
{
    for (const List list : kCurrent)
        (this->*list).clear();
}

QStringList* TFieldNames::currentList(const QString& db)
{
    const int slot = slotOf(db, &Table::name);
    return slot < 0 ? nullptr : &(this->*kCurrent[slot]);
}

int TFieldNames::GetFieldNdx(const QString& db, const QString& fieldName) const
{
    const int slot = slotOf(db, &Table::name);
    return slot < 0 ? -1 : indexIn(this->*kCurrent[slot], fieldName);
}

int TFieldNames::GetFldNdx(const QString& db, const QString& fieldName) const
{
    const int slot = slotOf(db, &Table::name);
    return slot < 0 ? -1 : indexIn(this->*kTemplate[slot], fieldName);
}

QString TFieldNames::GetFldName(const QString& db, const QString& fieldName) const
{
    const int position = GetFldNdx(db, fieldName);
    if (position < 0)
        return QString();
    // slotOf is known to succeed here, because GetFldNdx returned a position only for a known
    // table.
    const QStringList& current = this->*kCurrent[slotOf(db, &Table::name)];
    // For example, if template LIBRARY has the name at position 3 but the current LIBRARY list
    // holds 2 names, the error reports column 4 and 2 columns.
    if (position >= current.size()) {
        throw AppError(
            u"Field %1 of table %2 is column %3 of the template, but the library's table has only %4 columns."_s
                .arg(fieldName, db)
                .arg(position + 1)
                .arg(current.size()));
    }
    return current[position];
}
