#pragma once
// One column of a client dataset. A TField reads and writes the dataset's current
// row; it stores no values itself. The dataset creates its fields, with their display
// properties at the defaults, each time it opens, and deletes them when it closes;
// Refresh keeps them while the columns stay the same. So a TField pointer is valid
// until the dataset closes.
//
// Reading a value of another type converts it where that makes sense (a text field
// read AsInteger parses its text) and raises DataSetError where it does not
// ("Cannot access field 'X' as type Integer"). Writing requires the dataset in Edit
// or Insert state and a field that is not ReadOnly. Text is never cut to the field's
// size: the server refuses a text that does not fit, and the caller hears of it.

#include "platform/dataset/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dataset {

class TClientDataSet;

class TField {
public:
    TField(TClientDataSet* dataSet, int index, FieldDef def);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const FieldDef& def() const { return m_def; }
    const QString& FieldName() const { return m_def.name; }
    FieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; }
    int Index() const { return m_index; }

    // Display properties for grids and edit panels.
    const QString& DisplayLabel() const { return m_displayLabel; }
    void setDisplayLabel(const QString& label);
    int DisplayWidth() const { return m_displayWidth; } // characters
    void setDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool IsNull() const;
    QString AsString() const;     // formatValue(): empty for NULL
    int AsInteger() const;        // 0 for NULL; numbers rounded
    double AsFloat() const;       // 0 for NULL
    double AsCurrency() const;    // AsFloat rounded to four decimals
    QDateTime AsDateTime() const; // invalid for NULL; a time alone is on 12/30/1899
    bool AsBoolean() const;       // false for NULL
    QVariant AsVariant() const;   // the stored value; a null QVariant for NULL

    void setAsString(const QString& text); // parseValue()
    void setAsInteger(qlonglong value);
    void setAsFloat(double value);
    void setAsCurrency(double value);
    void setAsDateTime(const QDateTime& value);
    void setAsBoolean(bool value);
    void setAsVariant(const QVariant& value); // by the value's type; null clears
    void Clear();                             // sets NULL

private:
    [[noreturn]] void refuseType(QLatin1StringView typeName) const;
    void assign(const QVariant& stored);
    QVariant value() const;

    TClientDataSet* m_dataSet;
    int m_index;
    FieldDef m_def;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_tag = 0;
};

} // namespace dataset

using dataset::TField;
