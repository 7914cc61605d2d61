#pragma once
// The rows and field descriptions a provider hands to a client dataset, and the
// change log a client dataset sends back. Both ends of the connection use these
// types and their binary form (encodePacket/decodePacket, encodeDelta/decodeDelta).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dataset {

// Column types as the grids and the edit code see them.
enum class FieldType : quint8 {
    String = 1, // VARCHAR / CHAR; size = characters
    WideString, // reserved for computed text columns
    Memo,       // BLOB SUB_TYPE TEXT
    Blob,       // binary BLOB
    Date,
    Time,
    DateTime, // TIMESTAMP
    Integer,  // SMALLINT / INTEGER
    LargeInt, // BIGINT
    Float,    // FLOAT / DOUBLE PRECISION
    Currency, // NUMERIC / DECIMAL with scale 2 and precision <= 18
    Numeric,  // other NUMERIC / DECIMAL
    Boolean
};

// Text types hold QString values; numeric types hold int, qlonglong or double.
inline bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo;
}
inline bool isNumericType(FieldType type) {
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float ||
           type == FieldType::Currency || type == FieldType::Numeric;
}

struct FieldDef {
    QString name; // distinct within the packet (a repeated join column gets "_1", "_2" ...)
    FieldType type = FieldType::String;
    int size = 0;          // characters for strings; the byte size the database reports in byteSize
    int byteSize = 0;      // bytes the database reserves (4 per UTF8 character)
    int scale = 0;         // digits after the point for Currency / Numeric
    QString originTable;   // table the column comes from; empty for expressions
    QString originColumn;  // column name in that table
    bool isKey = false;    // part of the origin table's primary key
    bool required = false; // NOT NULL in the origin table

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// Values: null QVariant for NULL; otherwise QString (String, WideString, Memo),
// QByteArray (Blob), QDate, QTime, QDateTime, int (Integer), qlonglong (LargeInt),
// double (Float, Currency, Numeric), bool (Boolean).
using Row = QList<QVariant>;

inline bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

struct DataPacket {
    QList<FieldDef> fields;
    QList<Row> rows;
    int indexOf(const QString& name) const; // case-insensitive; -1 when absent
};

// One change of the change log, in the order the client made them.
struct Change {
    enum Kind : quint8 { Insert = 1, Modify = 2, Delete = 3 };
    Kind kind = Modify;
    Row original;         // values as fetched (Modify, Delete); empty for Insert
    Row current;          // values to write (Insert, Modify); empty for Delete
    QList<bool> assigned; // per field: set by the client (Insert) or changed (Modify)
};

struct Delta {
    QList<FieldDef> fields;
    QList<Change> changes;
};

// Outcome of applying a change log: one message per refused change.
struct ApplyError {
    int changeIndex = -1;
    QString message;
};
struct ApplyResult {
    int errorCount = 0;
    QList<ApplyError> errors;
};

QByteArray encodePacket(const DataPacket& packet);
bool decodePacket(const QByteArray& bytes, DataPacket* packet, QString* error);
QByteArray encodeDelta(const Delta& delta);
bool decodeDelta(const QByteArray& bytes, Delta* delta, QString* error);
QByteArray encodeApplyResult(const ApplyResult& result);
bool decodeApplyResult(const QByteArray& bytes, ApplyResult* result, QString* error);

} // namespace dataset
