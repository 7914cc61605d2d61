/*
 * Saves and restores a grid's column layout. Saving reads each column in display order through
 * shownColumns and writes one CRLF-joined line per column. Loading starts from the same shown
 * columns and lets applyLayout move and retitle them line by line. applyColumns then hands the new
 * order to the model, and the widths and hidden state to the view. The grid's model must be a
 * DataSetTableModel: without one, loading does nothing and saving fails with an error text.
 */
#include "core/GridColumns.h"

#include "core/Folders.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/ini/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;
using dataset::DataSetTableModel;

namespace {

// Parts are split on the two characters together, so a lone "~" inside a title does not split it.
const QString kSeparator = u"~ "_s;

QString layoutFileName(const QString& name, bool isQuantity)
{
    // For example, "Books" with isQuantity true gives "Booksq.grd"; with false it gives
    // "Books.grd".
    return name + (isQuantity ? u"q"_s : QString()) + u".grd"_s;
}

DataSetTableModel* tableModel(const QTableView* grid)
{
    return qobject_cast<DataSetTableModel*>(grid->model());
}

// The columns as the user sees them: in display order, with the view's widths
// and 0 for a hidden column.
QList<DataSetTableModel::Column> shownColumns(const QTableView* grid, const DataSetTableModel* model)
{
    QList<DataSetTableModel::Column> columns;
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        // logicalIndex maps a display position to the model column, so columns the user dragged
        // are read in the order shown.
        const int logical = header->logicalIndex(visual);
        columns.append({model->fieldNameAt(logical), model->headerData(logical, Qt::Horizontal).toString(),
                        grid->isColumnHidden(logical) ? 0 : grid->columnWidth(logical)});
    }
    return columns;
}

// Gives the model the columns in their new order and the view their widths; the
// model leaves width-0 columns out, so those stay as hidden view columns.
void applyColumns(QTableView* grid, DataSetTableModel* model, const QList<DataSetTableModel::Column>& columns)
{
    QList<DataSetTableModel::Column> modelColumns = columns;
    for (auto& column : modelColumns) {
        // The model receives -1 for a hidden column, while the loop below still checks the
        // original 0 to hide the view column.
        if (column.width == 0)
            column.width = -1;
    }
    model->setColumns(modelColumns);
    // View columns are addressed by position i, the same order just given to the model; the
    // columnCount bound stops at columns the model did not keep.
    for (int i = 0; i < int(columns.size()) && i < model->columnCount(); ++i) {
        grid->setColumnHidden(i, columns[i].width == 0);
        if (columns[i].width > 0)
            grid->setColumnWidth(i, columns[i].width);
    }
}

// Applies the lines to the columns until the first bad one.
void applyLayout(const QStringList& lines, QList<DataSetTableModel::Column>& columns)
{
    for (int position = 0; position < int(lines.size()); ++position) {
        // A blank line is skipped but still uses up a position, so every later line lands one
        // place further on.
        if (lines[position].trimmed().isEmpty())
            continue;
        const QStringList parts = lines[position].split(kSeparator);
        if (parts.size() < 4)
            return;
        bool ok = false;
        // parts[0], the stored index, is never read; the target position comes from the line's
        // place in the file.
        const int width = parts[3].toInt(&ok);
        if (!ok)
            return;
        // Field names are distinct within a dataset, so one column at most matches.
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const auto& column) { return column.fieldName == parts[1]; });
        // A field the dataset no longer has is skipped, and the remaining lines still apply.
        if (found == columns.end())
            continue;
        // A negative stored width becomes 0, which applyColumns turns into a hidden column.
        found->width = std::max(width, 0);
        found->title = parts[2];
        // With 5 columns, a line at position 7 still sets its column's width and title, and then
        // loading ends there.
        if (position >= columns.size())
            return;
        // For example, columns A, B, C and a first line naming C give C, A, B.
        columns.move(found - columns.begin(), position);
    }
}

} // namespace

void LoadGridColumns(QTableView* grid, const QString& name, bool isQuantity)
{
    DataSetTableModel* model = tableModel(grid);
    if (!model)
        return;
    const QString fileName = layoutFileName(name, isQuantity);
    QString path = QDir(DataDir()).filePath(fileName);
    // DataDir is checked first, so a layout there wins over the user's own.
    if (!QFileInfo::exists(path))
        path = QDir(UserSettingsDir()).filePath(fileName);
    if (!QFileInfo::exists(path))
        return;
    QList<DataSetTableModel::Column> columns = shownColumns(grid, model);
    applyLayout(textLines(readTextFile(path)), columns);
    applyColumns(grid, model, columns);
}

bool SaveGridColumns(const QTableView* grid, const QString& name, bool isQuantity, QString* error)
{
    const DataSetTableModel* model = tableModel(grid);
    if (!model) {
        if (error)
            *error = u"The grid shows no dataset."_s;
        return false;
    }
    QStringList lines;
    const auto columns = shownColumns(grid, model);
    // Each line starts with the display position; a hidden column is written with width 0.
    for (int i = 0; i < int(columns.size()); ++i) {
        lines.append(QString::number(i) + kSeparator + columns[i].fieldName + kSeparator + columns[i].title +
                     kSeparator + QString::number(columns[i].width));
    }
    // The file always goes to UserSettingsDir, so a layout in DataDir is never overwritten; on
    // failure writeTextFile fills error.
    return writeTextFile(QDir(UserSettingsDir()).filePath(layoutFileName(name, isQuantity)), joinCrLf(lines),
                         error);
}

QString GetFieldText(const dataset::TField* field)
{
    return field ? field->AsString() : QString();
}
