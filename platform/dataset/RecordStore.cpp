/*
 * Holds every record as bytes packed by RowFormat, indexed by record number. A record removed for
 * good keeps its slot with a flag set, so numbers never shift. m_pending keeps a log entry only
 * for a record that differs from its baseline, stamped on creation with a rising order. insert,
 * modify and remove maintain the log; delta lists it in that order, and accept or revert settle it
 * record by record. The Local variants change values or the baseline without leaving anything to
 * send.
 */
#include "platform/dataset/RecordStore.h"

#include <algorithm>

namespace dataset {

namespace {

// An empty QBitArray, as a deletion has, gives an empty list.
QList<bool> toList(const QBitArray& bits) {
    QList<bool> list(bits.size());
    for (qsizetype i = 0; i < bits.size(); ++i)
        list[i] = bits.testBit(i);
    return list;
}

} // namespace

// Each caller row is replaced by an empty Row right after packing, so the list comes back holding
// empty rows.
void RecordStore::load(const RowFormat& format, QList<Row>& rows) {
    clear();
    m_format = format;
    m_values.reserve(size_t(rows.size()));
    for (Row& row : rows) {
        m_values.push_back(m_format.pack(row));
        row = Row();
    }
    m_removed.assign(m_values.size(), false);
}

// m_nextOrder is not reset; only the relative order of entries matters.
void RecordStore::clear() {
    m_format = RowFormat();
    m_values = {};
    m_removed = {};
    m_pending.clear();
}

// A record with no log entry counts as Unchanged, including one removed by drop.
RecordStore::Status RecordStore::status(int record) const {
    const auto it = m_pending.constFind(record);
    return it == m_pending.cend() ? Status::Unchanged : it->status;
}

// The new number is the old size: after loading 5 rows the first insert is record 5.
int RecordStore::append(QByteArray packed) {
    m_values.push_back(std::move(packed));
    m_removed.push_back(false);
    return size() - 1;
}

QBitArray RecordStore::changedFields(const QByteArray& original, const QByteArray& current) const {
    QBitArray changed(m_format.fieldCount());
    for (int i = 0; i < m_format.fieldCount(); ++i)
        changed.setBit(i, m_format.compare(original, current, i) != 0);
    return changed;
}

int RecordStore::insert(const Row& values, const QBitArray& assigned) {
    const int record = append(m_format.pack(values));
    m_pending.insert(record, Pending{Status::Inserted, QByteArray(), assigned, m_nextOrder++});
    return record;
}

int RecordStore::insertLocal(const Row& values) {
    return append(m_format.pack(values));
}

// An inserted record stays Inserted, gathers the new assigned bits and takes the new values. For
// any other record the changed fields are measured against the fetched original, taken before the
// overwrite, so setting a field back to its fetched value removes the entry.
void RecordStore::modify(int record, const Row& values, const QBitArray& assigned) {
    QByteArray current = m_format.pack(values);
    auto it = m_pending.find(record);
    if (it != m_pending.end() && it->status == Status::Inserted) {
        it->assigned |= assigned;
        m_values[size_t(record)] = std::move(current);
        return;
    }
    const QByteArray original = it != m_pending.end() ? it->original : m_values[size_t(record)];
    const QBitArray changed = changedFields(original, current);
    m_values[size_t(record)] = std::move(current);
    if (changed.count(true) == 0)
        m_pending.remove(record);
    else if (it != m_pending.end())
        it->assigned = changed;
    else
        m_pending.insert(record, Pending{Status::Modified, original, changed, m_nextOrder++});
}

// With a Modified entry, the assigned fields' new values join the original, so they stop counting
// as changes. If the user changed field 2 and a local write sets field 3, only field 2 stays
// changed; the entry vanishes once nothing differs.
void RecordStore::modifyLocal(int record, const Row& values, const QBitArray& assigned) {
    m_values[size_t(record)] = m_format.pack(values);
    auto it = m_pending.find(record);
    if (it == m_pending.end() || it->status != Status::Modified)
        return;
    Row original = m_format.unpack(it->original);
    for (int i = 0; i < m_format.fieldCount(); ++i)
        if (assigned.testBit(i))
            original[i] = values[i];
    it->original = m_format.pack(original);
    it->assigned = changedFields(it->original, m_values[size_t(record)]);
    if (it->assigned.count(true) == 0)
        m_pending.erase(it);
}

// An unchanged record is logged as Deleted with its current bytes as original; an insert never
// sent just disappears; a modified record becomes Deleted but keeps its fetched original, not the
// edited values.
void RecordStore::remove(int record) {
    auto it = m_pending.find(record);
    if (it == m_pending.end()) {
        m_pending.insert(record,
                         Pending{Status::Deleted, m_values[size_t(record)], QBitArray(), m_nextOrder++});
    } else if (it->status == Status::Inserted) {
        drop(record);
    } else {
        it->status = Status::Deleted;
        it->assigned = QBitArray();
    }
}

// The slot stays so later record numbers keep their meaning; only its bytes are freed.
void RecordStore::drop(int record) {
    m_pending.remove(record);
    m_removed[size_t(record)] = true;
    m_values[size_t(record)] = QByteArray();
}

// Entries are sorted by the order stamped at creation, and *records receives the record numbers in
// that same sequence, so entry i of the delta belongs to (*records)[i].
Delta RecordStore::delta(const QList<FieldDef>& fields, QList<int>* records) const {
    QList<int> order = m_pending.keys();
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_pending.constFind(a)->order < m_pending.constFind(b)->order; });
    Delta delta;
    delta.fields = fields;
    for (int record : std::as_const(order)) {
        const Pending& p = *m_pending.constFind(record);
        Change change;
        switch (p.status) {
        case Status::Inserted:
            change.kind = Change::Insert;
            break;
        case Status::Deleted:
            change.kind = Change::Delete;
            break;
        default:
            change.kind = Change::Modify;
            break;
        }
        if (p.status != Status::Inserted)
            change.original = m_format.unpack(p.original);
        if (p.status != Status::Deleted)
            change.current = m_format.unpack(m_values[size_t(record)]);
        change.assigned = toList(p.assigned);
        delta.changes.append(std::move(change));
    }
    *records = std::move(order);
    return delta;
}

// An accepted deletion removes the record for good; for any other kind the entry goes and the
// current values become the baseline.
void RecordStore::accept(int record) {
    const auto it = m_pending.constFind(record);
    if (it == m_pending.cend())
        return;
    if (it->status == Status::Deleted)
        drop(record);
    else
        m_pending.remove(record);
}

// A reverted insert is removed for good, while a modified or deleted record gets its fetched bytes
// back and is live again.
void RecordStore::revert(int record) {
    const auto it = m_pending.constFind(record);
    if (it == m_pending.cend())
        return;
    if (it->status == Status::Inserted) {
        drop(record);
    } else {
        m_values[size_t(record)] = it->original;
        m_pending.remove(record);
    }
}

// The keys are copied first because accept and revert remove entries from m_pending during the
// loop.
void RecordStore::acceptAll() {
    for (int record : m_pending.keys())
        accept(record);
}

void RecordStore::revertAll() {
    for (int record : m_pending.keys())
        revert(record);
}

} // namespace dataset
