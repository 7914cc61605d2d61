/*
 * Converts between Firebird's XSQLVAR buffers and QVariant values. describeColumn maps a described
 * column to a FieldDef, and readColumn decodes one fetched value according to that field's type.
 * bindParameter writes a QVariant into a parameter variable, rewriting the variable's type to the
 * form the value is sent in. Dates and times convert through Julian days and tenths of
 * milliseconds, and blobs are streamed in segments within the caller's transaction. Parameter data
 * lives in caller-owned QByteArray storage, which must stay alive until the statement runs.
 */
#include "server/db/FbValues.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace server::db {

using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Firebird counts days from 17 November 1858 (Modified Julian Day 0).
constexpr qint64 JulianDayOfFirebirdDayZero = 2400001;
// Text columns in this charset are delivered as Blob bytes rather than as strings.
constexpr int CharsetOctets = 1;
constexpr int TimeUnitsPerMsec = 10; // ISC_TIME counts 1/10000 seconds

int baseType(const XSQLVAR& v)
{
    // The low bit of sqltype only marks a nullable variable, so masking it leaves the type. For
    // example, SQL_LONG | 1 becomes SQL_LONG.
    return v.sqltype & ~1;
}

int charsetOf(const XSQLVAR& v)
{
    // For text columns the charset id sits in the low byte of sqlsubtype.
    return v.sqlsubtype & 0xff;
}

int bytesPerCharacter(int charset)
{
    switch (charset) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

double powerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

FieldType scaledType(int scale)
{
    // A scale of -2 counts as currency and any other non-zero scale as numeric. For example,
    // NUMERIC(18,2) becomes Currency and NUMERIC(18,4) becomes Numeric.
    return scale == -2 ? FieldType::Currency : FieldType::Numeric;
}

QDate toDate(ISC_DATE d)
{
    // ISC_DATE 1 becomes Julian day 2400002, which is 18 November 1858.
    return QDate::fromJulianDay(qint64(d) + JulianDayOfFirebirdDayZero);
}

QTime toTime(ISC_TIME t)
{
    // Integer division drops the finest digit. For example, 123456789 units become 12345678
    // milliseconds.
    return QTime::fromMSecsSinceStartOfDay(int(t / TimeUnitsPerMsec));
}

ISC_DATE fromDate(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - JulianDayOfFirebirdDayZero);
}

ISC_TIME fromTime(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * TimeUnitsPerMsec;
}

bool readBlob(const XSQLVAR& v, BlobContext ctx, QByteArray* bytes, FbStatus& status)
{
    ISC_QUAD id;
    std::memcpy(&id, v.sqldata, sizeof id);
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status.vector, ctx.db, ctx.tr, &blob, &id, 0, nullptr))
        return false;
    bytes->clear();
    char segment[32768];
    // isc_get_segment returns 0 for a full segment and isc_segment for a partial one, and both are
    // appended. Any other code ends the loop.
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status.vector, &blob, &got, sizeof segment, segment);
        if (rc != 0 && rc != isc_segment)
            break;
        bytes->append(segment, got);
    }
    // Only end-of-blob counts as success. Any other stop leaves its error in status, and the blob
    // is closed either way.
    const bool ended = status.vector[1] == isc_segstr_eof;
    FbStatus closeStatus;
    isc_close_blob(closeStatus.vector, &blob);
    if (!ended)
        return false;
    // Clears the end-of-blob code so the caller does not report it as an error.
    status = FbStatus();
    return true;
}

bool writeBlob(const QByteArray& bytes, BlobContext ctx, ISC_QUAD* id, FbStatus& status)
{
    isc_blob_handle blob = 0;
    if (isc_create_blob2(status.vector, ctx.db, ctx.tr, &blob, id, 0, nullptr))
        return false;
    constexpr int SegmentSize = 32768;
    // Data is written in pieces of at most 32768 bytes, because a segment length is an unsigned
    // short. For example, 70000 bytes go as 32768, 32768 and 4464. Empty input writes no segment
    // and yields an empty blob.
    for (qsizetype at = 0; at < bytes.size(); at += SegmentSize) {
        const auto len = static_cast<unsigned short>(qMin<qsizetype>(SegmentSize, bytes.size() - at));
        if (isc_put_segment(status.vector, &blob, len, bytes.constData() + at)) {
            FbStatus cancelStatus;
            // Cancelling discards the partly written blob.
            isc_cancel_blob(cancelStatus.vector, &blob);
            return false;
        }
    }
    return isc_close_blob(status.vector, &blob) == 0;
}

template <typename T>
void store(QByteArray* storage, XSQLVAR& v, int type, T value)
{
    // Copies the value into storage and points the variable at it. The type is set with the
    // nullable bit, so the engine reads the indicator that bindParameter set.
    storage->resize(sizeof(T));
    std::memcpy(storage->data(), &value, sizeof(T));
    v.sqltype = ISC_SHORT(type | 1);
    v.sqllen = ISC_SHORT(sizeof(T));
    v.sqldata = storage->data();
}

// Text, and parameters whose type the engine left open, are sent as text.
bool bindText(XSQLVAR& v, const QVariant& value, QByteArray* storage, FbStatus& status)
{
    *storage = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    // The limit follows from sqllen being an ISC_SHORT.
    if (storage->size() > 32767) {
        // Builds a string-truncation status by hand so that message() reports it like an engine
        // error.
        std::memset(status.vector, 0, sizeof status.vector);
        status.vector[0] = isc_arg_gds;
        status.vector[1] = isc_string_truncation;
        status.vector[2] = isc_arg_end;
        return false;
    }
    // Sent as fixed text of exactly its byte length, so no blank padding is added.
    v.sqltype = SQL_TEXT | 1;
    v.sqllen = ISC_SHORT(storage->size());
    v.sqldata = storage->data();
    return true;
}

} // namespace

bool isNullValue(const QVariant& value)
{
    // Beyond empty QVariants, an invalid date, time or timestamp, such as a default-constructed
    // QDate, is also bound as NULL.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QTime: return !value.toTime().isValid();
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    default: return false;
    }
}

std::optional<FieldDef> describeColumn(const XSQLVAR& v)
{
    FieldDef f;
    f.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
    f.originTable = QString::fromUtf8(v.relname, v.relname_length);
    if (!f.originTable.isEmpty())
        f.originColumn = QString::fromUtf8(v.sqlname, v.sqlname_length);
    // Only table columns declared not null are required. Expressions never are.
    f.required = !f.originTable.isEmpty() && !(v.sqltype & 1);
    switch (baseType(v)) {
    case SQL_TEXT:
    case SQL_VARYING:
        // The size is counted in characters. For example, VARCHAR(10) in UTF8 has sqllen 40 and
        // gets size 10, while octets keep their byte length.
        f.byteSize = v.sqllen;
        if (charsetOf(v) == CharsetOctets) {
            f.type = FieldType::Blob;
            f.size = v.sqllen;
        } else {
            f.type = FieldType::String;
            f.size = v.sqllen / bytesPerCharacter(charsetOf(v));
        }
        break;
    case SQL_NULL: f.type = FieldType::String; break;
    // Subtype 1 is a text blob and is delivered as a Memo string. Every other subtype is delivered
    // as Blob bytes.
    case SQL_BLOB: f.type = v.sqlsubtype == 1 ? FieldType::Memo : FieldType::Blob; break;
    case SQL_TYPE_DATE: f.type = FieldType::Date; break;
    case SQL_TYPE_TIME: f.type = FieldType::Time; break;
    case SQL_TIMESTAMP: f.type = FieldType::DateTime; break;
    case SQL_SHORT:
    case SQL_LONG:
        f.type = v.sqlscale == 0 ? FieldType::Integer : scaledType(v.sqlscale);
        // The scale is stored as a positive digit count. For example, sqlscale -2 gives scale 2.
        f.scale = -v.sqlscale;
        break;
    case SQL_INT64:
        f.type = v.sqlscale == 0 ? FieldType::LargeInt : scaledType(v.sqlscale);
        f.scale = -v.sqlscale;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: f.type = FieldType::Float; break;
    case SQL_BOOLEAN: f.type = FieldType::Boolean; break;
    default: return std::nullopt;
    }
    return f;
}

bool readColumn(const XSQLVAR& v, FieldType type, BlobContext blobs, QVariant* value, FbStatus& status)
{
    // Only nullable variables carry an indicator. A negative indicator means the value is NULL.
    if ((v.sqltype & 1) && *v.sqlind < 0) {
        *value = QVariant();
        return true;
    }
    const char* data = v.sqldata;
    switch (baseType(v)) {
    case SQL_TEXT: {
        if (type == FieldType::Blob) {
            *value = QByteArray(data, v.sqllen);
            break;
        }
        // CHAR values come padded with blanks; Firebird compares them without the padding.
        int len = v.sqllen;
        // Strips every trailing blank. For example, CHAR(4) 'AB  ' becomes "AB".
        while (len > 0 && data[len - 1] == ' ')
            --len;
        *value = QString::fromUtf8(data, len);
        break;
    }
    case SQL_VARYING: {
        ISC_USHORT len = 0;
        // A VARYING value starts with its two-byte length, followed by the data.
        std::memcpy(&len, data, sizeof len);
        if (type == FieldType::Blob)
            *value = QByteArray(data + 2, len);
        else
            *value = QString::fromUtf8(data + 2, len);
        break;
    }
    case SQL_NULL: *value = QVariant(); break;
    case SQL_BLOB: {
        QByteArray bytes;
        if (!readBlob(v, blobs, &bytes, status))
            return false;
        if (type == FieldType::Memo)
            *value = QString::fromUtf8(bytes);
        else
            *value = bytes;
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, data, sizeof d);
        *value = toDate(d);
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, data, sizeof t);
        *value = toTime(t);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        *value = QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 raw = 0;
        if (baseType(v) == SQL_SHORT) {
            ISC_SHORT s;
            std::memcpy(&s, data, sizeof s);
            raw = s;
        } else if (baseType(v) == SQL_LONG) {
            ISC_LONG l;
            std::memcpy(&l, data, sizeof l);
            raw = l;
        } else {
            ISC_INT64 l;
            std::memcpy(&l, data, sizeof l);
            raw = l;
        }
        // Scaled values become double. For example, raw 12345 with sqlscale -2 becomes 123.45.
        // Unscaled values stay qint64 for LargeInt and become int otherwise.
        if (v.sqlscale != 0)
            *value = double(raw) * powerOfTen(v.sqlscale);
        else if (type == FieldType::LargeInt)
            *value = qlonglong(raw);
        else
            *value = int(raw);
        break;
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, data, sizeof f);
        *value = double(f);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, data, sizeof d);
        *value = d;
        break;
    }
    case SQL_BOOLEAN: *value = *reinterpret_cast<const unsigned char*>(data) != 0; break;
    default: *value = QVariant(); break;
    }
    return true;
}

bool bindParameter(XSQLVAR& v, const QVariant& value, BlobContext blobs, QByteArray* storage,
                   ISC_SHORT* indicator, FbStatus& status)
{
    // Every parameter gets an indicator, since all bound types are marked nullable.
    v.sqlind = indicator;
    *indicator = 0;
    if (isNullValue(value)) {
        *indicator = -1;
        v.sqltype = ISC_SHORT(v.sqltype | 1);
        // A NULL still gets a data buffer: at least 8 bytes, or the declared length plus a
        // two-byte length prefix.
        storage->resize(qMax<int>(8, v.sqllen + 2));
        v.sqldata = storage->data();
        return true;
    }
    switch (baseType(v)) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled values are multiplied out and rounded, because a product such as 19.99 × 100 may
        // land just under 1999. The result is sent as INT64 with the variable's scale.
        if (v.sqlscale < 0)
            store<ISC_INT64>(storage, v, SQL_INT64, std::llround(value.toDouble() * powerOfTen(-v.sqlscale)));
        else
            store<ISC_INT64>(storage, v, SQL_INT64, value.toLongLong());
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // Every floating-point parameter is sent as a double.
    case SQL_D_FLOAT: store<double>(storage, v, SQL_DOUBLE, value.toDouble()); break;
    case SQL_TYPE_DATE: store<ISC_DATE>(storage, v, SQL_TYPE_DATE, fromDate(value.toDate())); break;
    case SQL_TYPE_TIME: store<ISC_TIME>(storage, v, SQL_TYPE_TIME, fromTime(value.toTime())); break;
    case SQL_TIMESTAMP: {
        const QDateTime dt = value.toDateTime();
        ISC_TIMESTAMP ts{fromDate(dt.date()), fromTime(dt.time())};
        store<ISC_TIMESTAMP>(storage, v, SQL_TIMESTAMP, ts);
        break;
    }
    case SQL_BOOLEAN: store<unsigned char>(storage, v, SQL_BOOLEAN, value.toBool() ? 1 : 0); break;
    case SQL_BLOB: {
        // The blob is created in the caller's transaction before the statement runs, and only its
        // id is bound.
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        ISC_QUAD id{};
        if (!writeBlob(bytes, blobs, &id, status))
            return false;
        store<ISC_QUAD>(storage, v, SQL_BLOB, id);
        break;
    }
    // Text types, and any type not handled above, are sent as text for the engine to convert.
    default: return bindText(v, value, storage, status);
    }
    return true;
}

} // namespace server::db
