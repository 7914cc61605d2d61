#include "platform/dataset/DataPacket.h"

#include <QDataStream>
#include <QIODevice>

namespace dataset {

namespace {

constexpr quint32 PacketMagic = 0x54444150; // "TDAP"
constexpr quint32 DeltaMagic = 0x5444444c;  // "TDDL"
constexpr quint32 ResultMagic = 0x54444152; // "TDAR"
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

void writeFields(QDataStream& out, const QList<FieldDef>& fields)
{
    out << quint32(fields.size());
    for (const FieldDef& f : fields)
        out << f.name << quint8(f.type) << qint32(f.size) << qint32(f.byteSize) << qint32(f.scale)
            << f.originTable << f.originColumn << f.isKey << f.required;
}

bool readFields(QDataStream& in, QList<FieldDef>* fields)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > 10000)
        return false;
    fields->clear();
    fields->reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        FieldDef f;
        quint8 type = 0;
        qint32 size = 0, byteSize = 0, scale = 0;
        in >> f.name >> type >> size >> byteSize >> scale >> f.originTable >> f.originColumn >> f.isKey
            >> f.required;
        if (type < quint8(FieldType::String) || type > quint8(FieldType::Boolean))
            return false;
        f.type = FieldType(type);
        f.size = size;
        f.byteSize = byteSize;
        f.scale = scale;
        fields->append(f);
    }
    return in.status() == QDataStream::Ok;
}

// A value is written as its field's type; NULL as a leading false flag.
void writeValue(QDataStream& out, FieldType type, const QVariant& v)
{
    const bool present = v.isValid() && !v.isNull();
    out << present;
    if (!present)
        return;
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: out << v.toString(); break;
    case FieldType::Blob: out << v.toByteArray(); break;
    case FieldType::Date: out << v.toDate(); break;
    case FieldType::Time: out << v.toTime(); break;
    case FieldType::DateTime: out << v.toDateTime(); break;
    case FieldType::Integer: out << qint32(v.toInt()); break;
    case FieldType::LargeInt: out << qint64(v.toLongLong()); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric: out << v.toDouble(); break;
    case FieldType::Boolean: out << v.toBool(); break;
    }
}

bool readValue(QDataStream& in, FieldType type, QVariant* v)
{
    bool present = false;
    in >> present;
    if (!present) {
        *v = QVariant();
        return in.status() == QDataStream::Ok;
    }
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: { QString s; in >> s; *v = s; break; }
    case FieldType::Blob: { QByteArray b; in >> b; *v = b; break; }
    case FieldType::Date: { QDate d; in >> d; *v = d; break; }
    case FieldType::Time: { QTime t; in >> t; *v = t; break; }
    case FieldType::DateTime: { QDateTime t; in >> t; *v = t; break; }
    case FieldType::Integer: { qint32 i = 0; in >> i; *v = int(i); break; }
    case FieldType::LargeInt: { qint64 i = 0; in >> i; *v = qlonglong(i); break; }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric: { double d = 0; in >> d; *v = d; break; }
    case FieldType::Boolean: { bool b = false; in >> b; *v = b; break; }
    }
    return in.status() == QDataStream::Ok;
}

void writeRow(QDataStream& out, const QList<FieldDef>& fields, const Row& row)
{
    for (int i = 0; i < fields.size(); ++i)
        writeValue(out, fields[i].type, i < row.size() ? row[i] : QVariant());
}

bool readRow(QDataStream& in, const QList<FieldDef>& fields, Row* row)
{
    row->resize(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        if (!readValue(in, fields[i].type, &(*row)[i]))
            return false;
    return true;
}

bool fail(QString* error, const char* what)
{
    if (error)
        *error = QString::fromLatin1(what);
    return false;
}

} // namespace

int DataPacket::indexOf(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray encodePacket(const DataPacket& packet)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << PacketMagic;
    writeFields(out, packet.fields);
    out << quint32(packet.rows.size());
    for (const Row& row : packet.rows)
        writeRow(out, packet.fields, row);
    return bytes;
}

bool decodePacket(const QByteArray& bytes, DataPacket* packet, QString* error)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0, rowCount = 0;
    in >> magic;
    if (magic != PacketMagic || !readFields(in, &packet->fields))
        return fail(error, "The data packet is damaged.");
    in >> rowCount;
    packet->rows.clear();
    // Each row needs at least one byte per field; refuse counts the bytes cannot hold.
    if (in.status() != QDataStream::Ok || (!packet->fields.isEmpty() && rowCount > quint32(bytes.size())))
        return fail(error, "The data packet is damaged.");
    packet->rows.reserve(int(rowCount));
    for (quint32 r = 0; r < rowCount; ++r) {
        Row row;
        if (!readRow(in, packet->fields, &row))
            return fail(error, "The data packet is damaged.");
        packet->rows.append(std::move(row));
    }
    return true;
}

QByteArray encodeDelta(const Delta& delta)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << DeltaMagic;
    writeFields(out, delta.fields);
    out << quint32(delta.changes.size());
    for (const Change& c : delta.changes) {
        out << quint8(c.kind);
        out << bool(!c.original.isEmpty());
        if (!c.original.isEmpty())
            writeRow(out, delta.fields, c.original);
        out << bool(!c.current.isEmpty());
        if (!c.current.isEmpty())
            writeRow(out, delta.fields, c.current);
        out << quint32(c.assigned.size());
        for (bool a : c.assigned)
            out << a;
    }
    return bytes;
}

bool decodeDelta(const QByteArray& bytes, Delta* delta, QString* error)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0, count = 0;
    in >> magic;
    if (magic != DeltaMagic || !readFields(in, &delta->fields))
        return fail(error, "The change log is damaged.");
    in >> count;
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size()))
        return fail(error, "The change log is damaged.");
    delta->changes.clear();
    for (quint32 i = 0; i < count; ++i) {
        Change c;
        quint8 kind = 0;
        bool hasOriginal = false, hasCurrent = false;
        in >> kind >> hasOriginal;
        if (kind < Change::Insert || kind > Change::Delete)
            return fail(error, "The change log is damaged.");
        c.kind = Change::Kind(kind);
        if (hasOriginal && !readRow(in, delta->fields, &c.original))
            return fail(error, "The change log is damaged.");
        in >> hasCurrent;
        if (hasCurrent && !readRow(in, delta->fields, &c.current))
            return fail(error, "The change log is damaged.");
        quint32 n = 0;
        in >> n;
        if (n > quint32(delta->fields.size()))
            return fail(error, "The change log is damaged.");
        c.assigned.resize(int(n));
        for (quint32 k = 0; k < n; ++k) {
            bool a = false;
            in >> a;
            c.assigned[int(k)] = a;
        }
        if (in.status() != QDataStream::Ok)
            return fail(error, "The change log is damaged.");
        delta->changes.append(std::move(c));
    }
    return true;
}

QByteArray encodeApplyResult(const ApplyResult& result)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << ResultMagic << qint32(result.errorCount) << quint32(result.errors.size());
    for (const ApplyError& e : result.errors)
        out << qint32(e.changeIndex) << e.message;
    return bytes;
}

bool decodeApplyResult(const QByteArray& bytes, ApplyResult* result, QString* error)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0, count = 0;
    qint32 errorCount = 0;
    in >> magic >> errorCount >> count;
    if (magic != ResultMagic || in.status() != QDataStream::Ok || count > quint32(bytes.size()))
        return fail(error, "The apply answer is damaged.");
    result->errorCount = errorCount;
    result->errors.clear();
    for (quint32 i = 0; i < count; ++i) {
        ApplyError e;
        qint32 index = 0;
        in >> index >> e.message;
        e.changeIndex = index;
        result->errors.append(e);
    }
    if (in.status() != QDataStream::Ok)
        return fail(error, "The apply answer is damaged.");
    return true;
}

} // namespace dataset
