/*
 * Keeps a provider's rows in memory and shows them as a cursor-driven dataset. fetch asks the
 * Provider for a data packet, and load turns its field definitions into TField objects and its
 * rows into the record store. m_view lists the live store records that pass the filter, sorted by
 * the index columns, and the cursor is a position in m_view. Edits collect in m_buffer and
 * m_assigned until Post writes them to the store's change log, which ApplyUpdates sends to the
 * provider and then accepts or reverts. Most signals are skipped while quiet() is true.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Provider.h"

#include <QScopeGuard>
#include <algorithm>

namespace dataset {

using namespace Qt::StringLiterals;

namespace {

// Marks the placeholder row that beginInsert puts into m_view; finishPost replaces it with the
// record number the store assigns.
constexpr int NewRecord = -1;

// Empty and blank parts are dropped and the rest trimmed, so "Name; ;Id;" gives ["Name", "Id"].
QStringList splitFieldNames(const QString& fieldNames) {
    QStringList names;
    for (const QString& name : fieldNames.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    return names;
}

// A Locate value in the form of the field's stored values; false when the value
// cannot be one (so no row can match).
bool locateKey(FieldType type, const QVariant& value, QVariant* key) {
    // A null key stays null; for text fields any value compares by its text, so 42 becomes "42".
    if (isNullValue(value) || isTextType(type)) {
        *key = isNullValue(value) ? QVariant() : QVariant(value.toString());
        return true;
    }
    // Text given for a non-text field is parsed the way stored values are. A parse failure means
    // no row can match, so Locate returns false instead of throwing.
    if (value.typeId() == QMetaType::QString) {
        try {
            *key = parseValue(type, value.toString());
        } catch (const DataSetError&) {
            return false;
        }
        return true;
    }
    switch (type) {
    case FieldType::Date:
        *key = value.toDate();
        break;
    case FieldType::Time:
        *key = value.toTime();
        break;
    case FieldType::DateTime:
        *key = value.toDateTime();
        break;
    case FieldType::Boolean:
        *key = value.toBool();
        break;
    case FieldType::Blob:
        *key = value.toByteArray();
        break;
    default: // numbers compare by value whatever their C++ type
        *key = value;
        break;
    }
    // A conversion that yields a null value can match no row.
    return !isNullValue(*key);
}

bool textMatches(QStringView text, const QString& key, LocateOptions options) {
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With PartialKey the key only has to be a prefix, so "Sm" matches "Smith".
    return options.testFlag(LocateOption::PartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
}

} // namespace

TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::setProvider(Provider* provider, const QString& providerName) {
    m_provider = provider;
    m_providerName = providerName;
}

// ---- opening and closing

void TClientDataSet::requireActive() const {
    if (!Active())
        throw DataSetError(u"Cannot perform this operation on a closed dataset"_s);
}

DataPacket TClientDataSet::fetch() {
    if (!m_provider)
        throw DataSetError(u"Missing data provider or data packet"_s);
    DataPacket packet;
    QString error;
    if (!m_provider->openProvider(m_providerName, m_commandText, &packet, &error))
        throw DataSetError(error);
    return packet;
}

void TClientDataSet::load(DataPacket& packet, bool keepFields) {
    // When keepFields is true the existing TField objects are kept, so TField pointers handed out
    // before a Refresh still point at the same objects.
    m_defs = std::move(packet.fields);
    if (!keepFields) {
        m_fields.clear();
        m_fieldIndex.clear();
        for (int i = 0; i < m_defs.size(); ++i) {
            m_fields.push_back(std::make_unique<TField>(this, i, m_defs[i]));
            // Names are stored case-folded, which makes FindField and FieldByName
            // case-insensitive.
            m_fieldIndex.insert(m_defs[i].name.toCaseFolded(), i);
        }
    }
    m_store.load(RowFormat(m_defs), packet.rows);
    // An index on columns the new rows lack no longer applies.
    try {
        // resolveFields throws when a stored index name is not among the new fields, and then the
        // whole index is dropped.
        m_indexColumns = resolveFields(m_indexNames.join(u';'));
    } catch (const DataSetError&) {
        m_indexNames.clear();
        m_indexColumns.clear();
        m_indexDescending = false;
    }
}

void TClientDataSet::Open() {
    if (Active())
        return;
    DataPacket packet = fetch();
    load(packet, false);
    m_state = DataSetState::Browse;
    rebuildView(-1);
    // An empty result leaves the cursor at -1 with both bof and eof set.
    m_cursor = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    if (!quiet())
        Q_EMIT dataReset();
    scrolled();
}

void TClientDataSet::Close() {
    if (!Active())
        return;
    clearEdit();
    m_state = DataSetState::Inactive;
    m_store.clear();
    m_view.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_defs.clear();
    m_indexColumns.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    if (!quiet())
        Q_EMIT dataReset();
}

void TClientDataSet::Refresh() {
    requireActive();
    checkBrowseMode();
    // A reload would drop unapplied changes, so Refresh refuses while the change log is not empty.
    if (ChangeCount() > 0)
        throw DataSetError(u"Must apply updates before refreshing data"_s);

    // The key-field values of the current row are kept so the same row can be found again after
    // the reload.
    QList<int> keyColumns;
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].isKey)
            keyColumns.append(i);
    QVariantList key;
    for (int column : std::as_const(keyColumns))
        key.append(fieldValue(column));
    const int oldRow = m_cursor;

    DataPacket packet = fetch();
    // Field objects are rebuilt only when the definitions differ from the current ones.
    load(packet, packet.fields == m_defs);
    rebuildView(-1);

    // The fallback is the old position clamped to the new view. For example, old row 10 with 4 new
    // rows gives 3, and an empty view gives -1.
    int row = qMin(qMax(oldRow, 0), int(m_view.size()) - 1);
    if (!keyColumns.isEmpty() && oldRow >= 0) {
        const auto sameKey = [&](int record) {
            for (int i = 0; i < keyColumns.size(); ++i)
                if (m_store.format().value(m_store.values(record), keyColumns[i]) != key[i])
                    return false;
            return true;
        };
        const auto found = std::find_if(m_view.cbegin(), m_view.cend(), sameKey);
        if (found != m_view.cend())
            row = int(found - m_view.cbegin());
    }
    m_cursor = row;
    m_bof = m_eof = m_view.isEmpty();
    if (!quiet())
        Q_EMIT dataReset();
    scrolled();
}

void TClientDataSet::RefreshRecord() {
    Refresh();
}

// ---- navigation

void TClientDataSet::scrolled() {
    if (quiet())
        return;
    Q_EMIT currentChanged(m_cursor);
    if (m_afterScroll) {
        // The handler is copied before the call because it may replace or clear m_afterScroll
        // while running.
        const AfterScrollHandler handler = m_afterScroll; // the handler may detach itself
        handler(*this);
    }
}

void TClientDataSet::placeCursor(int row) {
    m_cursor = row;
    m_bof = m_eof = false;
    scrolled();
}

void TClientDataSet::First() {
    requireActive();
    checkBrowseMode();
    m_cursor = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    scrolled();
}

void TClientDataSet::Last() {
    requireActive();
    checkBrowseMode();
    m_cursor = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.isEmpty();
    scrolled();
}

void TClientDataSet::Next() {
    MoveBy(1);
}

void TClientDataSet::Prior() {
    MoveBy(-1);
}

int TClientDataSet::MoveBy(int distance) {
    requireActive();
    checkBrowseMode();
    // Nothing moves, and no scroll is reported, on an empty view, a zero distance, or a move
    // towards an end already flagged.
    if (m_view.isEmpty() || distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    // The target is computed in 64 bits so a large distance cannot overflow. From row 2 of 5,
    // MoveBy(10) targets 12, lands on row 4, sets eof and returns 2; a further MoveBy(1) then
    // returns 0.
    const qint64 target = qint64(m_cursor) + distance;
    const int last = int(m_view.size()) - 1;
    const int row = int(qBound(qint64(0), target, qint64(last)));
    m_eof = target > last;
    m_bof = target < 0;
    const int moved = row - m_cursor;
    m_cursor = row;
    if (moved != 0)
        scrolled();
    return moved;
}

void TClientDataSet::setRecNo(int recNo) {
    requireActive();
    checkBrowseMode();
    if (m_view.isEmpty())
        return;
    // recNo is 1-based and clamped: 0 goes to the first row, and 99 in a 5-row view goes to the
    // fifth.
    const int row = qBound(1, recNo, int(m_view.size())) - 1;
    if (row != m_cursor)
        placeCursor(row);
}

// ---- fields

TField* TClientDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DataSetError(u"List index out of bounds (%1)"_s.arg(index));
    return m_fields[size_t(index)].get();
}

TField* TClientDataSet::FindField(const QString& name) const {
    const auto it = m_fieldIndex.constFind(name.trimmed().toCaseFolded());
    return it == m_fieldIndex.cend() ? nullptr : m_fields[size_t(*it)].get();
}

TField* TClientDataSet::FieldByName(const QString& name) const {
    TField* field = FindField(name);
    if (!field)
        throw DataSetError(u"Field '"_s + name + u"' not found"_s);
    return field;
}

QStringList TClientDataSet::FieldNames() const {
    QStringList names;
    for (const FieldDef& def : m_defs)
        names.append(def.name);
    return names;
}

QList<int> TClientDataSet::resolveFields(const QString& fieldNames) const {
    QList<int> columns;
    for (const QString& name : splitFieldNames(fieldNames))
        columns.append(FieldByName(name)->Index());
    return columns;
}

int TClientDataSet::currentRecord() const {
    // -1 when there is no cursor, as on an empty view.
    return m_cursor >= 0 ? m_view[m_cursor] : -1;
}

QVariant TClientDataSet::valueAt(int row, int field) const {
    if (row < 0 || row >= m_view.size() || field < 0 || field >= FieldCount())
        return QVariant();
    // The row under edit shows the buffered values instead of the stored ones.
    if (row == m_cursor && editing())
        return m_buffer[field];
    return m_store.format().value(m_store.values(m_view[row]), field);
}

QString TClientDataSet::textAt(int row, int field) const {
    return field >= 0 && field < FieldCount() ? formatValue(m_defs[field].type, valueAt(row, field))
                                              : QString();
}

QVariant TClientDataSet::fieldValue(int field) const {
    // While the filter handler runs, field values come from the record under test instead of the
    // cursor row.
    if (m_filterRecord >= 0)
        return m_store.format().value(m_store.values(m_filterRecord), field);
    return valueAt(m_cursor, field);
}

void TClientDataSet::setFieldValue(const TField& field, const QVariant& value) {
    if (!editing())
        throw DataSetError(u"Dataset not in edit or insert mode"_s);
    if (field.ReadOnly())
        throw DataSetError(u"Field '"_s + field.FieldName() + u"' cannot be modified"_s);
    m_buffer[field.Index()] = value;
    // m_assigned records which fields were set, and finishPost passes it to the store with the
    // buffer.
    m_assigned.setBit(field.Index());
    m_modified = true;
    if (!quiet())
        Q_EMIT rowChanged(m_cursor);
}

void TClientDataSet::fieldsChanged() {
    if (!quiet())
        Q_EMIT dataReset();
}

// ---- editing

void TClientDataSet::clearEdit() {
    m_buffer.clear();
    m_assigned.clear();
    m_modified = false;
}

// Leaving edit mode implicitly posts a modified buffer and cancels an untouched one. An untouched
// insert therefore loses its placeholder row.
void TClientDataSet::checkBrowseMode() {
    if (!editing())
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TClientDataSet::Edit() {
    requireActive();
    if (editing())
        return;
    // Edit on an empty view starts an append instead.
    if (m_view.isEmpty()) {
        Append();
        return;
    }
    m_buffer = m_store.format().unpack(m_store.values(currentRecord()));
    m_assigned = QBitArray(FieldCount());
    m_modified = false;
    m_state = DataSetState::Edit;
}

void TClientDataSet::beginInsert(bool atEnd) {
    requireActive();
    checkBrowseMode();
    // Insert puts the new row before the current one; Append, or a view with no cursor, puts it at
    // the end.
    const int row = atEnd || m_cursor < 0 ? int(m_view.size()) : m_cursor;
    if (!quiet())
        Q_EMIT rowAboutToBeInserted(row);
    m_view.insert(row, NewRecord);
    m_buffer = Row(FieldCount());
    m_assigned = QBitArray(FieldCount());
    m_modified = false;
    m_state = DataSetState::Insert;
    if (!quiet())
        Q_EMIT rowInserted(row);
    placeCursor(row);
}

void TClientDataSet::Append() {
    beginInsert(true);
}

void TClientDataSet::Insert() {
    beginInsert(false);
}

void TClientDataSet::Post() {
    finishPost(true);
}

void TClientDataSet::PostLocal() {
    finishPost(false);
}

void TClientDataSet::finishPost(bool logged) {
    if (!editing())
        throw DataSetError(u"Dataset not in edit or insert mode"_s);
    int record = currentRecord();
    // Logged posts go to the store's change log. The unlogged variants use insertLocal and
    // modifyLocal instead.
    if (m_state == DataSetState::Insert)
        record = logged ? m_store.insert(m_buffer, m_assigned) : m_store.insertLocal(m_buffer);
    else if (logged)
        m_store.modify(record, m_buffer, m_assigned);
    else
        m_store.modifyLocal(record, m_buffer, m_assigned);
    clearEdit();
    m_state = DataSetState::Browse;

    // The posted row takes its place in the index, or leaves a filter it no longer passes.
    const int row = m_cursor;
    m_view[row] = record;
    // A posted row that the filter now rejects leaves the view at once, and the cursor moves to
    // the row that took its place.
    if (!passesFilter(record)) {
        removeRow(row);
        m_bof = m_eof = m_view.isEmpty();
        scrolled();
        return;
    }
    if (!m_indexColumns.isEmpty()) {
        m_view.removeAt(row);
        // m_view is kept sorted, and upper_bound puts the record after rows with equal keys. With
        // an index on Name over [Adams, Brown, Clark], changing Adams to Brown gives [Brown,
        // Brown, Clark] with the cursor on row 1. Because the position changed, a full reset is
        // signalled.
        const auto at = std::upper_bound(m_view.begin(), m_view.end(), record,
                                         [this](int a, int b) { return compareInIndex(a, b) < 0; });
        m_cursor = int(at - m_view.begin());
        m_view.insert(at, record);
        if (m_cursor != row) {
            if (!quiet())
                Q_EMIT dataReset();
            scrolled();
            return;
        }
    }
    if (!quiet())
        Q_EMIT rowChanged(row);
}

void TClientDataSet::Cancel() {
    // Cancelling an edit only drops the buffer. Cancelling an insert also removes the placeholder
    // row; in browse mode nothing happens.
    if (m_state == DataSetState::Edit) {
        clearEdit();
        m_state = DataSetState::Browse;
        if (!quiet())
            Q_EMIT rowChanged(m_cursor);
    } else if (m_state == DataSetState::Insert) {
        clearEdit();
        m_state = DataSetState::Browse;
        removeRow(m_cursor);
        m_bof = m_eof = m_view.isEmpty();
        scrolled();
    }
}

void TClientDataSet::Delete() {
    removeCurrent(true);
}

void TClientDataSet::RemoveCurrentLocal() {
    removeCurrent(false);
}

void TClientDataSet::removeCurrent(bool logged) {
    requireActive();
    // Deleting during an insert just cancels the insert, and nothing reaches the store.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the row is deleted.
    clearEdit();
    m_state = DataSetState::Browse;
    if (m_view.isEmpty())
        throw DataSetError(u"Cannot perform this operation on an empty dataset"_s);
    const int row = m_cursor;
    if (logged)
        m_store.remove(m_view[row]);
    else
        m_store.drop(m_view[row]);
    removeRow(row);
    // eof is set when the deleted row was the last. Deleting row 4 of 5 leaves the cursor on the
    // new last row, 3, with eof true.
    m_eof = row >= m_view.size();
    m_bof = m_view.isEmpty();
    scrolled();
}

// Takes a row out of the view; the cursor stays at its place, or on the new last row.
void TClientDataSet::removeRow(int row) {
    if (!quiet())
        Q_EMIT rowAboutToBeRemoved(row);
    m_view.removeAt(row);
    // The cursor keeps its index, which now holds the next row. It moves to the new last row when
    // the last was removed, or to -1 when the view empties.
    m_cursor = qMin(row, int(m_view.size()) - 1);
    if (!quiet())
        Q_EMIT rowRemoved(row);
}

void TClientDataSet::MergeChangeLog() {
    requireActive();
    checkBrowseMode();
    m_store.acceptAll();
}

void TClientDataSet::CancelUpdates() {
    requireActive();
    Cancel();
    m_store.revertAll();
    // The view is rebuilt because reverted changes can bring back deleted rows or drop inserted
    // ones; the cursor stays on the same record if it survives.
    rebuildView(currentRecord());
    if (!quiet())
        Q_EMIT dataReset();
    scrolled();
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
    requireActive();
    checkBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    if (!m_provider)
        throw DataSetError(u"Missing data provider or data packet"_s);

    QList<int> records;
    const Delta delta = m_store.delta(m_defs, &records);
    ApplyResult result;
    QString error;
    if (!m_provider->applyUpdates(m_providerName, delta, maxErrors, &result, &error))
        throw DataSetError(error);

    QList<bool> refused(records.size(), false);
    for (const ApplyError& e : std::as_const(result.errors))
        if (e.changeIndex >= 0 && e.changeIndex < records.size())
            refused[e.changeIndex] = true;
    // Beyond the tolerated number of refusals the provider wrote nothing.
    const bool written = maxErrors < 0 || result.errorCount <= maxErrors;
    if (written)
        for (int i = 0; i < records.size(); ++i)
            if (!refused[i])
                m_store.accept(records[i]);

    bool reverted = false;
    // A copy is used so the handler may change m_onReconcile while the loop runs.
    const ReconcileHandler reconcile = m_onReconcile;
    for (const ApplyError& e : std::as_const(result.errors)) {
        if (e.changeIndex < 0 || e.changeIndex >= records.size())
            continue;
        // Only a Cancel answer reverts the refused change; any other answer, or no handler, leaves
        // it in the change log.
        if (reconcile && reconcile(e.message, delta.changes[e.changeIndex]) == ReconcileAction::Cancel) {
            m_store.revert(records[e.changeIndex]);
            reverted = true;
        }
    }
    if (reverted) {
        rebuildView(currentRecord());
        if (!quiet())
            Q_EMIT dataReset();
        scrolled();
    }
    // The result is the larger of the reported count and the number of listed errors.
    return qMax(result.errorCount, int(result.errors.size()));
}

// ---- order and filter

bool TClientDataSet::passesFilter(int record) {
    if (!m_filtered || !m_filter)
        return true;
    m_filterRecord = record;
    // The guard resets m_filterRecord even when the filter handler throws.
    const auto restore = qScopeGuard([this] { m_filterRecord = -1; });
    return m_filter(*this);
}

int TClientDataSet::compareInIndex(int a, int b) const {
    const QByteArray& x = m_store.values(a);
    const QByteArray& y = m_store.values(b);
    for (int column : m_indexColumns) {
        const int c = m_store.format().compare(x, y, column);
        if (c != 0)
            return m_indexDescending ? -c : c;
    }
    return 0;
}

void TClientDataSet::rebuildView(int keepRecord) {
    m_view.clear();
    m_view.reserve(m_store.size());
    // Deleted records are skipped. stable_sort keeps store order among rows with equal index keys.
    for (int record = 0; record < m_store.size(); ++record)
        if (m_store.isLive(record) && passesFilter(record))
            m_view.append(record);
    if (!m_indexColumns.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](int a, int b) { return compareInIndex(a, b) < 0; });
    const qsizetype kept = keepRecord >= 0 ? m_view.indexOf(keepRecord) : -1;
    // Without the kept record, the cursor keeps its old position clamped to the new size.
    m_cursor = kept >= 0 ? int(kept) : qMin(qMax(m_cursor, 0), int(m_view.size()) - 1);
    if (m_view.isEmpty())
        m_bof = m_eof = true;
}

void TClientDataSet::reorder() {
    if (!Active())
        return;
    checkBrowseMode();
    rebuildView(currentRecord());
    if (quiet())
        return;
    Q_EMIT dataReset();
    Q_EMIT currentChanged(m_cursor);
}

void TClientDataSet::setIndexFieldNames(const QString& fieldNames) {
    // While closed, only the names are stored; load resolves them into columns when the dataset
    // opens.
    if (Active())
        m_indexColumns = resolveFields(fieldNames);
    m_indexNames = splitFieldNames(fieldNames);
    reorder();
}

void TClientDataSet::setIndexDescending(bool descending) {
    m_indexDescending = descending;
    reorder();
}

void TClientDataSet::clearIndex() {
    m_indexNames.clear();
    m_indexColumns.clear();
    m_indexDescending = false;
    reorder();
}

void TClientDataSet::setOnFilterRecord(FilterHandler handler) {
    m_filter = std::move(handler);
    // A new handler re-filters the view only when filtering is switched on.
    if (m_filtered)
        reorder();
}

void TClientDataSet::setFiltered(bool filtered) {
    m_filtered = filtered;
    reorder();
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
    requireActive();
    const QList<int> columns = resolveFields(keyFields);
    // A list value supplies one value per key field, and anything else is a single value.
    // "Name;City" with one value throws.
    const QVariantList values =
        keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    if (columns.isEmpty() || values.size() != columns.size())
        throw DataSetError(u"Locate needs one value for each of the fields '"_s + keyFields + u"'"_s);
    // Validation comes first, so a bad call throws before any pending edit is posted or cancelled.
    checkBrowseMode();

    QVariantList keys(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        if (!locateKey(m_defs[columns[i]].type, values[i], &keys[i]))
            return false;

    const RowFormat& format = m_store.format();
    const auto matches = [&](int record) {
        const QByteArray& packed = m_store.values(record);
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            // A null field matches only a null key, and a null key matches only a null field.
            if (format.isNull(packed, column) || isNullValue(keys[i])) {
                if (format.isNull(packed, column) != isNullValue(keys[i]))
                    return false;
            } else if (isTextType(format.type(column))) {
                if (!textMatches(format.text(packed, column), keys[i].toString(), options))
                    return false;
            } else if (format.value(packed, column) != keys[i]) {
                return false;
            }
        }
        return true;
    };
    // The search runs over the view in its current order, so the first matching row wins.
    const auto found = std::find_if(m_view.cbegin(), m_view.cend(), matches);
    if (found == m_view.cend())
        return false;
    placeCursor(int(found - m_view.cbegin()));
    return true;
}

// ---- controls

void TClientDataSet::EnableControls() {
    // A call with no disable pending is ignored. The reset and cursor signals are sent only when
    // the last nested disable ends, and they are sent whatever quiet() returns.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    Q_EMIT dataReset();
    Q_EMIT currentChanged(m_cursor);
}

} // namespace dataset
