// tamberlo-server: the application server. Prepares its data folder (databases,
// certificate and library folders), then serves clients over the remote transport.
//   tamberlo-server [--port N] [--data DIR]

#include "platform/remote/RemoteServer.h"
#include "server/LibraryServer.h"
#include "server/LibraryStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamberlo-server"));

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

    const server::ServerPaths paths(parser.value(dataOption));
    QString error;
    if (!server::LibraryStore(paths).prepare(&error)) {
        err << "tamberlo-server: " << error << '\n';
        return 1;
    }
    server::LibraryServer library(paths);
    remote::RemoteServer remoteServer(&library, paths.tlsDir());
    if (!remoteServer.listen(QHostAddress::Any, quint16(port), &error)) {
        err << "tamberlo-server: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "listening on port " << remoteServer.serverPort() << Qt::endl;
    return app.exec();
}
