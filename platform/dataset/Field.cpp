/*
 * Reads and writes one column of the owning dataset's current row, storing no values itself:
 * value() asks the dataset for the field's index, and every setter ends in assign(), which passes
 * the field and a value to setFieldValue. Getters turn the stored QVariant into the requested C++
 * type according to the field's FieldType. Text fields go through parseValue and formatValue, and
 * a combination that makes no sense raises DataSetError through refuseType. Setters convert their
 * argument to the field's own type before assigning, and the display setters tell the dataset
 * through fieldsChanged.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValue.h"

#include <cmath>
#include <limits>

namespace dataset {

using namespace Qt::StringLiterals;

namespace {

// Default DisplayWidth in characters: a String of size 40 gets 40, and one of size 0 gets 20;
// types without a case, such as Float or Memo, get 15.
int defaultDisplayWidth(const FieldDef& def) {
    switch (def.type) {
    case FieldType::String:
    case FieldType::WideString:
        return def.size > 0 ? def.size : 20;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 19;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 20;
    case FieldType::Boolean:
        return 5;
    default:
        return 15;
    }
}

// Same wording as parseValue's refusal, so a bad integer reads alike whether it came from text or
// from a number.
[[noreturn]] void refuseInteger(const QString& text) {
    throw DataSetError(u"'"_s + text + u"' is not a valid integer value"_s);
}

// Narrows instead of wrapping: 3000000000 raises "'3000000000' is not a valid integer value"
// rather than becoming a negative int.
int checkedInt(qlonglong value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        refuseInteger(QString::number(value));
    return int(value);
}

// llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN, infinities and
// magnitudes of 2^63 or more are refused first, because llround cannot represent them; 17
// significant digits are enough to round-trip the double in the message.
qlonglong roundedInteger(double value) {
    // 2^63 is the first double beyond the range of qlonglong.
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
        refuseInteger(QString::number(value, 'g', 17));
    return std::llround(value);
}

// Four decimal places: 1.23456 gives 12345.6 after scaling, rounds to 12346 and comes back as
// 1.2346, still a binary double.
double roundedCurrency(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

} // namespace

// The label starts as the field name and the width as the type's default; the other display
// properties take their member initialisers.
TField::TField(TClientDataSet* dataSet, int index, FieldDef def)
    : m_dataSet(dataSet), m_index(index), m_def(std::move(def)), m_displayLabel(m_def.name),
      m_displayWidth(defaultDisplayWidth(m_def)) {}

// Each display setter stores the value and calls fieldsChanged, even when the value is the same as
// before.
void TField::setDisplayLabel(const QString& label) {
    m_displayLabel = label;
    m_dataSet->fieldsChanged();
}

void TField::setDisplayWidth(int width) {
    m_displayWidth = width;
    m_dataSet->fieldsChanged();
}

void TField::setVisible(bool visible) {
    m_visible = visible;
    m_dataSet->fieldsChanged();
}

// The result follows the dataset's cursor, so the same TField gives a different value on each row.
QVariant TField::value() const {
    return m_dataSet->fieldValue(m_index);
}

void TField::assign(const QVariant& stored) {
    m_dataSet->setFieldValue(*this, stored);
}

// The message names the field and the requested type, e.g. "Cannot access field 'X' as type
// Integer".
void TField::refuseType(QLatin1StringView typeName) const {
    throw DataSetError(u"Cannot access field '"_s + m_def.name + u"' as type "_s + typeName);
}

bool TField::IsNull() const {
    return isNullValue(value());
}

QString TField::AsString() const {
    return formatValue(m_def.type, value());
}

// A LargeInt holding more than an int can hold raises instead of truncating, and other numeric
// types are rounded (2.5 gives 3). A text field is parsed as an Integer, so "12.5" is refused,
// while empty text parses to NULL, whose toInt gives 0.
int TField::AsInteger() const {
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (m_def.type == FieldType::Integer || m_def.type == FieldType::LargeInt)
        return checkedInt(v.toLongLong());
    if (isNumericType(m_def.type))
        return checkedInt(roundedInteger(v.toDouble()));
    if (isTextType(m_def.type))
        return parseValue(FieldType::Integer, v.toString()).toInt();
    refuseType("Integer"_L1);
}

// A text field holding only blanks parses to NULL and therefore gives 0, like a NULL field.
double TField::AsFloat() const {
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (isNumericType(m_def.type))
        return v.toDouble();
    if (isTextType(m_def.type))
        return parseValue(FieldType::Float, v.toString()).toDouble();
    refuseType("Float"_L1);
}

double TField::AsCurrency() const {
    return roundedCurrency(AsFloat());
}

// A Date comes back at midnight, and a Time comes back on 12/30/1899; text is parsed with the
// DateTime rules, and blank text gives an invalid QDateTime.
QDateTime TField::AsDateTime() const {
    const QVariant v = value();
    if (isNullValue(v))
        return QDateTime();
    switch (m_def.type) {
    case FieldType::Date:
        return QDateTime(v.toDate(), QTime(0, 0));
    case FieldType::Time:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case FieldType::DateTime:
        return v.toDateTime();
    default:
        if (isTextType(m_def.type))
            return parseValue(FieldType::DateTime, v.toString()).toDateTime();
        refuseType("DateTime"_L1);
    }
}

// Text is matched as a prefix of True or False, so a text field holding "t" reads as true.
bool TField::AsBoolean() const {
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (m_def.type == FieldType::Boolean)
        return v.toBool();
    if (isTextType(m_def.type))
        return parseValue(FieldType::Boolean, v.toString()).toBool();
    refuseType("Boolean"_L1);
}

QVariant TField::AsVariant() const {
    return value();
}

// For non-text types blank text becomes NULL, so setAsString("") clears a number or date field,
// while a text field stores the empty string.
void TField::setAsString(const QString& text) {
    assign(parseValue(m_def.type, text));
}

// Integer fields are range-checked; Float, Currency and Numeric receive a double, which is exact
// only up to 2^53; Boolean, date and blob fields are refused.
void TField::setAsInteger(qlonglong value) {
    switch (m_def.type) {
    case FieldType::Integer:
        assign(checkedInt(value));
        return;
    case FieldType::LargeInt:
        assign(value);
        return;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        assign(double(value));
        return;
    default:
        if (isTextType(m_def.type)) {
            assign(QString::number(value));
            return;
        }
        refuseType("Integer"_L1);
    }
}

// Integer fields round through setAsInteger, so 2.5 stores 3 and a value beyond int is still
// refused there. A text field gets the locale's decimal point.
void TField::setAsFloat(double value) {
    if (m_def.type == FieldType::Integer || m_def.type == FieldType::LargeInt) {
        setAsInteger(roundedInteger(value));
    } else if (isNumericType(m_def.type)) {
        if (!std::isfinite(value))
            throw DataSetError(u"'"_s + QString::number(value) + u"' is not a valid floating point value"_s);
        assign(value);
    } else if (isTextType(m_def.type)) {
        assign(formatValue(FieldType::Float, value));
    } else {
        refuseType("Float"_L1);
    }
}

// The value is rounded to four decimals first and then follows setAsFloat, so an Integer field
// rounds it once more to a whole number.
void TField::setAsCurrency(double value) {
    setAsFloat(roundedCurrency(value));
}

// An invalid QDateTime clears the field; a Date field keeps only the date and a Time field only
// the time, dropping the other part.
void TField::setAsDateTime(const QDateTime& value) {
    if (!value.isValid()) {
        Clear();
        return;
    }
    switch (m_def.type) {
    case FieldType::Date:
        assign(value.date());
        return;
    case FieldType::Time:
        assign(value.time());
        return;
    case FieldType::DateTime:
        assign(value);
        return;
    default:
        if (isTextType(m_def.type)) {
            assign(formatValue(FieldType::DateTime, value));
            return;
        }
        refuseType("DateTime"_L1);
    }
}

void TField::setAsBoolean(bool value) {
    if (m_def.type == FieldType::Boolean)
        assign(value);
    else if (isTextType(m_def.type))
        assign(formatValue(FieldType::Boolean, value));
    else
        refuseType("Boolean"_L1);
}

// The setter is chosen by the variant's runtime type, not the field's type. A QDate goes through
// setAsDateTime at midnight, so in a Time field it stores 00:00:00. Types without a case are
// refused under the variant's own type name.
void TField::setAsVariant(const QVariant& value) {
    if (isNullValue(value)) {
        Clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        setAsString(value.toString());
        return;
    case QMetaType::Bool:
        setAsBoolean(value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        setAsInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setAsFloat(value.toDouble());
        return;
    case QMetaType::QDate:
        setAsDateTime(QDateTime(value.toDate(), QTime(0, 0)));
        return;
    case QMetaType::QDateTime:
        setAsDateTime(value.toDateTime());
        return;
    // Only Time and text fields take a QTime; a DateTime field refuses it because it has no date
    // to combine it with.
    case QMetaType::QTime:
        if (m_def.type == FieldType::Time)
            assign(value);
        else if (isTextType(m_def.type))
            assign(formatValue(FieldType::Time, value));
        else
            refuseType("Time"_L1);
        return;
    // Bytes put into a text field are decoded as UTF-8.
    case QMetaType::QByteArray:
        if (m_def.type == FieldType::Blob)
            assign(value);
        else if (isTextType(m_def.type))
            assign(QString::fromUtf8(value.toByteArray()));
        else
            refuseType("Blob"_L1);
        return;
    default:
        refuseType(QLatin1StringView(value.typeName()));
    }
}

// The null QVariant is what isNullValue and the getters treat as NULL.
void TField::Clear() {
    assign(QVariant());
}

} // namespace dataset
