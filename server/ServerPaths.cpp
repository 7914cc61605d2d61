/*
 * Derives every server path from one data folder, which the constructor makes absolute and cleans
 * once. Names that come from clients are accepted only as bare file names, so a library's database
 * file or data folder never resolves outside that folder.
 */
#include "server/ServerPaths.h"

#include <QDir>
#include <QFileInfo>

namespace server {

// For example, "data/./x/" with /srv as the working folder becomes "/srv/data/x".
ServerPaths::ServerPaths(QString dataDir)
    : dataDir_(QDir::cleanPath(QDir(dataDir).absolutePath()))
{
}

QString ServerPaths::mainDatabase() const
{
    return libraryDatabase(QLatin1String(MainDatabaseFile));
}

QString ServerPaths::blankDatabase() const
{
    return dataDir_ + u'/' + QLatin1String(BlankDatabaseFile);
}

QString ServerPaths::usersDatabase() const
{
    return dataDir_ + u'/' + QLatin1String(UsersDatabaseFile);
}

QString ServerPaths::libraryDatabase(const QString& dbFile) const
{
    return isPlainFileName(dbFile) ? dataDir_ + u'/' + dbFile : QString();
}

QString ServerPaths::tlsDir() const
{
    return dataDir_ + QStringLiteral("/tls");
}

QString ServerPaths::librariesDir() const
{
    return dataDir_ + QStringLiteral("/libraries");
}

QString ServerPaths::libraryDataDir(const QString& dbFile) const
{
    // completeBaseName drops only the last extension: "db.fdb" gives "db" and "a.b.fdb" gives
    // "a.b". A name such as ".fdb" gives an empty base and is refused.
    const QString base = QFileInfo(dbFile).completeBaseName();
    if (!isPlainFileName(dbFile) || base.isEmpty())
        return {};
    return librariesDir() + u'/' + base;
}

QString ServerPaths::sharedDir() const
{
    return dataDir_ + QStringLiteral("/shared");
}

bool ServerPaths::isPlainFileName(const QString& name)
{
    // For example, "lib2.fdb" passes, while "x/../y" and "C:db.fdb" fail.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(u':') && !name.contains(QChar(0));
}

} // namespace server
