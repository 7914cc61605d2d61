/*
 * Builds a data module wired to a TestServer. The global folder paths are pointed into the
 * client's temporary folder and created there, and the station mode, host and port globals are set
 * to the server. The server certificate pin file is kept in that folder, and a login answer with
 * the given user id and password is queued. One EchoString call then forces connect and login.
 * Success sets connected_, while an AppError is kept as connectError() instead of leaving the
 * constructor.
 */
#include "tests/support/TestClient.h"

#include "core/Folders.h"
#include "core/Globals.h"
#include "core/LoginForm1.h"
#include "core/ServerMethods1Client.h"
#include "platform/error/AppError.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QLineEdit>

TestClient::TestClient(TestServer& server, const QString& userId, const QString& password)
{
    Dialogs::setScripted(true);
    ProgramDir() = dir_.path() + QStringLiteral("/program/");
    UserProgramDir() = dir_.path() + QStringLiteral("/user/");
    TempDir() = dir_.path() + QStringLiteral("/cl_temp/");
    DataDir() = TempDir() + QStringLiteral("db/");
    UserSettingsDir() = dir_.path() + QStringLiteral("/settings/");
    for (const QString& folder : {ProgramDir(), UserProgramDir(), TempDir(), DataDir(), UserSettingsDir()})
        QDir().mkpath(folder);

    StationMode = QStringLiteral("L");
    ServerHost = QStringLiteral("127.0.0.1");
    ServerPortStr = QString::number(server.port());
    dm_ = std::make_unique<TDM>();
    dm_->SQLConnection1.setPinFile(dir_.path() + QStringLiteral("/known_servers"));
    dm_->AssignProviders();
    Dialogs::setNextAnswer(QDialog::Accepted, [userId, password](QDialog* dialog) {
        auto* login = static_cast<TLoginForm1*>(dialog);
        login->Edit1->setText(userId);
        login->Edit2->setText(password);
    });
    try {
        dm_->GetServerMethods1Client()->EchoString(QStringLiteral("Hello"));
        connected_ = true;
    } catch (const AppError& e) {
        error_ = e.message();
    }
}

TestClient::~TestClient()
{
    // Resetting dm_ explicitly destroys the data module while its folders in dir_ still exist.
    dm_.reset();
}
