// Time from the program's start to the end of its start-up sequence, against a
// tamberlo-server on loopback with a fresh data folder: the splash, the data module,
// the connection test with the login, the downloads, the field names, the library
// list and the settings. The first run also pins the server's certificate and
// fills the empty local folders; the later runs find the local files in place.

#include "core/AboutBox.h"
#include "core/DataModule.h"
#include "core/Globals.h"
#include "core/LoginForm1.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {

constexpr int Runs = 5;

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

bool waitForServer(quint16 port)
{
    for (int i = 0; i < 300; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// One start of the program, as its entry runs it; answers the milliseconds taken.
qint64 startOnce(bool* ok)
{
    QElapsedTimer timer;
    timer.start();
    TAboutBox splash;
    AboutBox = &splash;
    splash.BitBtn1->hide();
    splash.show();
    QApplication::processEvents();
    Dialogs::setNextAnswer(QDialog::Accepted, [](QDialog* dialog) {
        static_cast<TLoginForm1*>(dialog)->Edit1->setText(QStringLiteral("bench"));
    });
    TDM dm;
    *ok = dm.DataModuleCreate();
    QApplication::processEvents();
    const qint64 elapsed = timer.elapsed();
    dm.DataModuleDestroy();
    AboutBox = nullptr;
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const quint16 port = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(TAMBERLO_SERVER_PROGRAM),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                  home.filePath(QStringLiteral("server"))});
    if (!waitForServer(port)) {
        out << "the server did not start" << Qt::endl;
        return 1;
    }

    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    QFile ini(config + QStringLiteral("/lib_clnt.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[server]\r\nHost=127.0.0.1\r\nPort=%1\r\nUserid=bench\r\n").arg(port).toUtf8());
    ini.close();

    Dialogs::setScripted(true);
    StationMode = QStringLiteral("L");
    QList<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        bool ok = false;
        times.append(startOnce(&ok));
        if (!ok) {
            out << "start-up failed: " << Dialogs::lastText() << Qt::endl;
            return 1;
        }
    }
    out << "start-up, first run (empty local folders): " << times.first() << " ms" << Qt::endl;
    QList<qint64> later = times.mid(1);
    std::sort(later.begin(), later.end());
    out << "start-up, later runs: median " << later.at(later.size() / 2) << " ms, min " << later.first()
        << " ms, max " << later.last() << " ms" << Qt::endl;

    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
