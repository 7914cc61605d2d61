#pragma once
// Values as text: how a field shows its value (TField::AsString, the grids) and how
// typed text becomes a value of a field's type. What the user sees follows the
// program's locale; text in the fixed forms (M/d/yyyy, "." as decimal point) is
// accepted too, whatever the locale.

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <QVariant>

namespace dataset {

// The locale's short date format with the year always in four digits, so that a
// date shown and typed back is the same date.
QString shortDateFormat();

// The text of a value: dates in shortDateFormat(), times as hh:mm:ss (24 hours), a
// date and time as both (the time left out at midnight), numbers with the locale's
// decimal point and no group separators, Booleans as "True" / "False", blobs as
// UTF-8 text. NULL gives an empty text.
QString formatValue(FieldType type, const QVariant& value);

// The value that typed text stands for in a field of `type`. Text fields keep the
// text as it is; for every other type surrounding blanks are ignored and an empty
// text means NULL. Refused text raises DataSetError, e.g.
// "'abc' is not a valid integer value".
QVariant parseValue(FieldType type, const QString& text);

} // namespace dataset
