#pragma once
// The messages the two ends exchange, each carried as the payload of one frame and
// written with QDataStream (Qt_6_4). Values keep their exact type through a type tag:
// text (QString), 32-bit integer (int), 64-bit size (qlonglong), Boolean (bool),
// stream (QByteArray) and null (an invalid or null QVariant, read back as QVariant()).

#include "platform/remote/Session.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <variant>

namespace remote {

constexpr quint32 kProtocolVersion = 1;

// Client → server, first message: who is connecting.
struct Hello {
    quint32 protocolVersion = kProtocolVersion;
    Credentials credentials;
};

// Server → client: the answer to Hello.
struct Welcome {
    bool accepted = false;
    QString message; // why the login was refused
};

// Client → server: one remote method, e.g. "TServerMethods1.EchoString".
struct CallRequest {
    QString command;
    QVariantList values;
};

// Server → client: the outcome of a call, or the reason a connection is being dropped.
struct CallReply {
    bool ok = false;
    QString error;
    QVariantList values; // the parameters after the call, the answer appended
};

using Message = std::variant<Hello, Welcome, CallRequest, CallReply>;

// Fails when a value has a type the transport cannot carry.
bool encodeMessage(const Message& message, QByteArray* payload, QString* error);
// Fails on anything but exactly one well-formed message.
bool decodeMessage(const QByteArray& payload, Message* message, QString* error);

} // namespace remote
