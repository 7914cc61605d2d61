/*
 * Packs a row of QVariant values into one byte array and reads single values back from it without
 * unpacking the rest. The constructor fixes where the null bitmap, the end-offset table and the
 * value area begin, using the field types alone. pack() sizes the array in a first pass and fills
 * it in a second pass that takes the same alignment steps. span() finds a value's bytes from its
 * own end offset and the previous field's, which lets value(), text() and compare() work on the
 * packed bytes in place. The layout depends only on the field types, so a row must be read with a
 * RowFormat built from the same types that packed it.
 */
#include "platform/dataset/RowFormat.h"

#include <QDateTime>
#include <cstring>

namespace dataset {

namespace {

// A value counts as NULL when isNullValue says so. For the date and time types it also counts as
// NULL when it does not convert to a valid date or time, so an invalid date is stored as NULL
// rather than as a Julian day.
bool isNullVariant(FieldType type, const QVariant& v) {
    if (isNullValue(v))
        return true;
    switch (type) {
    case FieldType::Date:
        return !v.toDate().isValid();
    case FieldType::Time:
        return !v.toTime().isValid();
    case FieldType::DateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

// Gives the number of bytes a non-NULL value takes in the value area. For example, "abc" as String
// takes 6 bytes (three UTF-16 units) and a DateTime takes 12 (an 8-byte Julian day plus 4 bytes of
// milliseconds). This must agree byte for byte with writeValue, because pack() sizes the array
// from it before writing.
qsizetype valueSize(FieldType type, const QVariant& v) {
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return v.toString().size() * qsizetype(sizeof(char16_t));
    case FieldType::Blob:
        return v.toByteArray().size();
    case FieldType::Date:
        return sizeof(qint64);
    case FieldType::Time:
        return sizeof(qint32);
    case FieldType::DateTime:
        return sizeof(qint64) + sizeof(qint32);
    case FieldType::Integer:
        return sizeof(qint32);
    case FieldType::LargeInt:
        return sizeof(qint64);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return sizeof(double);
    case FieldType::Boolean:
        return 1;
    }
    // A type not listed above takes no bytes.
    return 0;
}

// Uses memcpy because values are only aligned to even offsets, not to sizeof(T). The value goes in
// host byte order. Returning the position after the value lets writes be chained.
template <typename T> char* put(char* at, T value) {
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
}

template <typename T> T get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Writes exactly valueSize(type, v) bytes at `at`; the caller advances past them.
void writeValue(char* at, FieldType type, const QVariant& v) {
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: {
        const QString s = v.toString();
        std::memcpy(at, s.constData(), size_t(s.size()) * sizeof(char16_t));
        break;
    }
    case FieldType::Blob: {
        const QByteArray b = v.toByteArray();
        std::memcpy(at, b.constData(), size_t(b.size()));
        break;
    }
    case FieldType::Date:
        put<qint64>(at, v.toDate().toJulianDay());
        break;
    case FieldType::Time:
        put<qint32>(at, v.toTime().msecsSinceStartOfDay());
        break;
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A DateTime is stored as the Julian day followed directly by the milliseconds, because
        // the inner put returns the position where the qint32 goes.
        put<qint32>(put<qint64>(at, dt.date().toJulianDay()), dt.time().msecsSinceStartOfDay());
        break;
    }
    case FieldType::Integer:
        put<qint32>(at, v.toInt());
        break;
    case FieldType::LargeInt:
        put<qint64>(at, v.toLongLong());
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        put<double>(at, v.toDouble());
        break;
    case FieldType::Boolean:
        put<quint8>(at, v.toBool() ? 1 : 0);
        break;
    }
}

// Gives a three-way result of -1, 0 or 1 using only operator<. compare() also uses it to reduce
// memcmp and QStringView::compare results of any size to -1, 0 or 1.
template <typename T> int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

RowFormat::RowFormat(const QList<FieldDef>& fields) {
    m_types.reserve(fields.size());
    for (const FieldDef& f : fields)
        m_types.append(f.type);
    // Example with 10 fields: the bitmap takes (10 + 7) / 8 = 2 bytes and is rounded up to 4, so
    // the offsets start at 4 and the values at 4 + 10 * 4 = 44. With no fields, all three
    // positions are 0.
    const int bitmapBytes = (fieldCount() + 7) / 8;
    m_offsetsAt = (bitmapBytes + 3) & ~3;
    m_valuesAt = m_offsetsAt + fieldCount() * int(sizeof(quint32));
}

QByteArray RowFormat::pack(const Row& row) const {
    const int n = fieldCount();
    const QVariant null;
    // A row shorter than fieldCount() gets NULL for its missing trailing fields; values beyond
    // fieldCount() are ignored.
    auto valueOf = [&](int i) -> const QVariant& { return i < row.size() ? row[i] : null; };

    qsizetype size = m_valuesAt;
    for (int i = 0; i < n; ++i) {
        // Rounds up to an even offset before each field, as the fill loop does, so both loops
        // arrive at the same total size.
        size += size & 1;
        if (!isNullVariant(m_types[i], valueOf(i)))
            size += valueSize(m_types[i], valueOf(i));
    }

    // The array starts zero-filled, so every bitmap bit starts clear and padding bytes are zero.
    QByteArray packed(size, '\0');
    char* base = packed.data();
    qsizetype at = m_valuesAt;
    for (int i = 0; i < n; ++i) {
        at += at & 1;
        const QVariant& v = valueOf(i);
        if (isNullVariant(m_types[i], v)) {
            // Sets bit i % 8 of byte i / 8. A NULL field takes no bytes, so its end offset equals
            // its start.
            base[i / 8] = char(base[i / 8] | (1 << (i % 8)));
        } else {
            writeValue(base + at, m_types[i], v);
            at += valueSize(m_types[i], v);
        }
        // An end offset is recorded for every field, NULL or not, and span() takes the next
        // field's start from it rounded up to even. For example, a Boolean written at 44 ends at
        // 45, and the next field starts at 46.
        put<quint32>(base + m_offsetsAt + i * int(sizeof(quint32)), quint32(at));
    }
    return packed;
}

RowFormat::Span RowFormat::span(const QByteArray& packed, int field) const {
    const char* base = packed.constData();
    qsizetype start = m_valuesAt;
    // Field 0 has no previous end offset; it starts at m_valuesAt, which is a multiple of 4 and
    // therefore even.
    if (field > 0) {
        start = get<quint32>(base + m_offsetsAt + (field - 1) * int(sizeof(quint32)));
        start += start & 1;
    }
    const qsizetype end = get<quint32>(base + m_offsetsAt + field * int(sizeof(quint32)));
    return {base + start, end - start};
}

bool RowFormat::isNull(const QByteArray& packed, int field) const {
    return (uchar(packed.constData()[field / 8]) >> (field % 8)) & 1;
}

QStringView RowFormat::text(const QByteArray& packed, int field) const {
    const Span s = span(packed, field);
    // Reads the UTF-16 text in place; this relies on the even start offset, and the byte size is
    // halved to code units. The view stays valid only as long as `packed` is alive and unchanged.
    return QStringView(reinterpret_cast<const char16_t*>(s.data), s.size / qsizetype(sizeof(char16_t)));
}

QVariant RowFormat::value(const QByteArray& packed, int field) const {
    // NULL is checked first because a NULL field's span is empty, and reading a value from it
    // would read the next field's bytes.
    if (isNull(packed, field))
        return QVariant();
    const Span s = span(packed, field);
    switch (m_types[field]) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return text(packed, field).toString();
    case FieldType::Blob:
        return QByteArray(s.data, s.size);
    case FieldType::Date:
        return QDate::fromJulianDay(get<qint64>(s.data));
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(get<qint32>(s.data));
    case FieldType::DateTime:
        return QDateTime(QDate::fromJulianDay(get<qint64>(s.data)),
                         QTime::fromMSecsSinceStartOfDay(get<qint32>(s.data + sizeof(qint64))));
    case FieldType::Integer:
        return int(get<qint32>(s.data));
    case FieldType::LargeInt:
        return qlonglong(get<qint64>(s.data));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return get<double>(s.data);
    case FieldType::Boolean:
        return get<quint8>(s.data) != 0;
    }
    return QVariant();
}

Row RowFormat::unpack(const QByteArray& packed) const {
    Row row;
    row.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        row.append(value(packed, i));
    return row;
}

int RowFormat::compare(const QByteArray& a, const QByteArray& b, int field) const {
    const bool nullA = isNull(a, field), nullB = isNull(b, field);
    // NULL sorts before any value, and two NULLs are equal. For example, a NULL and b not NULL
    // gives 0 - 1 = -1.
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    const FieldType t = m_types[field];
    // Text compares without case first and with case only to break ties. So "abc" and "ABC" sort
    // next to each other, yet the result is not 0.
    if (isTextType(t)) {
        const QStringView x = text(a, field), y = text(b, field);
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? order(c, 0) : order(x.compare(y, Qt::CaseSensitive), 0);
    }
    const Span x = span(a, field), y = span(b, field);
    switch (t) {
    case FieldType::Blob: {
        // Blobs are compared bytewise over their common length; on a tie the shorter one sorts
        // first, so "ab" comes before "abc".
        const int c = std::memcmp(x.data, y.data, size_t(qMin(x.size, y.size)));
        return c != 0 ? order(c, 0) : order(x.size, y.size);
    }
    case FieldType::Date:
    // Date and LargeInt are both stored as qint64, so they share one comparison.
    case FieldType::LargeInt:
        return order(get<qint64>(x.data), get<qint64>(y.data));
    case FieldType::Time:
    case FieldType::Integer:
        return order(get<qint32>(x.data), get<qint32>(y.data));
    case FieldType::DateTime: {
        // A DateTime compares by its Julian day first and by the milliseconds only when the days
        // are equal.
        const int c = order(get<qint64>(x.data), get<qint64>(y.data));
        return c != 0 ? c : order(get<qint32>(x.data + sizeof(qint64)), get<qint32>(y.data + sizeof(qint64)));
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return order(get<double>(x.data), get<double>(y.data));
    case FieldType::Boolean:
        return order(get<quint8>(x.data), get<quint8>(y.data));
    default:
        return 0;
    }
}

} // namespace dataset
