#pragma once
// The records of a client dataset and its change log. Records are numbered in the
// order they were loaded or made and keep their number while they live; the log
// remembers, per changed record, the values as fetched and which fields changed, so
// that a Delta can be built, accepted or undone record by record.

#include "platform/dataset/RowFormat.h"

#include <QBitArray>
#include <QHash>
#include <vector>

namespace dataset {

class RecordStore {
public:
    enum class Status : quint8 { Unchanged, Inserted, Modified, Deleted };

    // Replaces every record by `rows`, which are emptied one by one as they are packed.
    void load(const RowFormat& format, QList<Row>& rows);
    void clear();

    const RowFormat& format() const { return m_format; }
    int size() const { return int(m_values.size()); }
    // A live record is shown: neither deleted (pending) nor removed.
    bool isLive(int record) const { return !m_removed[size_t(record)] && status(record) != Status::Deleted; }
    const QByteArray& values(int record) const { return m_values[size_t(record)]; }
    Status status(int record) const;

    // Logged changes. `assigned` marks the fields the caller set.
    int insert(const Row& values, const QBitArray& assigned);
    void modify(int record, const Row& values, const QBitArray& assigned);
    void remove(int record);

    // Local changes, never sent: the values become the baseline of the assigned
    // fields; a removed record is gone with any change it had.
    int insertLocal(const Row& values);
    void modifyLocal(int record, const Row& values, const QBitArray& assigned);
    void drop(int record);

    int changeCount() const { return int(m_pending.size()); }
    // The pending changes in the order they were first made; *records receives the
    // record of each change.
    Delta delta(const QList<FieldDef>& fields, QList<int>* records) const;
    void accept(int record); // written by the provider: the change becomes the baseline
    void revert(int record); // the record takes its fetched values back
    void acceptAll();
    void revertAll();

private:
    struct Pending {
        Status status = Status::Modified;
        QByteArray original; // as fetched (Modified, Deleted)
        QBitArray assigned;  // set by the client (Inserted) or changed (Modified)
        quint64 order = 0;
    };

    int append(QByteArray packed);
    QBitArray changedFields(const QByteArray& original, const QByteArray& current) const;

    RowFormat m_format;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_removed;
    QHash<int, Pending> m_pending;
    quint64 m_nextOrder = 0;
};

} // namespace dataset
