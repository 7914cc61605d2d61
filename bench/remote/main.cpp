// Calls per second of "TServerMethods1.EchoString" through the real transport: TLS
// on loopback, one client, one server thread answering.

#include "platform/remote/RemoteClient.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Answers any command by appending a copy of the first value, or an invalid QVariant when the list
// is empty. The reply therefore carries the argument back.
class EchoSession : public remote::Session {
public:
    bool call(const QString&, QVariantList& values, QString*) override {
        values.append(values.value(0));
        return true;
    }
};

class EchoFactory : public remote::SessionFactory {
public:
    // Every login succeeds with a fresh echo session, whatever the credentials or peer address.
    std::unique_ptr<remote::Session> login(const remote::Credentials&, const QString&, QString*) override {
        return std::make_unique<EchoSession>();
    }
};

constexpr int kCalls = 5000;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir folder;
    EchoFactory factory;
    // The certificate is kept in the temporary folder. Port 0 at listen lets the system choose a
    // free port, which serverPort() reads back.
    remote::RemoteServer server(&factory, folder.filePath(QStringLiteral("certificate")));
    QString error;
    if (!server.listen(QHostAddress::LocalHost, 0, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    remote::RemoteClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(server.serverPort());
    client.setPinFile(folder.filePath(QStringLiteral("pins.txt")));
    if (!client.connectToServer(&error)) {
        out << error << Qt::endl;
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCalls; ++i) {
        QVariantList values{QStringLiteral("Hello")};
        if (!client.call(QStringLiteral("TServerMethods1.EchoString"), values, &error)) {
            out << error << Qt::endl;
            return 1;
        }
    }
    // The time is clamped to at least 1 ms so the division cannot be by zero. For example, 5000
    // calls in 2500 ms give 5000 * 1000 / 2500 = 2000 calls/s.
    const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
    out << "EchoString calls/s: " << (kCalls * 1000LL / ms) << Qt::endl;
    return 0;
}
