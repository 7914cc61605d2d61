// Backups and restores of a real embedded database and its data folder.
#include "server/files/Backups.h"

#include "server/db/FbDatabase.h"

#include "platform/ini/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace server::files;

namespace {

// Tests runBackup, runRestore, runDataRestore and backupFiles on one library laid out under a
// fresh temporary directory: a database file, a data folder and a backup folder. SetUp writes two
// data files and creates a BOOKS table with two rows through db_. db_ stays open until a test
// closes it, which lets a backup run while the database is in use. Helpers read data files and the
// backup and restore logs (both in the data folder), list titles through a separate connection,
// and run one backup that returns the newest .fbk name. The tests check successful runs, and also
// that refused or failed restores leave the database and data folder unchanged.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The brace order fills database, dataDir and backupDir. The backup folder is not created
        // here: tests that put files into it without running backUp make it themselves.
        library_ = {dir_.filePath(u"east.fdb"_s), dir_.filePath(u"libraries/east"_s),
                    dir_.filePath(u"backups/east"_s)};
        ASSERT_TRUE(QDir().mkpath(library_.dataDir));
        // These exact bytes and the nested view file are what DataFolderComesBackFromItsZip
        // expects to find again after a restore.
        writeData(u"dd.txt"_s, "7\r\n14\r\n");
        writeData(u"view/LIBRARY/Summary.htm"_s, "<p>x</p>");
        QString error;
        ASSERT_TRUE(db_.create(library_.database, &error)) << error.toStdString();
        for (const char* sql :
             {"CREATE TABLE BOOKS (ID INTEGER, TITLE VARCHAR(40))", "INSERT INTO BOOKS VALUES (1, 'Emma')",
              "INSERT INTO BOOKS VALUES (2, 'Persuasion')"})
            ASSERT_TRUE(db_.execute(QString::fromLatin1(sql), &error)) << error.toStdString();
    }

    // Creates the parent folders first, so relative paths with subfolders work. Because the ASSERT
    // is inside a void helper, a failure ends only this helper, not the whole test.
    void writeData(const QString& relative, const QByteArray& bytes) {
        const QString path = QDir(library_.dataDir).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing or unreadable file reads as an empty array, so an absent file compares equal to
    // empty contents.
    QByteArray data(const QString& relative) const {
        QFile file(QDir(library_.dataDir).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens its own FbDatabase on each call instead of using db_, so it reads the file as it is on
    // disk, including after a restore has replaced it. A failed open or query is reported without
    // stopping the test and gives an empty list.
    QStringList titles() {
        server::db::FbDatabase db;
        QString error;
        dataset::DataPacket packet;
        EXPECT_TRUE(db.open(library_.database, &error) &&
                    db.query(u"SELECT TITLE FROM BOOKS ORDER BY ID"_s, &packet, &error))
            << error.toStdString();
        QStringList result;
        for (const dataset::Row& row : packet.rows)
            result << row.value(0).toString();
        return result;
    }

    QString log(const char* name) const { return QString::fromUtf8(data(QString::fromLatin1(name))); }

    // backupFiles(..., false) lists database backups newest first (ListsNewestFirstByKind checks
    // this), so the first name is the backup just made. If nothing is listed, the result is an
    // empty string.
    QString backUp() {
        QString error;
        EXPECT_TRUE(runBackup(library_, &error)) << error.toStdString();
        const QStringList files = backupFiles(library_, false);
        return files.isEmpty() ? QString() : files.first();
    }

    QTemporaryDir dir_;
    LibraryLocation library_;
    server::db::FbDatabase db_;
};

TEST_F(BackupTest, RestoreBringsBackADeletedRow) {
    // The backup runs while the database is open, as it is for connected clients.
    const QString backup = backUp();
    ASSERT_FALSE(backup.isEmpty());
    // Backup names start with the database's base name followed by an underscore, as east_ here.
    EXPECT_TRUE(backup.startsWith(u"east_"_s));
    EXPECT_TRUE(log("last_backup.log").contains(u"Backup completed successfully"_s))
        << log("last_backup.log").toStdString();

    QString error;
    // The row is deleted and db_ is closed before the restore. titles confirms the row is gone, so
    // its return can only come from the backup.
    ASSERT_TRUE(db_.execute(u"DELETE FROM BOOKS WHERE ID = 2"_s, &error)) << error.toStdString();
    db_.close();
    ASSERT_EQ(titles(), QStringList{u"Emma"_s});

    ASSERT_TRUE(runRestore(library_, backup, &error)) << error.toStdString();
    EXPECT_EQ(titles(), (QStringList{u"Emma"_s, u"Persuasion"_s}));
    EXPECT_TRUE(log("last_restore.log").contains(u"Restore completed successfully"_s));
    // The .restoring file next to the database must be gone after success, so no temporary copy is
    // left behind.
    EXPECT_FALSE(QFile::exists(library_.database + u".restoring"_s));
}

// 4096 bytes of 'x' are not a backup. The restore must fail with a message, keep both rows, write
// ERROR! to the log and leave no .restoring file.
TEST_F(BackupTest, FailedRestoreLeavesTheOldDatabase) {
    db_.close();
    ASSERT_TRUE(QDir().mkpath(library_.backupDir));
    QFile damaged(QDir(library_.backupDir).filePath(u"east_damaged.fbk"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    QString error;
    EXPECT_FALSE(runRestore(library_, u"east_damaged.fbk"_s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(titles(), (QStringList{u"Emma"_s, u"Persuasion"_s}));
    EXPECT_TRUE(log("last_restore.log").contains(u"ERROR!"_s));
    EXPECT_FALSE(QFile::exists(library_.database + u".restoring"_s));
}

TEST_F(BackupTest, OnlyListedBackupsCanBeRestored) {
    backUp();
    db_.close();
    // Each name is refused with a message: a path leading out of the folder, a file that does not
    // exist, the database file itself, and a real name taken from the zip list. Only names from
    // the database backup list can be restored.
    for (const QString& name :
         {u"../east.fbk"_s, u"missing.fbk"_s, u"east.fdb"_s, backupFiles(library_, true).value(0)}) {
        QString error;
        EXPECT_FALSE(runRestore(library_, name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // None of the refused restores touched the database.
    EXPECT_EQ(titles(), (QStringList{u"Emma"_s, u"Persuasion"_s}));
}

TEST_F(BackupTest, DataFolderComesBackFromItsZip) {
    backUp();
    const QStringList zips = backupFiles(library_, true);
    ASSERT_EQ(zips.size(), 1);
    // After the backup, dd.txt is changed, the view file is deleted and new.txt is added. The
    // restore must bring back the first two and keep new.txt, so files that are not in the zip
    // stay in place.
    writeData(u"dd.txt"_s, "changed");
    ASSERT_TRUE(QFile::remove(QDir(library_.dataDir).filePath(u"view/LIBRARY/Summary.htm"_s)));
    writeData(u"new.txt"_s, "kept");

    QString error;
    ASSERT_TRUE(runDataRestore(library_, zips.first(), &error)) << error.toStdString();
    EXPECT_EQ(data(u"dd.txt"_s), "7\r\n14\r\n");
    EXPECT_EQ(data(u"view/LIBRARY/Summary.htm"_s), "<p>x</p>");
    EXPECT_EQ(data(u"new.txt"_s), "kept");
    EXPECT_TRUE(log("last_restore.log").contains(u"completed successfully"_s));
}

TEST_F(BackupTest, DamagedZipLeavesTheDataFolder) {
    ASSERT_TRUE(QDir().mkpath(library_.backupDir));
    QFile damaged(QDir(library_.backupDir).filePath(u"east_damaged.zip"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file begins like a zip but is not one, so the restore gets as far as reading it before
    // failing.
    damaged.write("PK\x03\x04 not really a zip");
    damaged.close();
    writeData(u"dd.txt"_s, "current");

    QString error;
    EXPECT_FALSE(runDataRestore(library_, u"east_damaged.zip"_s, &error));
    EXPECT_EQ(data(u"dd.txt"_s), "current");
    EXPECT_TRUE(log("last_restore.log").contains(u"ERROR!"_s));
    // The data folder's parent holds only east afterwards, so a failed restore leaves no extra
    // folder beside it.
    EXPECT_EQ(QDir(QFileInfo(library_.dataDir).absolutePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{u"east"_s});
}

TEST_F(BackupTest, ListsNewestFirstByKind) {
    EXPECT_TRUE(backupFiles(library_, false).isEmpty());
    const QString first = backUp();
    const QString second = backUp();
    // Two backups made one after the other must get different names. Otherwise the second would
    // replace the first and the list would hold one entry.
    EXPECT_NE(first, second);
    EXPECT_EQ(backupFiles(library_, false), (QStringList{second, first}));
    const QStringList zips = backupFiles(library_, true);
    // Each backup also writes one .zip of the data folder, listed on its own when true is passed.
    ASSERT_EQ(zips.size(), 2);
    EXPECT_TRUE(zips.first().endsWith(u".zip"_s));
}

} // namespace
