// The file and library methods as a client calls them, on a real server data folder
// with embedded databases.
#include "ZipContents.h"

#include "server/files/FileMethods.h"
#include "server/files/JobQueue.h"
#include "tests/server/ServerFixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Calls the server's file and library methods the way a client does, through ServerFixture's call,
// callError, select, exec and login helpers. SetUp registers the file methods on server_ and runs
// prepareServerFiles on its paths before any call. download, stored and text send a value list and
// read the method's answer at the index equal to the number of values sent. download also checks
// that the leading var-size slot matches the byte count. Backups and restores are queued on
// JobQueue::backups(), so tests wait for that queue to go idle before looking at results. Library
// switching, creating, renaming and deleting are checked both on disk and in the DBS table.
class FileMethodsTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        server::registerFileMethods(server_->methods());
        QString error;
        ASSERT_TRUE(server::prepareServerFiles(*paths_, &error)) << error.toStdString();
    }

    // The bytes of a download; `values` as the client sends them, with the var size
    // at position 0.
    QByteArray download(const char* method, QVariantList values) {
        // The answer repeats the sent values with the size at index 0 and the bytes after the last
        // sent value. For {0, name} the bytes are at index 2 and index 0 must equal their length.
        const QVariantList answer = call(method, values);
        const QByteArray bytes = answer.value(values.size()).toByteArray();
        EXPECT_EQ(answer.value(0).toLongLong(), bytes.size()) << method;
        return bytes;
    }

    bool stored(const char* method, QVariantList values) {
        // The method's result follows the arguments it was sent, so its index is the argument
        // count.
        const qsizetype answerAt = values.size();
        return call(method, values).value(answerAt).toBool();
    }

    QString text(const char* method, QVariantList values = {}) {
        const qsizetype answerAt = values.size();
        return call(method, values).value(answerAt).toString();
    }

    // Each entry reads "file=name", sorted by DB_FILE, so tests can look for one exact pair.
    QStringList libraryNames() {
        QStringList names;
        for (const dataset::Row& row : select(u"SELECT DB_FILE, DB_NAME FROM DBS ORDER BY DB_FILE"_s).rows)
            names << row.value(0).toString() + u'=' + row.value(1).toString();
        return names;
    }

    QStringList titles() {
        QStringList result;
        for (const dataset::Row& row : select(u"SELECT TITLE FROM LIBRARY ORDER BY IDNO"_s).rows)
            result << row.value(0).toString();
        return result;
    }

    // Fails the test if queued backup or restore jobs have not finished within 60 seconds.
    void waitForJobs() { ASSERT_TRUE(server::files::JobQueue::backups().waitForIdle(60000)); }
};

TEST_F(FileMethodsTest, DataFileRoundTripWithSize) {
    // The client sends a full path from its own machine. The server keeps only the bare name and
    // stores dd.txt in the data folder of db.fdb.
    EXPECT_TRUE(
        stored("ExecUploadDataFile", {u"C:\\Lib\\cl_temp\\db\\dd.txt"_s, QByteArray("10\r\n20\r\n")}));
    EXPECT_EQ(download("ExecDownloadDataFile", {qlonglong(0), u"dd.txt"_s}), "10\r\n20\r\n");
    EXPECT_TRUE(QFile::exists(paths_->libraryDataDir(u"db.fdb"_s) + u"/dd.txt"_s));

    // For a missing file, the size sent as 99 comes back as 0, with empty bytes at index 2.
    const QVariantList missing = call("ExecDownloadDataFile", {qlonglong(99), u"nothing.txt"_s});
    EXPECT_EQ(missing.value(0).toLongLong(), 0);
    EXPECT_TRUE(missing.value(2).toByteArray().isEmpty());
}

TEST_F(FileMethodsTest, NamesLeadingOutOfTheFolderFailTheCall) {
    // Each of these names fails the whole call, with an error text that includes the offending
    // name.
    for (const QString& name : {u"../db.fdb"_s, u"..\\users.fdb"_s, u"../"_s})
        EXPECT_TRUE(
            callError(u"TServerMethods1.ExecUploadDataFile"_s, {name, QByteArray("x")}).contains(name))
            << name.toStdString();
    EXPECT_FALSE(
        callError(u"TServerMethods1.ExecDownloadDataFile"_s, {qlonglong(0), u"../db.fdb"_s}).isEmpty());
    // A view upload also fails when its table folder is "..".
    EXPECT_FALSE(
        callError(u"TServerMethods1.ExecUploadViewFile"_s, {u"a.htm"_s, u".."_s, QByteArray("x")}).isEmpty());
}

TEST_F(FileMethodsTest, PackagesAndSharedFiles) {
    // A report upload also writes its description into reports.ini as name=description, and both
    // appear in the report package.
    ASSERT_TRUE(
        stored("ExecUploadReport", {u"Overdue"_s, u"All overdue loans"_s, u"LOAN"_s, QByteArray("rpt")}));
    const auto reports = zipEntries(download("ExecDownloadReportFiles", {qlonglong(0)}));
    EXPECT_EQ(reports.value(u"Overdue.rpt"_s), "rpt");
    EXPECT_TRUE(reports.value(u"reports.ini"_s).contains("Overdue=All overdue loans"));
    ASSERT_TRUE(stored("ExecDeleteReport", {u"Overdue"_s, u"LOAN"_s}));
    EXPECT_FALSE(zipEntries(download("ExecDownloadReportFiles", {qlonglong(0)})).contains(u"Overdue.rpt"_s));

    // View files go into a folder named after their table, and the package keeps that relative
    // path.
    ASSERT_TRUE(stored("ExecUploadViewFile", {u"Short.htm"_s, u"LIBRARY"_s, QByteArray("<p/>")}));
    EXPECT_EQ(zipEntries(download("ExecDownloadViewFiles", {qlonglong(0)})).value(u"LIBRARY/Short.htm"_s),
              "<p/>");
    EXPECT_TRUE(
        zipEntries(download("ExecDownloadDropdownListFiles", {qlonglong(0)})).contains(u"LIBRARY.lst"_s));
    EXPECT_TRUE(zipEntries(download("ExecDownloadScriptFiles", {qlonglong(0)})).contains(u"version.txt"_s));

    // The list is newline-separated and starts with Windows. Each later line is a style whose .vsf
    // file downloads with some bytes.
    const QString skins = text("GetSkinList");
    EXPECT_TRUE(skins.startsWith(u"Windows\n"_s)) << skins.toStdString();
    const QString firstStyle = skins.split(u'\n').value(1);
    EXPECT_FALSE(download("ExecDownloadSkin", {qlonglong(0), QString(firstStyle + u".vsf"_s)}).isEmpty());
    // Templates are served from the shared folder. The default overdue mail contains the
    // <BORROWER> placeholder.
    EXPECT_TRUE(
        download("ExecDownloadTextFile", {qlonglong(0), u"email_overdue.txt"_s}).contains("<BORROWER>"));
}

TEST_F(FileMethodsTest, PictureRoundTrip) {
    // The default home.jpg serves as a real picture. The exists methods put their answer at index
    // 1, right after the single name.
    const QByteArray picture = download("ExecDownloadDataFile", {qlonglong(0), u"home.jpg"_s});
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_FALSE(call("ExecItemPictureExists", {u"9780141439518.jpg"_s}).value(1).toBool());
    EXPECT_TRUE(stored("ExecUploadItemPicture", {u"C:\\covers\\9780141439518.jpg"_s, picture}));
    EXPECT_TRUE(call("ExecItemPictureExists", {u"9780141439518.jpg"_s}).value(1).toBool());
    EXPECT_EQ(download("ExecDownloadItemPicture", {qlonglong(0), u"9780141439518.jpg"_s}), picture);

    // A borrower picture downloads by barcode alone when the name sent is empty.
    EXPECT_TRUE(stored("ExecUploadBorrowerPicture", {u"B0042.jpg"_s, picture}));
    EXPECT_TRUE(call("ExecBorrowerPictureExists", {u"B0042.jpg"_s}).value(1).toBool());
    EXPECT_EQ(download("ExecDownloadBorrowerPicture", {qlonglong(0), QString(), u"B0042"_s}), picture);
}

TEST_F(FileMethodsTest, CreateRenameSwitchDeleteLibrary) {
    // GetUniqueDbName proposes the next free libN.fdb. Once lib1 is created it moves on to lib2.
    const QString dbFile = text("GetUniqueDbName");
    EXPECT_EQ(dbFile, u"lib1.fdb"_s);
    ASSERT_TRUE(stored("CreateNewLibrary", {u"East Branch"_s, dbFile}));
    EXPECT_EQ(text("GetUniqueDbName"), u"lib2.fdb"_s);
    EXPECT_TRUE(libraryNames().contains(u"lib1.fdb=East Branch"_s));
    // Creating the same file again, or a file outside the folder, fails the call.
    EXPECT_FALSE(callError(u"TServerMethods1.CreateNewLibrary"_s, {u"Again"_s, dbFile}).isEmpty());
    EXPECT_FALSE(callError(u"TServerMethods1.CreateNewLibrary"_s, {u"Out"_s, u"../out.fdb"_s}).isEmpty());

    ASSERT_TRUE(stored("RenameLibrary", {dbFile, u"East"_s}));
    EXPECT_TRUE(libraryNames().contains(u"lib1.fdb=East"_s));
    // Renaming an unknown file answers false instead of failing the call.
    EXPECT_FALSE(stored("RenameLibrary", {u"none.fdb"_s, u"Nobody"_s}));

    // After the switch the files are those of the new library's own folder.
    ASSERT_TRUE(call("SetLibraryDB", {dbFile}).value(1).toBool());
    // A new library's folder starts with the default files, so options.ini downloads with content.
    EXPECT_FALSE(download("ExecDownloadDataFile", {qlonglong(0), u"options.ini"_s}).isEmpty());
    ASSERT_TRUE(stored("ExecUploadDataFile", {u"loan.map"_s, QByteArray("EXTRA1=NOTES\r\n")}));
    EXPECT_TRUE(QFile::exists(paths_->libraryDataDir(dbFile) + u"/loan.map"_s));
    EXPECT_TRUE(select(u"SELECT * FROM LIBRARY"_s).rows.isEmpty());

    // Another connection has the library open: it can be neither deleted nor restored.
    ASSERT_TRUE(stored("ScheduleBackupRestore", {0, dbFile, QString()}));
    // A backup of lib1 is made first, so that the later restore request names a real backup and
    // can fail only because the library is open.
    waitForJobs();
    const QString backup = text("ExecGetBackupFiles", {false});
    // This connection goes back to db.fdb, so that only the second session, logged in as L with an
    // empty password, has lib1 open.
    ASSERT_TRUE(call("SetLibraryDB", {u"db.fdb"_s}).value(1).toBool());
    QString error;
    std::unique_ptr<remote::Session> other = login(u"L"_s, QString(), &error);
    ASSERT_TRUE(other) << error.toStdString();
    QVariantList switchValues{dbFile};
    ASSERT_TRUE(other->call(u"TServerMethods1.SetLibraryDB"_s, switchValues, &error) &&
                switchValues.value(1).toBool());
    // While another session has lib1 open, DeleteLibrary answers false and a restore (kind 1)
    // fails with a message mentioning open.
    EXPECT_FALSE(call("DeleteLibrary", {dbFile}).value(1).toBool());
    EXPECT_TRUE(
        callError(u"TServerMethods1.ScheduleBackupRestore"_s, {1, dbFile, backup}).contains(u"open"_s));
    // Ending the other session releases lib1. The refused delete left its database file in place.
    other.reset();
    const QString database = paths_->libraryDatabase(dbFile);
    EXPECT_TRUE(QFile::exists(database));

    // The library open in this connection is deleted; the connection is back on the
    // main library.
    ASSERT_TRUE(call("SetLibraryDB", {dbFile}).value(1).toBool());
    // The main library db.fdb cannot be deleted.
    EXPECT_FALSE(call("DeleteLibrary", {u"db.fdb"_s}).value(1).toBool());
    // Deleting lib1 while this connection has it open removes its database, its data folder and
    // its DBS row. The later download shows the main library's loan.map, not the one uploaded to
    // lib1.
    ASSERT_TRUE(call("DeleteLibrary", {dbFile}).value(1).toBool());
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_FALSE(QFile::exists(paths_->libraryDataDir(dbFile)));
    EXPECT_FALSE(libraryNames().join(u' ').contains(dbFile));
    EXPECT_EQ(download("ExecDownloadDataFile", {qlonglong(0), u"loan.map"_s}), "EXTRA1=\r\nEXTRA2=\r\n");
    // Its backups stay on the server, so its name is not offered again.
    EXPECT_EQ(text("GetUniqueDbName"), u"lib2.fdb"_s);
}

TEST_F(FileMethodsTest, ResetIdSetsOnlyKnownGeneratorsToNumbers) {
    // Arguments are generator, table and value. An empty value on LIB_COPIES_GEN answers 1000, and
    // 57 sets LIBRARY_GEN to 57.
    EXPECT_EQ(text("ResetId", {u"LIB_COPIES_GEN"_s, u"LIB_COPIES"_s, QString()}), u"1000"_s);
    EXPECT_EQ(text("ResetId", {u"LIBRARY_GEN"_s, u"LIBRARY"_s, u"57"_s}), u"57"_s);
    EXPECT_EQ(text("ResetId", {u"LIBRARY_GEN"_s, u"LIBRARY"_s, QString()}), u"57"_s);
    // A value that is not a number, a generator name carrying extra SQL, and an unknown generator
    // each answer empty. The last line still reads 57, so none of them changed LIBRARY_GEN.
    EXPECT_EQ(text("ResetId", {u"LIBRARY_GEN"_s, u"LIBRARY"_s, u"5x"_s}), QString());
    EXPECT_EQ(text("ResetId", {u"LIBRARY_GEN TO 0; DROP TABLE LIBRARY"_s, u"LIBRARY"_s, u"1"_s}), QString());
    EXPECT_EQ(text("ResetId", {u"NO_SUCH_GEN"_s, u"LIBRARY"_s, QString()}), QString());
    EXPECT_EQ(text("ResetId", {u"LIBRARY_GEN"_s, u"LIBRARY"_s, QString()}), u"57"_s);
}

TEST_F(FileMethodsTest, BackupThenRestoreBringsBackADeletedRow) {
    exec(u"INSERT INTO LIBRARY (IDNO, TITLE) VALUES (1, 'Emma')"_s);
    exec(u"INSERT INTO LIBRARY (IDNO, TITLE) VALUES (2, 'Persuasion')"_s);
    EXPECT_TRUE(text("ExecGetBackupFiles", {false}).isEmpty());
    // The first argument picks the job: 0 backs up, 1 restores the database and 2 restores the
    // data folder, each for the named library file.
    ASSERT_TRUE(stored("ScheduleBackupRestore", {0, u"db.fdb"_s, QString()}));
    waitForJobs();
    const QString backup = text("ExecGetBackupFiles", {false});
    // One backup gives both a .fbk of the database and a .zip of the data folder. Its log is
    // written into the data folder.
    ASSERT_TRUE(backup.endsWith(u".fbk"_s)) << backup.toStdString();
    EXPECT_TRUE(text("ExecGetBackupFiles", {true}).endsWith(u".zip"_s));
    EXPECT_TRUE(download("ExecDownloadDataFile", {qlonglong(0), u"last_backup.log"_s})
                    .contains("completed successfully"));

    exec(u"DELETE FROM LIBRARY WHERE IDNO = 2"_s);
    ASSERT_EQ(titles(), QStringList{u"Emma"_s});

    // A backup name that leads out of the folder fails the call at once, before any job is queued.
    EXPECT_FALSE(
        callError(u"TServerMethods1.ScheduleBackupRestore"_s, {1, u"db.fdb"_s, u"../x.fbk"_s}).isEmpty());
    ASSERT_TRUE(stored("ScheduleBackupRestore", {1, u"db.fdb"_s, backup}));
    waitForJobs();
    EXPECT_EQ(titles(), (QStringList{u"Emma"_s, u"Persuasion"_s}));
    EXPECT_TRUE(download("ExecDownloadDataFile", {qlonglong(0), u"last_restore.log"_s})
                    .contains("completed successfully"));
}

TEST_F(FileMethodsTest, DataFolderRestoreFromTheBackupZip) {
    // The data folder is zipped with the server's prepared dd.txt. The upload then overwrites
    // dd.txt, and the kind-2 restore from the newest zip must put the prepared contents back.
    ASSERT_TRUE(stored("ScheduleBackupRestore", {0, u"db.fdb"_s, QString()}));
    waitForJobs();
    ASSERT_TRUE(stored("ExecUploadDataFile", {u"dd.txt"_s, QByteArray("changed")}));
    ASSERT_TRUE(stored("ScheduleBackupRestore", {2, u"db.fdb"_s, text("ExecGetBackupFiles", {true})}));
    waitForJobs();
    EXPECT_EQ(download("ExecDownloadDataFile", {qlonglong(0), u"dd.txt"_s}), "7\r\n14\r\n21\r\n28\r\n");
}

} // namespace
