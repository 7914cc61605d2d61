#pragma once
// The table model every grid shows a client dataset through. Model rows are the
// dataset's visible rows in display order (index and filter applied); columns are
// the dataset's visible fields, or an explicit column list. The model follows the
// dataset's signals; the view's selection moves the dataset's cursor through
// setCurrentRow, and currentRowChanged tells the view where the cursor went.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace dataset {

class TClientDataSet;

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString fieldName;
        QString title;  // empty: the field's DisplayLabel
        int width = -1; // pixels; 0 hides the column, -1 leaves the width to the view
    };

    explicit DataSetTableModel(TClientDataSet* dataSet, QObject* parent = nullptr);

    TClientDataSet* dataSet() const { return m_dataSet; }
    // The columns in the order given; names the dataset lacks are left out. An empty
    // list shows the dataset's visible fields.
    void setColumns(const QList<Column>& columns);
    QString fieldNameAt(int column) const;
    int columnWidth(int column) const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the row and posts it at once; a refused value emits editRefused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

public Q_SLOTS:
    // For the header's sectionClicked: the window decides how to sort.
    void clickTitle(int column);

Q_SIGNALS:
    void titleClicked(int column, const QString& fieldName);
    void currentRowChanged(int row);
    void editRefused(const QString& message);

private:
    struct Shown {
        int field;
        QString title;
        int width;
    };
    void reset();
    void resolveColumns();
    void onRowChanged(int row);

    TClientDataSet* m_dataSet;
    QList<Column> m_columns;
    QList<Shown> m_shown;
    int m_rows = 0;
    bool m_readOnly = false;
};

} // namespace dataset
