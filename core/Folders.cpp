/*
 * Holds five program-wide folder paths as function-local statics returned by reference, so callers
 * can reassign them. InitClientFolders derives all of them from the application folder and the
 * per-user app-data location.
 */
#include "core/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString& ProgramDir() {
    static QString dir;
    return dir;
}

QString& UserProgramDir() {
    static QString dir;
    return dir;
}

QString& DataDir() {
    static QString dir;
    return dir;
}

QString& UserSettingsDir() {
    static QString dir;
    return dir;
}

QString& TempDir() {
    static QString dir;
    return dir;
}

void InitClientFolders() {
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/';
    ProgramDir() = QCoreApplication::applicationDirPath() + u'/';
    UserProgramDir() = user;
    TempDir() = user + QStringLiteral("cl_temp/");
    // DataDir starts as TempDir + "db/".
    DataDir() = TempDir() + QStringLiteral("db/");
    UserSettingsDir() = user + QStringLiteral("dorvale/");
    // Only these two folders are created here; TempDir and DataDir are not.
    QDir().mkpath(UserProgramDir());
    QDir().mkpath(UserSettingsDir());
}
