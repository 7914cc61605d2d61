/*
 * Builds a first-start data folder once per test program and copies it into each test's own
 * temporary folder. A LibraryServer is then started on the copy, and one session is logged in as
 * "L" with an empty password. The helpers wrap calls on that session: call adds the
 * "TServerMethods1." prefix and returns the list the call filled in. open stores a statement, then
 * runs DSProvider.Open and decodes the packet from the second returned value. apply sends an
 * encoded delta and decodes the result from the fourth. Failures are recorded as non-fatal test
 * failures, and an empty packet or result is returned so the test can go on.
 */
#include "tests/server/ServerFixture.h"

#include "server/LibraryStore.h"
#include "server/db/FbDatabase.h"
#include "server/db/SqlQuote.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// The data folder as the first start leaves it, built once per test program.
const QString& preparedFolder()
{
    // The function-local statics are built on the first call only, so prepare runs once per
    // program. The folder stays until the program exits.
    static QTemporaryDir folder;
    static const bool prepared = [] {
        const server::ServerPaths paths(folder.path());
        QString error;
        bool ok = server::LibraryStore(paths).prepare(&error);
        // The copies need not wait for the disk at each commit.
        for (const QString& file : {paths.mainDatabase(), paths.blankDatabase(), paths.usersDatabase()})
            ok = ok && server::db::FbDatabase().open(file, &error, server::db::FbDatabase::ForcedWrites::Off);
        // The path is returned even after a failure, so each test copies whatever was built and
        // then fails in its own SetUp.
        if (!ok)
            ADD_FAILURE() << error.toStdString();
        return ok;
    }();
    // prepared is never read; it only makes the lambda run once, on the first call.
    Q_UNUSED(prepared);
    static const QString path = folder.path();
    return path;
}

void copyFolder(const QString& from, const QString& to)
{
    // Hidden entries are included so that nothing the first start wrote is left out. Each target
    // path is rebuilt from the entry's path relative to the source.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
        // An ASSERT in this void helper returns from copyFolder only; SetUp goes on and fails
        // later at the login.
        if (entry.isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << target.toStdString();
    }
}

} // namespace

void ServerFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    copyFolder(preparedFolder(), dir_.path());
    // The paths and server are built only after the copy, so the server starts on this test's own
    // files and never on the shared prepared folder.
    paths_ = std::make_unique<server::ServerPaths>(dir_.path());
    server_ = std::make_unique<server::LibraryServer>(*paths_);
    QString error;
    session_ = login(QStringLiteral("L"), QString(), &error);
    ASSERT_TRUE(session_) << error.toStdString();
}

void ServerFixture::TearDown()
{
    // The session came from server_ and is released before the server.
    session_.reset();
    server_.reset();
}

std::unique_ptr<remote::Session> ServerFixture::login(const QString& user, const QString& password, QString* error)
{
    return server_->login(remote::Credentials{user, password, QString()}, QStringLiteral("127.0.0.1"), error);
}

QVariantList ServerFixture::call(const char* method, QVariantList values)
{
    QString error;
    // values is taken by value and filled in place by the session, so the returned list carries
    // the outputs, such as EchoString's answer at index 1.
    EXPECT_TRUE(session_->call(QStringLiteral("TServerMethods1.") + QLatin1String(method), values, &error))
        << method << ": " << error.toStdString();
    return values;
}

QString ServerFixture::callError(const QString& command, QVariantList values)
{
    QString error;
    EXPECT_FALSE(session_->call(command, values, &error)) << command.toStdString() << " succeeded";
    return error;
}

void ServerFixture::exec(const QString& sql)
{
    call("ExecDeleteOrUpdateQuery", {sql});
}

dataset::DataPacket ServerFixture::open(const char* prepareMethod, const QString& sql, const char* provider)
{
    call(prepareMethod, {sql});
    QVariantList values{QLatin1String(provider)};
    QString error;
    dataset::DataPacket packet;
    if (!session_->call(QStringLiteral("DSProvider.Open"), values, &error)) {
        ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
        return packet;
    }
    // The encoded packet comes back as the second value of the list the session filled.
    EXPECT_TRUE(dataset::decodePacket(values.value(1).toByteArray(), &packet, &error)) << error.toStdString();
    return packet;
}

dataset::ApplyResult ServerFixture::apply(const char* provider, const dataset::Delta& delta, int maxErrors)
{
    QVariantList values{QLatin1String(provider), dataset::encodeDelta(delta), maxErrors};
    QString error;
    dataset::ApplyResult result;
    if (!session_->call(QStringLiteral("DSProvider.ApplyUpdates"), values, &error)) {
        ADD_FAILURE() << error.toStdString();
        return result;
    }
    // The encoded result comes back as the fourth value, after the provider name, delta and error
    // limit that were sent.
    EXPECT_TRUE(dataset::decodeApplyResult(values.value(3).toByteArray(), &result, &error)) << error.toStdString();
    return result;
}

void ServerFixture::addLibrary(const QString& dbFile, const QString& name)
{
    // The template is closed on the server first, and only then is its file copied. Both the name
    // and the file are passed through quotedLiteral, so a quote in either cannot end the SQL
    // string.
    call("ExecCloseBlankDb", {QStringLiteral("blank.db")});
    ASSERT_TRUE(QFile::copy(paths_->blankDatabase(), paths_->libraryDatabase(dbFile)));
    exec(QStringLiteral("INSERT INTO DBS (DB_NAME, DB_FILE) VALUES (%1, %2)")
             .arg(server::db::quotedLiteral(name), server::db::quotedLiteral(dbFile)));
}
