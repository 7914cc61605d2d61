/*
 * Presents the visible rows of a client dataset as a Qt table model and writes grid edits back
 * through it. The constructor connects the dataset's signals. Single-row inserts and removals
 * become begin/end row calls, value changes become dataChanged, and dataReset rebuilds the columns
 * and the row count. The model keeps its own row count and changes it only inside those bracketed
 * calls, so the view never sees a count that has not been announced. Cells are read by position,
 * whatever the cursor. An edit moves the cursor, posts, and reports a refusal through editRefused.
 */
#include "platform/dataset/DataSetTableModel.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

namespace dataset {

using namespace Qt::StringLiterals;

DataSetTableModel::DataSetTableModel(TClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet) {
    connect(dataSet, &TClientDataSet::dataReset, this, &DataSetTableModel::reset);
    connect(dataSet, &TClientDataSet::rowChanged, this, &DataSetTableModel::onRowChanged);
    connect(dataSet, &TClientDataSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(dataSet, &TClientDataSet::rowInserted, this, [this] {
        // The count grows between begin and end, as QAbstractItemModel requires, instead of being
        // read again from RecordCount.
        ++m_rows;
        endInsertRows();
    });
    connect(dataSet, &TClientDataSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(dataSet, &TClientDataSet::rowRemoved, this, [this] {
        --m_rows;
        endRemoveRows();
    });
    connect(dataSet, &TClientDataSet::currentChanged, this, &DataSetTableModel::currentRowChanged);
    resolveColumns();
    m_rows = dataSet->RecordCount();
}

void DataSetTableModel::setColumns(const QList<Column>& columns) {
    m_columns = columns;
    reset();
}

void DataSetTableModel::reset() {
    beginResetModel();
    resolveColumns();
    m_rows = m_dataSet->RecordCount();
    endResetModel();
}

// Without configured columns, each visible field is shown under its display label with width -1. A
// configured column naming an absent field, or with width 0, is left out, so positions in m_shown
// can differ from those in m_columns.
void DataSetTableModel::resolveColumns() {
    m_shown.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            if (m_dataSet->Fields(i)->Visible())
                m_shown.append({i, m_dataSet->Fields(i)->DisplayLabel(), -1});
        return;
    }
    for (const Column& column : std::as_const(m_columns)) {
        const TField* field = m_dataSet->FindField(column.fieldName);
        if (field && column.width != 0)
            m_shown.append({field->Index(), column.title.isEmpty() ? field->DisplayLabel() : column.title,
                            column.width});
    }
}

QString DataSetTableModel::fieldNameAt(int column) const {
    return column >= 0 && column < m_shown.size() ? m_dataSet->Fields(m_shown[column].field)->FieldName()
                                                  : QString();
}

int DataSetTableModel::columnWidth(int column) const {
    return column >= 0 && column < m_shown.size() ? m_shown[column].width : -1;
}

void DataSetTableModel::setCurrentRow(int row) {
    // Skips the move when the row is already current, since a move posts or cancels an edit in
    // progress. RecNo is 1-based, hence row + 1.
    if (m_dataSet->Active() && row >= 0 && row + 1 != m_dataSet->RecNo())
        m_dataSet->setRecNo(row + 1);
}

void DataSetTableModel::clickTitle(int column) {
    if (column >= 0 && column < m_shown.size())
        Q_EMIT titleClicked(column, fieldNameAt(column));
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int field = m_shown[index.column()].field;
    switch (role) {
    case Qt::DisplayRole:
        // Blob cells show a fixed marker in place of their bytes, and nothing for null.
        if (m_dataSet->Fields(field)->DataType() == FieldType::Blob)
            return isNullValue(m_dataSet->valueAt(index.row(), field)) ? QString() : u"(BLOB)"_s;
        return m_dataSet->textAt(index.row(), field);
    case Qt::EditRole:
        return m_dataSet->valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        if (isNumericType(m_dataSet->Fields(field)->DataType()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_shown.size())
        return m_shown[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && !m_dataSet->Fields(m_shown[index.column()].field)->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Going through flags() refuses the edit when the model or the field is read-only.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        setCurrentRow(index.row());
        m_dataSet->Edit();
        m_dataSet->Fields(m_shown[index.column()].field)->setAsVariant(value);
        m_dataSet->Post();
    } catch (const DataSetError& e) {
        m_dataSet->Cancel();
        Q_EMIT editRefused(e.message());
        return false;
    }
    return true;
}

void DataSetTableModel::onRowChanged(int row) {
    // Ignores rows beyond the model's own count, and models without columns, where the last column
    // index would be -1.
    if (row >= 0 && row < m_rows && !m_shown.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_shown.size()) - 1));
}

} // namespace dataset
