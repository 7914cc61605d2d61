#pragma once
// Compact storage of one record: all values of a row in a single byte array, so a
// dataset of 100,000 rows holds 100,000 allocations instead of one per value.
//
// Layout: a null bitmap (one bit per field, padded to 4 bytes), then one 32-bit end
// offset per field, then the values. Every value starts on an even offset so text
// can be read in place as UTF-16.

#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QStringView>

namespace dataset {

class RowFormat {
public:
    RowFormat() = default;
    explicit RowFormat(const QList<FieldDef>& fields);

    int fieldCount() const { return int(m_types.size()); }
    FieldType type(int field) const { return m_types[field]; }

    // `row` holds one value per field in the form DataPacket.h describes.
    QByteArray pack(const Row& row) const;
    Row unpack(const QByteArray& packed) const;
    QVariant value(const QByteArray& packed, int field) const;
    bool isNull(const QByteArray& packed, int field) const;
    // The text of a String, WideString or Memo value, read in place.
    QStringView text(const QByteArray& packed, int field) const;

    // Orders two values of one field: NULL first, text without case and then with
    // case (so 0 means equal), numbers, dates and times by value, blobs bytewise.
    int compare(const QByteArray& a, const QByteArray& b, int field) const;

private:
    struct Span {
        const char* data;
        qsizetype size;
    };
    Span span(const QByteArray& packed, int field) const;

    QList<FieldType> m_types;
    int m_offsetsAt = 0; // start of the end-offset table
    int m_valuesAt = 0;  // start of the first value
};

} // namespace dataset
