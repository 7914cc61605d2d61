#pragma once
// A grid's column layout (".grd"): one line per column, in grid order, of the
// column's index, field name, title and width joined by "~ ". The file name is
// the caller's name, "q" while the library tracks quantities, then ".grd". Saving
// writes to UserSettingsDir; loading takes the file from DataDir when there is one
// there, so a layout in the library's folder overrides every user's own.
// The grid is a QTableView over a dataset::DataSetTableModel.

#include <QString>

class QTableView;

namespace dataset {
class TField;
}

// Applies the stored layout: each line moves the column of its field to the
// line's position (blank lines count) with the stored title and width (a negative
// width hides the column). The first bad line ends the loading; what was applied
// stays.
void LoadGridColumns(QTableView* grid, const QString& name, bool isQuantity);
bool SaveGridColumns(const QTableView* grid, const QString& name, bool isQuantity, QString* error = nullptr);

// The field's text; empty when there is no field.
QString GetFieldText(const dataset::TField* field);
