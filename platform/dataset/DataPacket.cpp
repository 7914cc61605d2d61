/*
 * Turns data packets, change logs and apply answers into the byte form described below, and back
 * again. Writer appends each value to a growing byte array. Reader walks a byte array with a
 * failure flag that stays set, so a decoder reads a whole record and checks once. Each form opens
 * with its own magic word, then the field list where there is one, then a count and that many
 * records. The field list tells writeRow and readRow the type of each value. Each decoder refuses
 * a count the remaining bytes cannot hold, and answers one fixed message per form on any failure.
 */
#include "platform/dataset/DataPacket.h"

#include <QDateTime>
#include <QtEndian>
#include <cstring>

// The binary form is written and read straight from the byte array, little-endian:
// a packet of 100,000 rows holds millions of values, and a stream device per value
// read costs more than the values themselves.
//   text and names   quint32 count of UTF-16 units, then the units
//   blob             quint32 count of bytes, then the bytes
//   value            quint8 present flag, then the value when present: Date qint64
//                    Julian day; Time qint32 ms since midnight; DateTime both;
//                    Integer qint32; LargeInt qint64; Float, Currency, Numeric
//                    double; Boolean quint8
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "text is copied as little-endian UTF-16");

namespace dataset {

namespace {

// Each form starts with its own word, so a decoder handed bytes of another form fails at the first
// read instead of misreading them.
constexpr quint32 PacketMagic = 0x54444150; // "TDAP"
constexpr quint32 DeltaMagic = 0x5444444c;  // "TDDL"
constexpr quint32 ResultMagic = 0x54444152; // "TDAR"

class Writer {
public:
    QByteArray bytes;

    // Goes through a raw buffer so the bytes come out little-endian for any type; e.g.
    // put<quint32>(1) appends 01 00 00 00.
    template <typename T> void put(T value) {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        bytes.append(raw, qsizetype(sizeof(T)));
    }
    void putFlag(bool flag) { put<quint8>(flag ? 1 : 0); }
    // Copies the UTF-16 units as they lie in memory, which the static_assert makes little-endian.
    // The count is in units, so a surrogate pair counts 2.
    void putText(const QString& s) {
        put<quint32>(quint32(s.size()));
        bytes.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(char16_t)));
    }
    void putBytes(const QByteArray& b) {
        put<quint32>(quint32(b.size()));
        bytes.append(b);
    }
};

// Reads until the data runs short; from then on every read answers a default and
// ok() is false, so callers check once per record.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_at(bytes.constData()), m_end(m_at + bytes.size()) {}

    bool ok() const { return m_ok; }
    qsizetype remaining() const { return m_end - m_at; }

    // take advances past the value first, so the value is read back from just behind the new
    // position. After a failure it answers T() without moving.
    template <typename T> T get() {
        if (!take(sizeof(T)))
            return T();
        return qFromLittleEndian<T>(m_at - sizeof(T));
    }
    bool getFlag() { return get<quint8>() != 0; }
    // A unit count larger than what is left fails the reader and answers an empty string.
    // Otherwise the string is created uninitialized and filled by one copy.
    QString getText() {
        const quint32 units = get<quint32>();
        if (!take(qsizetype(units) * qsizetype(sizeof(char16_t))))
            return QString();
        QString s(qsizetype(units), Qt::Uninitialized);
        std::memcpy(s.data(), m_at - units * sizeof(char16_t), units * sizeof(char16_t));
        return s;
    }
    QByteArray getBytes() {
        const quint32 size = get<quint32>();
        return take(qsizetype(size)) ? QByteArray(m_at - size, qsizetype(size)) : QByteArray();
    }

private:
    // Once a read has failed the flag stays false, so no later read picks up bytes from a position
    // that is out of step with the format.
    bool take(qsizetype size) {
        if (!m_ok || size > remaining()) {
            m_ok = false;
            return false;
        }
        m_at += size;
        return true;
    }

    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

void writeFields(Writer& out, const QList<FieldDef>& fields) {
    out.put<quint32>(quint32(fields.size()));
    for (const FieldDef& f : fields) {
        out.putText(f.name);
        out.put<quint8>(quint8(f.type));
        out.put<qint32>(f.size);
        out.put<qint32>(f.byteSize);
        out.put<qint32>(f.scale);
        out.putText(f.originTable);
        out.putText(f.originColumn);
        out.putFlag(f.isKey);
        out.putFlag(f.required);
    }
}

// The count is capped at 10000 fields before room is reserved. A short read leaves the type byte
// at 0, which lies below String, so the loop ends with false.
bool readFields(Reader& in, QList<FieldDef>* fields) {
    const quint32 count = in.get<quint32>();
    if (!in.ok() || count > 10000)
        return false;
    fields->clear();
    fields->reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        FieldDef f;
        f.name = in.getText();
        const quint8 type = in.get<quint8>();
        if (type < quint8(FieldType::String) || type > quint8(FieldType::Boolean))
            return false;
        f.type = FieldType(type);
        f.size = in.get<qint32>();
        f.byteSize = in.get<qint32>();
        f.scale = in.get<qint32>();
        f.originTable = in.getText();
        f.originColumn = in.getText();
        f.isKey = in.getFlag();
        f.required = in.getFlag();
        fields->append(std::move(f));
    }
    return in.ok();
}

// A null costs one flag byte. Otherwise the field's type, not the QVariant's, chooses the
// encoding: the text "12" in an Integer field is written as the qint32 12.
void writeValue(Writer& out, FieldType type, const QVariant& v) {
    const bool present = !isNullValue(v);
    out.putFlag(present);
    if (!present)
        return;
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        out.putText(v.toString());
        break;
    case FieldType::Blob:
        out.putBytes(v.toByteArray());
        break;
    case FieldType::Date:
        out.put<qint64>(v.toDate().toJulianDay());
        break;
    case FieldType::Time:
        out.put<qint32>(v.toTime().msecsSinceStartOfDay());
        break;
    // Writes the date and the time of day separately, so the form holds no time zone. readValue
    // reads them back in the same order.
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        out.put<qint64>(dt.date().toJulianDay());
        out.put<qint32>(dt.time().msecsSinceStartOfDay());
        break;
    }
    case FieldType::Integer:
        out.put<qint32>(v.toInt());
        break;
    case FieldType::LargeInt:
        out.put<qint64>(v.toLongLong());
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        out.put<double>(v.toDouble());
        break;
    case FieldType::Boolean:
        out.putFlag(v.toBool());
        break;
    }
}

// Mirrors writeValue. On a short read the getters answer defaults, and the caller learns of it
// through ok() after the row.
QVariant readValue(Reader& in, FieldType type) {
    if (!in.getFlag())
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return in.getText();
    case FieldType::Blob:
        return in.getBytes();
    case FieldType::Date:
        return QDate::fromJulianDay(in.get<qint64>());
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(in.get<qint32>());
    case FieldType::DateTime: {
        const QDate date = QDate::fromJulianDay(in.get<qint64>());
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(in.get<qint32>()));
    }
    case FieldType::Integer:
        return int(in.get<qint32>());
    case FieldType::LargeInt:
        return qlonglong(in.get<qint64>());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return in.get<double>();
    case FieldType::Boolean:
        return in.getFlag();
    }
    return QVariant();
}

// Pads a row shorter than the field list with nulls and ignores extra values, so each written row
// has exactly one value per field.
void writeRow(Writer& out, const QList<FieldDef>& fields, const Row& row) {
    for (int i = 0; i < fields.size(); ++i)
        writeValue(out, fields[i].type, i < row.size() ? row[i] : QVariant());
}

bool readRow(Reader& in, const QList<FieldDef>& fields, Row* row) {
    row->clear();
    row->reserve(fields.size());
    for (const FieldDef& f : fields)
        row->append(readValue(in, f.type));
    return in.ok();
}

// Each row needs at least one byte per field: refuse counts the data cannot hold,
// before reserving room for them.
bool plausibleRowCount(const Reader& in, quint32 rows, const QList<FieldDef>& fields) {
    // With no fields a row takes no bytes, so only zero rows pass. With 3 fields and 10 bytes
    // left, at most 3 rows pass (3 * 3 = 9 <= 10).
    return fields.isEmpty() ? rows == 0 : qint64(rows) * fields.size() <= in.remaining();
}

// Answers false so a decoder can end with return fail(...). Without an error pointer the message
// is dropped.
bool fail(QString* error, const char* what) {
    if (error)
        *error = QString::fromLatin1(what);
    return false;
}

} // namespace

int DataPacket::indexOf(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray encodePacket(const DataPacket& packet) {
    Writer out;
    out.put<quint32>(PacketMagic);
    writeFields(out, packet.fields);
    out.put<quint32>(quint32(packet.rows.size()));
    // Room for all rows at the size of the first ones, so a large packet is not
    // copied again and again while it grows.
    constexpr qsizetype Sample = 64;
    const qsizetype start = out.bytes.size();
    for (qsizetype r = 0; r < packet.rows.size(); ++r) {
        // At row 64 the bytes so far give an average row size, and room is reserved for all rows
        // plus a quarter. E.g. 6,400 bytes for 64 rows with 10,000 rows in all reserves start +
        // 100 * 10,000 * 5 / 4 = start + 1,250,000.
        if (r == Sample)
            out.bytes.reserve(start + (out.bytes.size() - start) / Sample * packet.rows.size() * 5 / 4);
        writeRow(out, packet.fields, packet.rows[r]);
    }
    return out.bytes;
}

// On failure, the fields and rows read so far stay in the packet.
bool decodePacket(const QByteArray& bytes, DataPacket* packet, QString* error) {
    Reader in(bytes);
    if (in.get<quint32>() != PacketMagic || !readFields(in, &packet->fields))
        return fail(error, "The data packet is damaged.");
    const quint32 rowCount = in.get<quint32>();
    packet->rows.clear();
    if (!in.ok() || !plausibleRowCount(in, rowCount, packet->fields))
        return fail(error, "The data packet is damaged.");
    packet->rows.reserve(qsizetype(rowCount));
    for (quint32 r = 0; r < rowCount; ++r) {
        Row row;
        if (!readRow(in, packet->fields, &row))
            return fail(error, "The data packet is damaged.");
        packet->rows.append(std::move(row));
    }
    return true;
}

// An empty original or current row is written as absent and decodes as an empty row. The assigned
// flags carry their own count.
QByteArray encodeDelta(const Delta& delta) {
    Writer out;
    out.put<quint32>(DeltaMagic);
    writeFields(out, delta.fields);
    out.put<quint32>(quint32(delta.changes.size()));
    for (const Change& c : delta.changes) {
        out.put<quint8>(quint8(c.kind));
        out.putFlag(!c.original.isEmpty());
        if (!c.original.isEmpty())
            writeRow(out, delta.fields, c.original);
        out.putFlag(!c.current.isEmpty());
        if (!c.current.isEmpty())
            writeRow(out, delta.fields, c.current);
        out.put<quint32>(quint32(c.assigned.size()));
        for (bool a : c.assigned)
            out.putFlag(a);
    }
    return out.bytes;
}

bool decodeDelta(const QByteArray& bytes, Delta* delta, QString* error) {
    Reader in(bytes);
    if (in.get<quint32>() != DeltaMagic || !readFields(in, &delta->fields))
        return fail(error, "The change log is damaged.");
    const quint32 count = in.get<quint32>();
    // Each change takes at least its kind byte, so a count above the bytes left cannot be met.
    if (!in.ok() || count > quint32(in.remaining()))
        return fail(error, "The change log is damaged.");
    delta->changes.clear();
    for (quint32 i = 0; i < count; ++i) {
        Change c;
        const quint8 kind = in.get<quint8>();
        // Only the three known kinds pass; a short read gives 0 and fails here.
        if (kind < Change::Insert || kind > Change::Delete)
            return fail(error, "The change log is damaged.");
        c.kind = Change::Kind(kind);
        if (in.getFlag() && !readRow(in, delta->fields, &c.original))
            return fail(error, "The change log is damaged.");
        if (in.getFlag() && !readRow(in, delta->fields, &c.current))
            return fail(error, "The change log is damaged.");
        const quint32 n = in.get<quint32>();
        // More assigned flags than fields are refused; fewer are kept as written.
        if (n > quint32(delta->fields.size()))
            return fail(error, "The change log is damaged.");
        c.assigned.resize(qsizetype(n));
        for (quint32 k = 0; k < n; ++k)
            c.assigned[qsizetype(k)] = in.getFlag();
        if (!in.ok())
            return fail(error, "The change log is damaged.");
        delta->changes.append(std::move(c));
    }
    return true;
}

QByteArray encodeApplyResult(const ApplyResult& result) {
    Writer out;
    out.put<quint32>(ResultMagic);
    out.put<qint32>(result.errorCount);
    out.put<quint32>(quint32(result.errors.size()));
    for (const ApplyError& e : result.errors) {
        out.put<qint32>(e.changeIndex);
        out.putText(e.message);
    }
    return out.bytes;
}

// All three header values are read before any check. Because the Reader answers defaults on a
// short read, one test covers the magic word, truncation and a count too large. errorCount is kept
// as sent and is not compared with the number of messages.
bool decodeApplyResult(const QByteArray& bytes, ApplyResult* result, QString* error) {
    Reader in(bytes);
    const quint32 magic = in.get<quint32>();
    const qint32 errorCount = in.get<qint32>();
    const quint32 count = in.get<quint32>();
    if (magic != ResultMagic || !in.ok() || count > quint32(in.remaining()))
        return fail(error, "The apply answer is damaged.");
    result->errorCount = errorCount;
    result->errors.clear();
    for (quint32 i = 0; i < count; ++i) {
        ApplyError e;
        e.changeIndex = in.get<qint32>();
        e.message = in.getText();
        result->errors.append(std::move(e));
    }
    if (!in.ok())
        return fail(error, "The apply answer is damaged.");
    return true;
}

} // namespace dataset
