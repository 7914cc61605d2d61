// The data module's files, packages, pictures and libraries against the real server.

#include "core/DataModule.h"
#include "core/FileTransfer.h"
#include "core/Folders.h"
#include "core/NewLibForm.h"
#include "core/ServerMethods1Client.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Dialogs.h"
#include "server/ServerPaths.h"
#include "tests/corefiles/CoverHttpServer.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A missing file gives an empty array, so comparisons fail instead of throwing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, since many targets sit in folders the test has not yet
    // created.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A small JPEG of one colour, so different colours give different bytes for the round-trip
// comparisons.
QByteArray jpegBytes(QColor colour) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

// Waits, with events running, until `done` holds; false on time-out.
bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        // Events are processed so that queued work can reach the objects being polled; the sleep
        // keeps the loop from spinning.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    // One last check after the deadline, so a condition that turned true during the final sleep
    // still counts.
    return done();
}

// A connected data module on the main library, with the folders of its own client.
class Connected {
public:
    // The client is built in the initialiser list before the body uses dm(). UserProgramDir() is
    // assigned through its returned reference. The one-entry library list and index 0 are set
    // before CreateDataDirs builds that library's folders.
    explicit Connected(TestServer& server) : client(server) {
        UserProgramDir() = client.folder() + u"/user/"_s;
        QDir().mkpath(UserProgramDir());
        dm().LibNameList = {u"Main Library"_s};
        dm().LibDbList = {u"db.fdb"_s};
        dm().SelectedLibNdx = 0;
        dm().CreateDataDirs();
    }
    TDM& dm() { return client.dm(); }
    TestClient client;
};

class CoreFilesTest : public ::testing::Test {
protected:
    // One server and one connected client serve every test in the suite, so the selected library
    // and the local files carry over from test to test.
    static void SetUpTestSuite() {
        server = new TestServer;
        connected = new Connected(*server);
    }
    // The client is freed before the server it is connected to.
    static void TearDownTestSuite() {
        delete connected;
        delete server;
    }
    void SetUp() override {
        // Each test stops at once if the shared connection failed. Scripted dialogs are what the
        // later tests drive with setNextAnswer and read with lastText.
        ASSERT_TRUE(connected->client.connected()) << connected->client.connectError().toStdString();
        Dialogs::setScripted(true);
    }
    TDM& dm() { return connected->dm(); }
    // The server-side data folder of one library, found through the server's own path rules.
    QString serverDataDir(const QString& dbFile = u"db.fdb"_s) const {
        return server::ServerPaths(server->dataDir()).libraryDataDir(dbFile);
    }
    // The notes are pasted between single quotes, so they must hold no single quote themselves.
    int logRows(const QString& notes) {
        dm().ExecQueryTmp(u"SELECT COUNT(*) AS N FROM LOG WHERE NOTES = '"_s + notes + u"'"_s);
        return dm().TmpClientDataSet.FieldByName(u"N"_s)->AsInteger();
    }

    static inline TestServer* server = nullptr;
    static inline Connected* connected = nullptr;
};

TEST_F(CoreFilesTest, DataFilesGoUpAndComeBack) {
    writeFile(DataDir() + u"notes.txt"_s, "first notes");
    // The upload takes a name relative to DataDir().
    dm().ExecUploadDataFile(u"notes.txt"_s);
    QFile::remove(DataDir() + u"notes.txt"_s);
    // After the local copy was deleted, the download returns the full local path it wrote.
    EXPECT_EQ(dm().ExecDownloadDataFile(u"notes.txt"_s), DataDir() + u"notes.txt"_s);
    EXPECT_EQ(readAll(DataDir() + u"notes.txt"_s), "first notes");

    // A full local path reaches the server as its bare name.
    const QString elsewhere = connected->client.folder() + u"/elsewhere/other.txt"_s;
    writeFile(elsewhere, "sent from elsewhere");
    dm().UploadDataFile(elsewhere);
    EXPECT_FALSE(dm().ExecDownloadDataFile(u"other.txt"_s).isEmpty());
    EXPECT_EQ(readAll(DataDir() + u"other.txt"_s), "sent from elsewhere");

    // A missing local file sends nothing and raises nothing.
    dm().ExecUploadDataFile(u"absent.txt"_s);
    // An empty return means the server has no such file.
    EXPECT_TRUE(dm().ExecDownloadDataFile(u"absent.txt"_s).isEmpty());
}

TEST_F(CoreFilesTest, NamesLeavingTheFolderAreRefused) {
    writeFile(TempDir() + u"escape.txt"_s, "should stay here");
    dm().ExecUploadDataFile(u"../escape.txt"_s); // refused by the server, not reported
    // Nothing appears one level above the server's data folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(serverDataDir()).filePath(u"../escape.txt"_s)));
    // Names climbing out one or two levels return empty instead of a server file.
    EXPECT_TRUE(dm().ExecDownloadDataFile(u"../db.fdb"_s).isEmpty());
    EXPECT_TRUE(dm().ExecDownloadDataFile(u"../../db.fdb"_s).isEmpty());
}

TEST_F(CoreFilesTest, TextFilesAndStylesDownload) {
    // Text files land in UserProgramDir, not in DataDir.
    const QString receipt = dm().DownloadTextFile(u"prt_receipt.txt"_s);
    EXPECT_EQ(receipt, UserProgramDir() + u"prt_receipt.txt"_s);
    EXPECT_FALSE(readAll(receipt).isEmpty());

    // The style name is asked for with ".vsf", whatever extension it came with.
    const QString style = dm().ExecDownloadSkin(u"Midnight"_s);
    EXPECT_EQ(style, TempDir() + u"styles/Midnight.vsf"_s);
    EXPECT_TRUE(QFileInfo::exists(style));
    EXPECT_EQ(dm().ExecDownloadSkin(u"Midnight.txt"_s), style);
}

// Pairs an extension with its upload member, so one loop body covers reports and labels.
struct DefinitionCase {
    const char* extension;
    void (TDataModuleFiles::*upload)(const QString&, const QString&, const QString&);
};

TEST_F(CoreFilesTest, ReportsAndLabelsComeBackInTheReportPackage) {
    for (const DefinitionCase& c : {DefinitionCase{".rpt", &TDataModuleFiles::UploadReport},
                                    DefinitionCase{".lab", &TDataModuleFiles::UploadLabel}}) {
        SCOPED_TRACE(c.extension);
        const QString file = DataDir() + u"Shelf list"_s + QLatin1String(c.extension);
        writeFile(file, QByteArray("definition ") + c.extension);
        // A stale reports.zip is put in place to show the upload removes it, so the next download
        // has to fetch a fresh package.
        writeFile(UserProgramDir() + u"reports.zip"_s, "stale package");
        (dm().*c.upload)(u"Shelf list"_s, u"Every shelf"_s, u"Items"_s);
        EXPECT_FALSE(QFileInfo::exists(UserProgramDir() + u"reports.zip"_s));
        QFile::remove(file);
        // The definition comes back from the package after the local copy was deleted, and here
        // the package stays in UserProgramDir.
        EXPECT_TRUE(dm().ExecDownloadReportFiles());
        EXPECT_EQ(readAll(file), QByteArray("definition ") + c.extension);
        EXPECT_TRUE(QFileInfo::exists(UserProgramDir() + u"reports.zip"_s)); // kept
    }
}

TEST_F(CoreFilesTest, ViewTemplatesComeBackInTheViewPackage) {
    const QString local = connected->client.folder() + u"/edit/Wide.htm"_s;
    writeFile(local, "<html>wide</html>");
    // The template is stored under the LIBRARY view on the server.
    dm().ExecUploadViewFile(local, u"LIBRARY"_s);
    QDir(dm().ViewDir).removeRecursively();
    // The package brings back the uploaded template and the server's Summary.htm, and unlike
    // reports.zip, view.zip is gone afterwards.
    EXPECT_TRUE(dm().ExecDownloadViewFiles());
    EXPECT_EQ(readAll(dm().ViewDir + u"LIBRARY/Wide.htm"_s), "<html>wide</html>");
    EXPECT_TRUE(QFileInfo::exists(dm().ViewDir + u"LIBRARY/Summary.htm"_s));
    EXPECT_FALSE(QFileInfo::exists(UserProgramDir() + u"view.zip"_s));
}

TEST_F(CoreFilesTest, ALeftoverPackageDoesNotStopTheDownload) {
    // A zip left by an interrupted run, damaged or not, is replaced by a fresh one.
    QFile::remove(DataDir() + u"LIBRARY.lst"_s);
    writeFile(UserProgramDir() + u"ddlists.zip"_s, "half a zip");
    EXPECT_TRUE(dm().ExecDownloadDropdownFiles());
    EXPECT_TRUE(QFileInfo::exists(DataDir() + u"LIBRARY.lst"_s));
    EXPECT_FALSE(QFileInfo::exists(UserProgramDir() + u"ddlists.zip"_s));
}

TEST_F(CoreFilesTest, ScriptPackageIsFetchedAtMostWeekly) {
    const QString zip = TempDir() + u"scripts/scripts.zip"_s;
    QFile::remove(zip);
    QFile::remove(TempDir() + u"scripts/version.txt"_s);
    // With no zip present the package is fetched and unpacked.
    EXPECT_TRUE(dm().ExecDownloadScriptFiles());
    EXPECT_TRUE(QFileInfo::exists(TempDir() + u"scripts/version.txt"_s));

    // A recent zip is not fetched again, but its contents are there.
    QFile::remove(TempDir() + u"scripts/version.txt"_s);
    writeFile(TempDir() + u"scripts/marker"_s, "");
    EXPECT_TRUE(dm().ExecDownloadScriptFiles());
    EXPECT_TRUE(QFileInfo::exists(TempDir() + u"scripts/version.txt"_s));

    // Eight days later it is.
    QFile stamp(zip);
    ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
    // Back-dated nine days, more than a week, so the next call fetches again.
    ASSERT_TRUE(
        stamp.setFileTime(QDateTime::currentDateTime().addDays(-9), QFileDevice::FileModificationTime));
    stamp.close();
    EXPECT_TRUE(dm().ExecDownloadScriptFiles());
    // The fetch rewrote the zip, so its time is recent once more.
    EXPECT_GT(QFileInfo(zip).lastModified(), QDateTime::currentDateTime().addDays(-1));
}

TEST_F(CoreFilesTest, PicturesGoUpAndComeBack) {
    const QString source = connected->client.folder() + u"/camera/"_s;
    writeFile(source + u"item7.jpg"_s, jpegBytes(Qt::red));
    writeFile(source + u"smith.jpg"_s, jpegBytes(Qt::blue));
    // Item and borrower pictures go up through different calls and come back into different
    // folders, CoverImgDir and GraphicDir.
    dm().UploadItemPicture(source + u"item7.jpg"_s);
    dm().UploadBorrowerPicture(source + u"smith.jpg"_s);

    EXPECT_EQ(dm().DownloadItemPicture(u"item7.jpg"_s), dm().CoverImgDir + u"item7.jpg"_s);
    EXPECT_EQ(readAll(dm().CoverImgDir + u"item7.jpg"_s), readAll(source + u"item7.jpg"_s));

    // Without a local copy the link is empty; this call does not download.
    EXPECT_TRUE(dm().GetPictureFileLink(u"smith.jpg"_s, QString()).isEmpty()); // not local yet
    QLabel shown;
    // The picture is fetched into GraphicDir and shown in the label.
    dm().SetPatronPicture(u"smith.jpg"_s, u"B100"_s, &shown);
    EXPECT_FALSE(shown.pixmap().isNull());
    EXPECT_EQ(readAll(dm().GraphicDir + u"smith.jpg"_s), readAll(source + u"smith.jpg"_s));
    EXPECT_EQ(dm().GetPatronPictureLink(u"smith.jpg"_s, QString()),
              u"file://"_s + dm().GraphicDir + u"smith.jpg"_s);
    // A name with a folder part is looked up where it is.
    EXPECT_EQ(dm().GetPictureFileLink(source + u"item7.jpg"_s, QString()), source + u"item7.jpg"_s);

    // No picture at all clears the control.
    dm().SetPatronPicture(QString(), u"NOBODY"_s, &shown);
    EXPECT_TRUE(shown.pixmap().isNull());
}

// In these cases SaveDownload refuses a stream shorter than announced, an empty stream, and a
// stream with a zero announcement, and each time the old copy stays.
TEST(FileTransfer, AnIncompleteStreamLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"dd.txt"_s);
    writeFile(target, "old copy");
    const struct {
        QByteArray stream;
        qint64 announced;
    } failures[] = {{"abc", 10}, {QByteArray(), 0}, {"abc", 0}};
    for (const auto& f : failures) {
        EXPECT_FALSE(SaveDownload(target, f.stream, f.announced));
        EXPECT_EQ(readAll(target), "old copy");
    }
    const QByteArray large(5000, 'x');
    // A stream whose size matches its announcement replaces the file in full.
    EXPECT_TRUE(SaveDownload(target, large, large.size()));
    EXPECT_EQ(readAll(target), large);
}

TEST_F(CoreFilesTest, CoverPicturesFromTheWeb) {
    const QByteArray picture = jpegBytes(Qt::green);
    ASSERT_GT(picture.size(), 100);
    // Only the 13-digit form has a picture; the 10-digit one answers a tiny body.
    CoverHttpServer web([&](const QString& path) {
        return path.contains(u"9780306406157"_s) ? picture : QByteArray(50, 'x');
    });
    // &0 marks where the ISBN goes; the first request shows it is sent as given, dashes included.
    dm().CoverImgURL = web.baseUrl() + u"/cover?isbn=&0"_s;
    dm().CoverImgURL2.clear();
    const QString isbn = u"0-306-40615-2"_s;
    const QString coverFile = dm().CoverImgDir + isbn + u".jpg"_s;
    QFile::remove(coverFile);

    // Mode 0 returns a web link, using the 13-digit form after the given form yields only a tiny
    // body, and saves no file.
    dm().CoverImgMode = 0;
    EXPECT_EQ(dm().GetCoverPageImgLink(isbn), web.baseUrl() + u"/cover?isbn=9780306406157"_s);
    EXPECT_EQ(web.requested.value(0), u"/cover?isbn=0-306-40615-2"_s);
    EXPECT_FALSE(QFileInfo::exists(coverFile));

    // Mode 4 gives no link at all.
    dm().CoverImgMode = 4;
    EXPECT_TRUE(dm().GetCoverPageImgLink(isbn).isEmpty());

    dm().CoverImgMode = 1;
    EXPECT_EQ(dm().GetCoverPageImgLink(isbn), web.baseUrl() + u"/cover?isbn=9780306406157"_s);
    EXPECT_EQ(readAll(coverFile), picture);
    const qsizetype asked = web.requested.size();
    EXPECT_EQ(dm().GetCoverPageImgLink(isbn), u"file://"_s + coverFile);
    EXPECT_EQ(web.requested.size(), asked);

    // A five-digit number gives no link.
    EXPECT_TRUE(dm().GetCoverPageImgLink(u"12345"_s).isEmpty());
    // Cleared so that later tests in the shared suite do not call the fake server after it is
    // gone.
    dm().CoverImgURL.clear();
}

TEST_F(CoreFilesTest, LibrariesAreCreatedSwitchedRenamedAndDeleted) {
    QStringList moves;
    // The listener records DataDir() on every folder change; it is removed at the end because the
    // module is shared.
    const int listener = dm().AddFolderListener([&] { moves << DataDir(); });
    const QString mainDir = DataDir();

    // The next dialog is accepted after this callback has typed in the library name.
    Dialogs::setNextAnswer(QDialog::Accepted, [](QDialog* dialog) {
        static_cast<TNewLibForm*>(dialog)->LibNameEd->setText(u"Branch"_s);
    });
    dm().CreateNewLibrary();
    // If the count is wrong, the last dialog text shows why.
    ASSERT_EQ(dm().LibNameList.size(), 2) << Dialogs::lastText().toStdString();
    EXPECT_EQ(dm().LibNameList.value(1), u"Branch"_s);
    const QString dbFile = dm().LibDbList.value(1);
    EXPECT_TRUE(dbFile.endsWith(u".fdb"_s));
    EXPECT_EQ(Dialogs::lastText(), u"New library created."_s);
    // Creating a library does not switch to it.
    EXPECT_EQ(dm().SelectedLibNdx, 0);

    // A library the server does not know is refused: everything stays on the main one.
    dm().LibNameList << u"Ghost"_s;
    dm().LibDbList << u"ghost.fdb"_s;
    // Index 2 names a database the server lacks, so the selection, the folder and the listener are
    // left untouched.
    dm().SetLibraryDB(2);
    EXPECT_EQ(dm().SelectedLibNdx, 0);
    EXPECT_EQ(DataDir(), mainDir);
    EXPECT_TRUE(moves.isEmpty());
    // The extra entry comes off again so the indexes match the server's list.
    dm().LibNameList.removeLast();
    dm().LibDbList.removeLast();

    // Switching moves DataDir to a TempDir folder named after the database file without its
    // extension, with GraphicDir under it, and calls the listener once.
    dm().SetLibraryDB(1);
    EXPECT_EQ(dm().SelectedLibNdx, 1);
    const QString branchDir = TempDir() + QFileInfo(dbFile).completeBaseName() + u'/';
    EXPECT_EQ(DataDir(), branchDir);
    EXPECT_EQ(dm().GraphicDir, branchDir + u"db_img/"_s);
    EXPECT_EQ(moves, QStringList{branchDir});
    EXPECT_FALSE(dm().ExecDownloadDataFile(u"dd.txt"_s).isEmpty()); // the new library's own files

    // The rename dialog opens with the current name filled in.
    Dialogs::setNextAnswer(QDialog::Accepted, [](QDialog* dialog) {
        auto* form = static_cast<TNewLibForm*>(dialog);
        EXPECT_EQ(form->LibNameEd->text(), u"Branch"_s);
        form->LibNameEd->setText(u"North Branch"_s);
    });
    dm().RenameLibrary();
    EXPECT_EQ(dm().LibNameList.value(1), u"North Branch"_s);

    // Deleting the selected library drops it from both lists and switches back to the main
    // library. It also removes the library's folder and logs one row, database file and name
    // joined by " : ".
    EXPECT_TRUE(dm().DeleteLibrary());
    EXPECT_EQ(dm().LibDbList, QStringList{u"db.fdb"_s});
    EXPECT_EQ(dm().SelectedLibNdx, 0);
    EXPECT_EQ(DataDir(), mainDir);
    EXPECT_EQ(moves.value(1), mainDir);
    EXPECT_FALSE(QFileInfo::exists(branchDir));
    EXPECT_EQ(logRows(dbFile + u" : North Branch"_s), 1);

    // The main library stays.
    EXPECT_FALSE(dm().DeleteLibrary());
    // The main library is refused with a warning shown through the dialogs.
    EXPECT_EQ(Dialogs::lastText(), u"WARNING! Main Library cannot be deleted!"_s);
    dm().RemoveFolderListener(listener);
}

TEST_F(CoreFilesTest, PositionMinusOnePointsAtTheMainLibraryWithoutReloading) {
    const int selected = dm().SelectedLibNdx;
    // With -1, DataDir points at the main library's folder while the selection stays as it was.
    dm().SetLibraryDB(-1);
    EXPECT_EQ(dm().SelectedLibNdx, selected);
    EXPECT_EQ(DataDir(), TempDir() + u"db/"_s);
    dm().SetLibraryDB(5); // beyond the list: nothing
    EXPECT_EQ(dm().SelectedLibNdx, selected);
}

TEST_F(CoreFilesTest, SchemaListingAndGenerators) {
    // TmpClientDataSet2 is switched to a table listing and then set back with
    // ResetSchemaToNormal2, so later queries on it are unaffected.
    dm().SetSchemaToTables2();
    EXPECT_GT(dm().TmpClientDataSet2.RecordCount(), 5);
    EXPECT_NO_THROW(dm().TmpClientDataSet2.FieldByName(u"TableName"_s));
    dm().ResetSchemaToNormal2();

    // Setting LIBRARY_GEN to 41 returns 41. An empty value then returns the current 41 unchanged,
    // and an unknown generator gives empty.
    EXPECT_EQ(dm().ResetId(u"LIBRARY_GEN"_s, u"LIBRARY"_s, u"41"_s), u"41"_s);
    EXPECT_EQ(dm().ResetId(u"LIBRARY_GEN"_s, u"LIBRARY"_s, QString()), u"41"_s);
    EXPECT_TRUE(dm().ResetId(u"NO_SUCH_GEN"_s, u"NOTHING"_s, QString()).isEmpty());
}

TEST_F(CoreFilesTest, ARestoreBringsBackADeletedRow) {
    dm().AddToLog(u"Test"_s, QString(), u"kept by the backup"_s);
    ASSERT_TRUE(dm().DoBackup(true, QString(), QString()));
    QString backups;
    // The backup finishes in the background, so the test polls until a backup file is listed; the
    // list holds one name per line.
    ASSERT_TRUE(waitFor([&] { return !(backups = dm().ExecGetBackupFiles(false)).isEmpty(); }));
    dm().DeleteOrUpdateQuery(u"DELETE FROM LOG WHERE NOTES = 'kept by the backup'"_s);
    ASSERT_EQ(logRows(u"kept by the backup"_s), 0);

    // Restores the first listed backup.
    ASSERT_TRUE(dm().DoRestore(QString(), QString(), backups.split(u'\n').first(), false));
    EXPECT_TRUE(waitFor([&] {
        // Queries can throw while the database is being restored, so an exception counts as not
        // yet done.
        try {
            return logRows(u"kept by the backup"_s) == 1;
        } catch (const std::exception&) {
            return false; // still being restored
        }
    }));
}

// Its own server: this one is stopped half-way.
TEST(CoreFilesFailure, AFailedDownloadKeepsTheLocalCopy) {
    // A separate server and client, because stopping the shared ones would cut off the rest of the
    // suite.
    TestServer server;
    Connected client(server);
    ASSERT_TRUE(client.client.connected());
    writeFile(DataDir() + u"mine.txt"_s, "local only");
    EXPECT_TRUE(client.dm().ExecDownloadDataFile(u"mine.txt"_s).isEmpty()); // the server has none
    EXPECT_EQ(readAll(DataDir() + u"mine.txt"_s), "local only");

    ASSERT_FALSE(client.dm().ExecDownloadDataFile(u"dd.txt"_s).isEmpty());
    const QByteArray good = readAll(DataDir() + u"dd.txt"_s);
    // Once the server stops, the download returns empty and the earlier good copy stays. The
    // dropdown package reports failure.
    server.stop();
    EXPECT_TRUE(client.dm().ExecDownloadDataFile(u"dd.txt"_s).isEmpty());
    EXPECT_EQ(readAll(DataDir() + u"dd.txt"_s), good);
    EXPECT_FALSE(client.dm().ExecDownloadDropdownFiles());
}

} // namespace
