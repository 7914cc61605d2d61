#pragma once
// An in-memory dataset filled by a provider: every window reads and writes its data
// through one. It fetches all rows of its statement when it opens, keeps a cursor on
// one row, edits rows into a change log and sends that log back through its provider.
//
// Errors: every operation that can fail raises DataSetError (an AppError), which
// passes to the caller: a closed dataset asked to move, a field that is not there
// ("Field 'X' not found"), a value a field refuses ("'abc' is not a valid integer
// value"), a provider that cannot open or apply. A dataset that fails to open stays
// closed; a Refresh that fails keeps the rows it had.
//
// Rows and order: RecordCount, RecNo and the grids see the visible rows, in the
// order of the local index (IndexFieldNames) when one is set, else in fetched order,
// without the rows the filter hides. The index and the filter belong to the dataset,
// not to one opening: they stay across Close/Open and Refresh until changed.
//
// Changes: Post records a change in the log (ChangeCount); ApplyUpdates sends the
// log. PostLocal, RemoveCurrentLocal and MergeChangeLog change the rows without ever
// sending anything, for values the caller has already written to the server another
// way. Closing the dataset discards unsent changes.
//
// Views observe the signals below; they are held back while controls are disabled,
// and a single dataReset follows the last EnableControls.

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordStore.h"

#include <QBitArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dataset {

class Provider;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What becomes of a change the provider refused.
enum class ReconcileAction {
    Skip,  // the row keeps its pending change; a later ApplyUpdates sends it again
    Cancel // the row takes back its fetched values (an inserted row goes, a deleted one returns)
};

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

class TClientDataSet : public QObject {
    Q_OBJECT

public:
    using AfterScrollHandler = std::function<void(TClientDataSet&)>;
    // Reads the fields of the row being tested; true keeps the row visible.
    using FilterHandler = std::function<bool(TClientDataSet&)>;
    using ReconcileHandler = std::function<ReconcileAction(const QString& message, const Change& change)>;

    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    // The provider and the statement it runs for this dataset (set before Open).
    void setProvider(Provider* provider, const QString& providerName);
    const QString& providerName() const { return m_providerName; }
    const QString& CommandText() const { return m_commandText; }
    void setCommandText(const QString& commandText) { m_commandText = commandText; }

    // Open fetches all rows and stands on the first; it does nothing when open.
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    DataSetState State() const { return m_state; }
    // Fetch the rows again and stand on the same row (found by its key fields, else
    // by its number). Raises while changes wait to be applied.
    void Refresh();
    void RefreshRecord(); // re-reads the current row, by a Refresh

    bool IsEmpty() const { return m_view.isEmpty(); }
    int RecordCount() const { return int(m_view.size()); }
    int RecNo() const { return m_cursor + 1; } // 1-based; 0 without a current row
    void setRecNo(int recNo);                  // clamped to 1..RecordCount
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // answers the rows actually moved

    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const;                // raises for an index out of range
    TField* FieldByName(const QString& name) const; // never null: raises "Field 'X' not found"
    TField* FindField(const QString& name) const;   // nullptr when absent
    QStringList FieldNames() const;

    // Moving to another row posts a modified row and cancels an untouched insert.
    void Edit();   // on an empty dataset: Append
    void Append(); // a new row at the end
    void Insert(); // a new row before the current one
    void Post();
    void Cancel();
    // Deletes the current row; after the last row is deleted the cursor stands on
    // the new last row with Eof set, so "while (!Eof()) Delete or Next" ends.
    void Delete();
    bool Modified() const { return m_modified; }

    void PostLocal();          // posts the edit as the row's new fetched values
    void RemoveCurrentLocal(); // drops the current row as Delete moves, logging nothing
    void MergeChangeLog();     // every pending change becomes the fetched state
    void CancelUpdates();      // every pending change is undone
    int ChangeCount() const { return m_store.changeCount(); }
    // Posts an edit in progress and sends the change log. maxErrors: 0 stops at the
    // first refusal, -1 tries all, n tolerates n. When more changes are refused than
    // tolerated the provider writes nothing and every change stays pending;
    // otherwise the written changes become the fetched state. Each refused change
    // goes to the reconcile handler (without one it is skipped). Answers the number
    // of refused changes.
    int ApplyUpdates(int maxErrors);
    void setOnReconcileError(ReconcileHandler handler) { m_onReconcile = std::move(handler); }

    // Local index: field names separated by ";". Text compares without case first.
    void setIndexFieldNames(const QString& fieldNames);
    QString IndexFieldNames() const { return m_indexNames.join(u';'); }
    void setIndexDescending(bool descending); // every index field descending
    bool IndexDescending() const { return m_indexDescending; }
    void clearIndex(); // no index, ascending

    // Finds the first visible row, in display order, whose key fields ("A;B") hold
    // keyValues (one value, or a QVariantList of one per field) and makes it
    // current. The options apply to text fields. False leaves the cursor alone.
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});

    void setOnFilterRecord(FilterHandler handler);
    void setFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }

    // Counted: signals and the after-scroll handler resume at the last EnableControls.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // Called after the current row changed; an empty handler detaches it.
    void setAfterScroll(AfterScrollHandler handler) { m_afterScroll = std::move(handler); }

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // A visible row's value by position (0-based, display order), whatever the
    // cursor: what grids show. The current row reads the edit in progress.
    QVariant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;

Q_SIGNALS:
    void dataReset();                   // rows, columns or their order changed as a whole
    void rowChanged(int row);           // values of one row changed
    void rowAboutToBeInserted(int row); // each insertion and removal is bracketed by
    void rowInserted(int row);          // its about-to signal and its done signal
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentChanged(int row); // the cursor moved; -1 without a row

private:
    friend class TField;
    QVariant fieldValue(int field) const;
    void setFieldValue(const TField& field, const QVariant& value);
    void fieldsChanged();

    bool quiet() const { return m_disableCount > 0; }
    bool editing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    void requireActive() const;
    void checkBrowseMode();
    DataPacket fetch();
    void load(DataPacket& packet, bool keepFields);
    QList<int> resolveFields(const QString& fieldNames) const;
    int currentRecord() const;
    bool passesFilter(int record);
    int compareInIndex(int a, int b) const;
    void rebuildView(int keepRecord);
    void reorder();
    void placeCursor(int row);
    void scrolled();
    void beginInsert(bool atEnd);
    void finishPost(bool logged);
    void removeCurrent(bool logged);
    void removeRow(int row);
    void clearEdit();

    Provider* m_provider = nullptr;
    QString m_providerName;
    QString m_commandText;

    QList<FieldDef> m_defs;
    std::vector<std::unique_ptr<TField>> m_fields;
    QHash<QString, int> m_fieldIndex; // case-folded name -> field

    RecordStore m_store;
    QList<int> m_view; // records of the visible rows in display order; -1 for a row being inserted
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;

    Row m_buffer; // the edit in progress
    QBitArray m_assigned;
    bool m_modified = false;

    QStringList m_indexNames;
    QList<int> m_indexColumns;
    bool m_indexDescending = false;

    FilterHandler m_filter;
    bool m_filtered = false;
    int m_filterRecord = -1; // the record the filter handler is reading

    int m_disableCount = 0;
    AfterScrollHandler m_afterScroll;
    ReconcileHandler m_onReconcile;
    int m_tag = 0;
};

} // namespace dataset

// Like every T-class of the client, the dataset is used by its plain name.
using dataset::TClientDataSet;
