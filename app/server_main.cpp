// tamberlo-server: the application server. Prepares its data folder (databases,
// certificate and library folders), then serves clients over the remote transport.
//   tamberlo-server [--port N] [--data DIR]

#include "server/run/RunningServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSockets[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    if (::write(signalSockets[0], &byte, 1) < 0) {
        // Nothing to do in a signal handler; the byte of an earlier signal is pending.
    }
}

// SIGINT and SIGTERM end the event loop, so the connections close and the databases
// are detached. Installed before the Firebird client loads: it takes these signals for
// its own shutdown when nobody else has, and the process would then keep running.
void quitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamberlo-server"));
    quitOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Tamberlo application server."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port to listen on."),
                                        QStringLiteral("N"), QStringLiteral("1230"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder of the databases and files."), QStringLiteral("DIR"),
                                        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "tamberlo-server: --port needs a number from 0 to 65535\n";
        return 2;
    }

    QString error;
    server::RunningServer running;
    if (!running.start(parser.value(dataOption), QHostAddress::Any, quint16(port), &error)) {
        err << "tamberlo-server: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "listening on port " << running.port() << Qt::endl;
    return app.exec();
}
