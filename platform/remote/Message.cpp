/*
 * Serializes the four message kinds of the remote protocol through QDataStream at a fixed stream
 * version, writing a one-byte kind first. Call and reply values go as a count, then a tag byte and
 * the value for each. Only null, QString, int, long long, bool and QByteArray values can be sent.
 * decodeMessage accepts a payload only when the body parses, the stream reports no error and every
 * byte has been read.
 */
#include "platform/remote/Message.h"

#include <QDataStream>
#include <QIODevice>
#include <type_traits>

namespace remote {

namespace {

// These numbers are the bytes on the wire, so both ends must use the same values.
enum class Kind : quint8 { Hello = 1, Welcome = 2, Call = 3, Reply = 4 };
enum class Tag : quint8 { Null = 0, Text = 1, Integer = 2, Size = 3, Boolean = 4, Stream = 5 };

bool writeValues(QDataStream& out, const QVariantList& values, QString* error) {
    out << static_cast<quint32>(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // Null is tested before the type, so a value for which QVariant::isNull() is true is sent
        // as Null and read back as an invalid QVariant.
        if (value.isNull()) {
            out << static_cast<quint8>(Tag::Null);
            continue;
        }
        switch (value.metaType().id()) {
        case QMetaType::QString:
            out << static_cast<quint8>(Tag::Text) << value.toString();
            break;
        case QMetaType::Int:
            // An Int is sent as 32 bits and a LongLong as 64 bits. Any other integer type falls to
            // the default case and is refused, not converted.
            out << static_cast<quint8>(Tag::Integer) << static_cast<qint32>(value.toInt());
            break;
        case QMetaType::LongLong:
            out << static_cast<quint8>(Tag::Size) << static_cast<qint64>(value.toLongLong());
            break;
        case QMetaType::Bool:
            out << static_cast<quint8>(Tag::Boolean) << value.toBool();
            break;
        case QMetaType::QByteArray:
            out << static_cast<quint8>(Tag::Stream) << value.toByteArray();
            break;
        // The error names the position of the value in the list along with its type.
        default:
            *error = QStringLiteral("Value %1 has the type %2, which cannot be sent.")
                         .arg(i)
                         .arg(QLatin1String(value.typeName()));
            return false;
        }
    }
    return true;
}

// qint32 is int and qint64 is qlonglong, so values read back with the types sent.
static_assert(std::is_same_v<qint32, int> && std::is_same_v<qint64, qlonglong>);

// The value starts zeroed, so a read that runs past the end yields 0 or empty. decodeMessage then
// rejects the message because of the stream status.
template <typename T> QVariant readAs(QDataStream& in) {
    T value{};
    in >> value;
    return QVariant::fromValue(value);
}

bool readValues(QDataStream& in, QVariantList* values) {
    quint32 count = 0;
    in >> count;
    values->clear();
    // The loop stops at the first stream error, so a large count in a short payload ends at the
    // end of the data rather than adding count values.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 tag = 0;
        in >> tag;
        switch (static_cast<Tag>(tag)) {
        case Tag::Null:
            values->append(QVariant());
            break;
        case Tag::Text:
            values->append(readAs<QString>(in));
            break;
        case Tag::Integer:
            values->append(readAs<qint32>(in));
            break;
        case Tag::Size:
            values->append(readAs<qint64>(in));
            break;
        case Tag::Boolean:
            values->append(readAs<bool>(in));
            break;
        case Tag::Stream:
            values->append(readAs<QByteArray>(in));
            break;
        // An unknown tag stops the read; readBody passes the failure on and decodeMessage reports
        // a malformed message.
        default:
            return false;
        }
    }
    return in.status() == QDataStream::Ok;
}

struct Writer {
    QDataStream& out;
    QString* error;
    bool operator()(const Hello& m) const {
        out << static_cast<quint8>(Kind::Hello) << m.protocolVersion << m.credentials.user
            << m.credentials.password << m.credentials.uniqueId;
        return true;
    }
    bool operator()(const Welcome& m) const {
        out << static_cast<quint8>(Kind::Welcome) << m.accepted << m.message;
        return true;
    }
    bool operator()(const CallRequest& m) const {
        out << static_cast<quint8>(Kind::Call) << m.command;
        return writeValues(out, m.values, error);
    }
    bool operator()(const CallReply& m) const {
        out << static_cast<quint8>(Kind::Reply) << m.ok << m.error;
        return writeValues(out, m.values, error);
    }
};

// *message is assigned even when the values fail to read; the false result makes decodeMessage
// report the error.
bool readBody(QDataStream& in, Message* message) {
    quint8 kind = 0;
    in >> kind;
    switch (static_cast<Kind>(kind)) {
    case Kind::Hello: {
        Hello m;
        in >> m.protocolVersion >> m.credentials.user >> m.credentials.password >> m.credentials.uniqueId;
        *message = std::move(m);
        return true;
    }
    case Kind::Welcome: {
        Welcome m;
        in >> m.accepted >> m.message;
        *message = std::move(m);
        return true;
    }
    case Kind::Call: {
        CallRequest m;
        in >> m.command;
        const bool ok = readValues(in, &m.values);
        *message = std::move(m);
        return ok;
    }
    case Kind::Reply: {
        CallReply m;
        in >> m.ok >> m.error;
        const bool ok = readValues(in, &m.values);
        *message = std::move(m);
        return ok;
    }
    }
    return false;
}

} // namespace

bool encodeMessage(const Message& message, QByteArray* payload, QString* error) {
    payload->clear();
    QDataStream out(payload, QIODevice::WriteOnly);
    // Fixing the stream version keeps the byte format the same on both ends whatever Qt version
    // each links.
    out.setVersion(QDataStream::Qt_6_4);
    return std::visit(Writer{out, error}, message);
}

bool decodeMessage(const QByteArray& payload, Message* message, QString* error) {
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    // The atEnd() check also rejects payloads that have bytes left over after a valid message.
    if (!readBody(in, message) || in.status() != QDataStream::Ok || !in.atEnd()) {
        *error = QStringLiteral("Malformed message.");
        return false;
    }
    return true;
}

} // namespace remote
