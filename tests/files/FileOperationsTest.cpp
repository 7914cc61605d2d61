// The file methods' work on real folders: defaults, uploads and downloads of every
// kind of file, packages built from the current files, catalogues and pictures.
#include "ZipContents.h"

#include "server/files/Catalogues.h"
#include "server/files/DefaultFiles.h"
#include "server/files/FileOperations.h"

#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace server::files;

namespace {

// Calls the file functions directly on real folders, with no server: uploads and downloads of each
// kind of file, default installation, zipped packages, catalogues and pictures. SetUp makes a
// library data folder and a shared folder under a fresh temporary directory and fills both with
// defaults. FileFolders pairs the two: data files, views and definitions go into dataDir, while
// templates, styles and scripts go into sharedDir and are read by any library that names that
// folder. fileIn reads a data file straight from disk, and package builds a package and opens it
// with zipEntries. Tests compare what a call wrote with what the folders and packages then hold. A
// parameterised suite checks that each package kind includes a fresh upload and leaves out files
// that belong to other packages.
class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The brace order fills dataDir and then sharedDir. Neither folder exists before the
        // install functions run.
        folders_ = {dir_.filePath(u"libraries/db"_s), dir_.filePath(u"shared"_s)};
        QString error;
        ASSERT_TRUE(installLibraryDefaults(folders_.dataDir, &error)) << error.toStdString();
        ASSERT_TRUE(installSharedDefaults(folders_.sharedDir, &error)) << error.toStdString();
    }

    // A missing or unreadable file reads as empty, so tests can tell an absent file from real
    // contents.
    QByteArray fileIn(const QString& relative) const {
        QFile file(QDir(folders_.dataDir).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Uses EXPECT instead of ASSERT. A failed build reports its error and gives an empty map, so
    // the checks that follow fail visibly.
    QMap<QString, QByteArray> package(Package kind) {
        QByteArray zip;
        QString error;
        EXPECT_TRUE(downloadPackage(folders_, kind, &zip, &error)) << error.toStdString();
        return zipEntries(zip);
    }

    QTemporaryDir dir_;
    FileFolders folders_;
    // Collects error text from calls whose message the test does not inspect.
    QString error_;
};

TEST_F(FileOperationsTest, NewFoldersHoldWhatTheClientReads) {
    // The files a client reads from a fresh library folder, including view files one and two
    // folders down.
    const QStringList dataFiles{u"options.ini"_s,
                                u"dd.txt"_s,
                                u"max.txt"_s,
                                u"rent.txt"_s,
                                u"loan.txt"_s,
                                u"fine.txt"_s,
                                u"loan.map"_s,
                                u"av_na.ini"_s,
                                u"av_eu.ini"_s,
                                u"av_sp.ini"_s,
                                u"home.htm"_s,
                                u"home.jpg"_s,
                                u"stat.ini"_s,
                                u"custview.ini"_s,
                                u"reports.ini"_s,
                                u"labels.ini"_s,
                                u"LIBRARY.lst"_s,
                                u"view/style.css"_s,
                                u"view/LIBRARY/Summary.htm"_s};
    for (const QString& name : dataFiles)
        EXPECT_TRUE(QFile::exists(QDir(folders_.dataDir).filePath(name))) << name.toStdString();
    for (const QString& name : {u"styles/styles.lst"_s, u"scripts/version.txt"_s,
                                u"templates/email_overdue.txt"_s, u"templates/prt_receipt.txt"_s})
        EXPECT_TRUE(QFile::exists(QDir(folders_.sharedDir).filePath(name))) << name.toStdString();

    // The files a client downloads one by one are never empty: an empty download
    // counts as failed on the client.
    for (const QString& name :
         {u"options.ini"_s, u"dd.txt"_s, u"max.txt"_s, u"rent.txt"_s, u"loan.map"_s, u"av_na.ini"_s,
          u"av_eu.ini"_s, u"av_sp.ini"_s, u"home.htm"_s, u"home.jpg"_s, u"stat.ini"_s}) {
        QByteArray bytes;
        ASSERT_TRUE(downloadDataFile(folders_, name, &bytes, &error_));
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    }
    // The label layouts hold real values, not just the file: the L7160 Address section gives
    // Across as 3.
    EXPECT_EQ(IniFile(QDir(folders_.dataDir).filePath(u"av_eu.ini"_s))
                  .ReadString(u"L7160 Address"_s, u"Across"_s, {}),
              u"3"_s);
}

TEST_F(FileOperationsTest, DefaultsNeverReplaceAFile) {
    // dd.txt is changed and max.txt removed before installing again. The changed file must keep
    // its contents and the removed one must come back, so the install only writes files that are
    // missing.
    ASSERT_TRUE(uploadDataFile(folders_, u"dd.txt"_s, "30\r\n", &error_));
    ASSERT_TRUE(QFile::remove(QDir(folders_.dataDir).filePath(u"max.txt"_s)));
    ASSERT_TRUE(installLibraryDefaults(folders_.dataDir, &error_));
    EXPECT_EQ(fileIn(u"dd.txt"_s), "30\r\n");
    EXPECT_FALSE(fileIn(u"max.txt"_s).isEmpty());
}

TEST_F(FileOperationsTest, DataFileRoundTripUnderItsBareName) {
    // The client's Windows path only names the file, which is stored as home.htm in the data
    // folder.
    ASSERT_TRUE(uploadDataFile(folders_, u"C:\\Lib\\cl_temp\\db\\home.htm"_s, "<html>new</html>", &error_));
    QByteArray bytes;
    ASSERT_TRUE(downloadDataFile(folders_, u"home.htm"_s, &bytes, &error_));
    EXPECT_EQ(bytes, "<html>new</html>");

    // Downloading a file that does not exist succeeds with no bytes. Only names that leave the
    // folder make a download fail.
    ASSERT_TRUE(downloadDataFile(folders_, u"no_such_file.txt"_s, &bytes, &error_));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(FileOperationsTest, NamesThatLeaveTheFolderAreRefused) {
    QByteArray bytes;
    // Relative names that climb out of the folder, either slash style, a bare .. and an empty name
    // each fail both upload and download with a message.
    for (const QString& name : {u"../db.fdb"_s, u"..\\..\\blank.fdb"_s, u"../"_s, u".."_s, u""_s}) {
        QString error;
        EXPECT_FALSE(uploadDataFile(folders_, name, "x", &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(downloadDataFile(folders_, name, &bytes, &error)) << name.toStdString();
    }
    // Confirms that ../db.fdb wrote nothing beside the data folder.
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"libraries/db.fdb"_s)));

    // A full path of the client's machine only names the file: nothing outside the
    // data folder is read or written.
    ASSERT_TRUE(downloadDataFile(folders_, u"/etc/passwd"_s, &bytes, &error_));
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_TRUE(uploadDataFile(folders_, dir_.filePath(u"outside.txt"_s), "x", &error_));
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"outside.txt"_s)));
    EXPECT_EQ(fileIn(u"outside.txt"_s), "x");
}

TEST_F(FileOperationsTest, TemplatesAndStylesAreSharedByEveryLibrary) {
    // Uploaded through one library, the template is read back through another FileFolders that has
    // a different dataDir and the same sharedDir.
    ASSERT_TRUE(uploadTextFile(folders_, u"email_fine.txt"_s, "Fine\r\n<BORROWER>", &error_));
    const FileFolders otherLibrary{dir_.filePath(u"libraries/east"_s), folders_.sharedDir};
    QByteArray bytes;
    ASSERT_TRUE(downloadTextFile(otherLibrary, u"email_fine.txt"_s, &bytes, &error_));
    EXPECT_EQ(bytes, "Fine\r\n<BORROWER>");

    QString names;
    // The skin list is newline-separated with Windows first. Each later skin downloads as
    // <name>.vsf, and its bytes contain QWidget.
    ASSERT_TRUE(skinList(folders_, &names, &error_));
    const QStringList skins = names.split(u'\n');
    ASSERT_GE(skins.size(), 2);
    EXPECT_EQ(skins.first(), u"Windows"_s);
    for (const QString& skin : skins.mid(1)) {
        ASSERT_TRUE(downloadSkin(folders_, skin + u".vsf"_s, &bytes, &error_));
        EXPECT_TRUE(bytes.contains("QWidget")) << skin.toStdString();
    }
    // Windows.vsf downloads successfully with no bytes.
    ASSERT_TRUE(downloadSkin(folders_, u"Windows.vsf"_s, &bytes, &error_));
    EXPECT_TRUE(bytes.isEmpty());
}

// Each package is built from the folder's current files: what was uploaded just
// before is part of the next download.
struct PackageCase {
    // Names the test instance in the suite output.
    const char* label;
    Package kind;
    // Puts the file in place before the package is built, and returns false with a message on
    // failure.
    std::function<bool(const FileFolders&, QString*)> upload;
    // The path inside the zip, which may differ from the path in the folder.
    QString entry;
    QByteArray contents;
    QStringList absent; // entries that belong to other packages
};

// Reuses the fixture's folders and package helper, and receives each PackageCase through GetParam.
class PackageTest : public FileOperationsTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(PackageTest, HoldsTheFreshUpload) {
    const PackageCase& c = GetParam();
    ASSERT_TRUE(c.upload(folders_, &error_)) << error_.toStdString();
    const QMap<QString, QByteArray> entries = package(c.kind);
    // When the entry is missing, the failure message lists every entry the zip does hold.
    ASSERT_TRUE(entries.contains(c.entry)) << QStringList(entries.keys()).join(u", "_s).toStdString();
    EXPECT_EQ(entries.value(c.entry), c.contents);
    for (const QString& other : c.absent)
        EXPECT_FALSE(entries.contains(other)) << other.toStdString();
}

// The dropdown package takes table-named .txt and .lst files but not dd.txt, reports.ini or
// LIBRARY.wsi. Views drop the view/ prefix. Reports holds .rpt, .lab and custview.ini. Scripts
// come from the shared scripts folder and appear without the folder prefix.
INSTANTIATE_TEST_SUITE_P(
    Packages, PackageTest,
    ::testing::Values(PackageCase{"DropdownValues",
                                  Package::DropdownLists,
                                  [](const FileFolders& f, QString* e) {
                                      // A value list named after a table and a number, at the top
                                      // of the data folder.
                                      return uploadDataFile(f, u"LIBRARY_7.txt"_s, "A\r\nB\r\n", e);
                                  },
                                  u"LIBRARY_7.txt"_s,
                                  "A\r\nB\r\n",
                                  {u"dd.txt"_s, u"reports.ini"_s, u"LIBRARY.wsi"_s}},
                      PackageCase{"DropdownMaster",
                                  Package::DropdownLists,
                                  [](const FileFolders& f, QString* e) {
                                      // A .lst file with a name other than a single table is still
                                      // picked up by the dropdown package.
                                      return uploadDataFile(f, u"BORROWERS_NEW.lst"_s, "3=2\r\n", e);
                                  },
                                  u"BORROWERS_NEW.lst"_s,
                                  "3=2\r\n",
                                  {u"options.ini"_s}},
                      PackageCase{"ViewTemplate",
                                  Package::Views,
                                  [](const FileFolders& f, QString* e) {
                                      // The client path only names the file; the LOAN argument
                                      // chooses its view folder. In the package the file appears
                                      // as LOAN/Due.htm.
                                      return uploadViewFile(f, u"C:\\cl_temp\\db\\view\\LOAN\\Due.htm"_s,
                                                            u"LOAN"_s, "<p>due</p>", e);
                                  },
                                  u"LOAN/Due.htm"_s,
                                  "<p>due</p>",
                                  {u"view/LOAN/Due.htm"_s, u"dd.txt"_s}},
                      PackageCase{"Report",
                                  Package::Reports,
                                  [](const FileFolders& f, QString* e) {
                                      // A report definition is stored as <name>.rpt. Spaces in the
                                      // name are kept in the file and entry name.
                                      return uploadDefinition(f.dataDir, Definition::Report,
                                                              u"Overdue List"_s, u"All overdue"_s, u"LOAN"_s,
                                                              "report bytes", e);
                                  },
                                  u"Overdue List.rpt"_s,
                                  "report bytes",
                                  {u"LIBRARY.lst"_s, u"stat.ini"_s}},
                      PackageCase{"Label",
                                  Package::Reports,
                                  [](const FileFolders& f, QString* e) {
                                      // A label definition is stored as <name>.lab and travels in
                                      // the same package as reports.
                                      return uploadDefinition(f.dataDir, Definition::Label, u"Spine"_s,
                                                              u"Spine labels"_s, u"LIBRARY"_s, "label bytes",
                                                              e);
                                  },
                                  u"Spine.lab"_s,
                                  "label bytes",
                                  {}},
                      PackageCase{"CustomViews",
                                  Package::Reports,
                                  [](const FileFolders& f, QString* e) {
                                      // A Unix-style client path is also cut down to its bare
                                      // name, custview.ini.
                                      return uploadDataFile(f, u"/home/ann/cl_temp/db/custview.ini"_s,
                                                            "[VIEWS]\r\nAll=SELECT 1\r\n", e);
                                  },
                                  u"custview.ini"_s,
                                  "[VIEWS]\r\nAll=SELECT 1\r\n",
                                  {}},
                      PackageCase{"Scripts",
                                  Package::Scripts,
                                  [](const FileFolders& f, QString* e) {
                                      // No function uploads scripts, so the file is written into
                                      // the shared scripts folder directly. The error text is set
                                      // first so that any failure has a message. The case succeeds
                                      // only if all 8 bytes of "[Site]\r\n" are written.
                                      QFile file(QDir(f.sharedDir).filePath(u"scripts/books.ini"_s));
                                      *e = u"cannot write books.ini"_s;
                                      return file.open(QIODevice::WriteOnly) && file.write("[Site]\r\n") == 8;
                                  },
                                  u"books.ini"_s,
                                  "[Site]\r\n",
                                  {u"scripts/books.ini"_s}}),
    [](const ::testing::TestParamInfo<PackageCase>& p) { return std::string(p.param.label); });

TEST_F(FileOperationsTest, ReportCatalogueFollowsUploadsAndDeletes) {
    // The same name under a second category overwrites Stock.rpt with v2 and adds a second
    // catalogue line, while the first category keeps its own description.
    ASSERT_TRUE(uploadDefinition(folders_.dataDir, Definition::Report, u"Stock"_s, u"Stock list"_s,
                                 u"LIBRARY"_s, "v1", &error_));
    ASSERT_TRUE(uploadDefinition(folders_.dataDir, Definition::Report, u"Stock"_s, u"Stock by copy"_s,
                                 u"LIBRARY+COPIES"_s, "v2", &error_));
    EXPECT_EQ(fileIn(u"Stock.rpt"_s), "v2");
    IniFile catalogue(QDir(folders_.dataDir).filePath(u"reports.ini"_s));
    EXPECT_EQ(catalogue.ReadString(u"LIBRARY"_s, u"Stock"_s, {}), u"Stock list"_s);
    EXPECT_EQ(catalogue.ReadString(u"LIBRARY+COPIES"_s, u"Stock"_s, {}), u"Stock by copy"_s);

    // Still listed under the other category: the definition stays.
    ASSERT_TRUE(deleteDefinition(folders_.dataDir, Definition::Report, u"Stock"_s, u"LIBRARY"_s, &error_));
    EXPECT_TRUE(QFile::exists(QDir(folders_.dataDir).filePath(u"Stock.rpt"_s)));
    ASSERT_TRUE(
        deleteDefinition(folders_.dataDir, Definition::Report, u"Stock"_s, u"LIBRARY+COPIES"_s, &error_));
    EXPECT_FALSE(QFile::exists(QDir(folders_.dataDir).filePath(u"Stock.rpt"_s)));
    const IniFile after(QDir(folders_.dataDir).filePath(u"reports.ini"_s));
    EXPECT_TRUE(after.ReadSection(u"LIBRARY"_s).isEmpty());
    EXPECT_TRUE(after.ReadSection(u"LIBRARY+COPIES"_s).isEmpty());
    EXPECT_FALSE(package(Package::Reports).contains(u"Stock.rpt"_s));
}

TEST_F(FileOperationsTest, DefinitionNamesMustNotCarryFoldersOrEquals) {
    // A name with .., a folder, an = or nothing at all is refused with a message. An empty
    // category is refused too.
    for (const QString& name : {u"../Stock"_s, u"sub/Stock"_s, u"a=b"_s, u""_s}) {
        QString error;
        EXPECT_FALSE(
            uploadDefinition(folders_.dataDir, Definition::Label, name, u"d"_s, u"LIBRARY"_s, "x", &error))
            << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(
        uploadDefinition(folders_.dataDir, Definition::Label, u"Spine"_s, u"d"_s, u""_s, "x", &error_));
}

TEST_F(FileOperationsTest, CustomViewsAndStatisticsKeepOneLinePerStatement) {
    // A statement spread over several lines, with CRLF or LF breaks, is stored on one line with
    // each break replaced by a space. For example, "SELECT *\r\nFROM LOAN" becomes "SELECT * FROM
    // LOAN".
    ASSERT_TRUE(
        saveCustomView(folders_.dataDir, u"SELECT *\r\nFROM LOAN"_s, u"Loans"_s, u"Reports"_s, &error_));
    ASSERT_TRUE(saveStatistic(folders_.dataDir, u"SELECT TYPE, COUNT(*)\nFROM LIBRARY GROUP BY TYPE"_s,
                              u"By Type"_s, u"Items by type"_s, &error_));
    // Custom views are keys in a section named by their category. Each statistic gets its own
    // section with name and sql keys.
    const IniFile views(QDir(folders_.dataDir).filePath(u"custview.ini"_s));
    EXPECT_EQ(views.ReadString(u"Reports"_s, u"Loans"_s, {}), u"SELECT * FROM LOAN"_s);
    const IniFile stats(QDir(folders_.dataDir).filePath(u"stat.ini"_s));
    EXPECT_EQ(stats.ReadString(u"By Type"_s, u"name"_s, {}), u"Items by type"_s);
    EXPECT_EQ(stats.ReadString(u"By Type"_s, u"sql"_s, {}),
              u"SELECT TYPE, COUNT(*) FROM LIBRARY GROUP BY TYPE"_s);
    // Saving a statistic keeps the default Startup section in stat.ini.
    EXPECT_TRUE(stats.SectionExists(u"Startup"_s));
}

TEST_F(FileOperationsTest, PictureRoundTrip) {
    // The default home.jpg provides real picture bytes for the round trip.
    QFile jpeg(QDir(folders_.dataDir).filePath(u"home.jpg"_s));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QByteArray picture = jpeg.readAll();

    bool exists = true;
    // Before the upload, exists is answered false even though it was set to true, so the call
    // writes its answer.
    ASSERT_TRUE(pictureExists(folders_, PictureKind::Item, u"cover.jpg"_s, &exists, &error_));
    EXPECT_FALSE(exists);
    // The Windows path only names the picture, which is then found as cover.jpg.
    ASSERT_TRUE(uploadPicture(folders_, PictureKind::Item, u"C:\\pics\\cover.jpg"_s, picture, &error_));
    ASSERT_TRUE(pictureExists(folders_, PictureKind::Item, u"cover.jpg"_s, &exists, &error_));
    EXPECT_TRUE(exists);
    QByteArray bytes;
    ASSERT_TRUE(downloadPicture(folders_, PictureKind::Item, u"cover.jpg"_s, {}, &bytes, &error_));
    EXPECT_EQ(bytes, picture);

    // Item and borrower pictures are kept apart; a borrower picture without a name
    // is found by the borrower's barcode.
    ASSERT_TRUE(pictureExists(folders_, PictureKind::Borrower, u"cover.jpg"_s, &exists, &error_));
    EXPECT_FALSE(exists);
    ASSERT_TRUE(uploadPicture(folders_, PictureKind::Borrower, u"B00042.jpg"_s, picture, &error_));
    ASSERT_TRUE(downloadPicture(folders_, PictureKind::Borrower, {}, u"B00042"_s, &bytes, &error_));
    EXPECT_EQ(bytes, picture);
    // Given a name that does not exist, the download is empty even though the barcode's picture
    // exists. The barcode is used only when no name is sent.
    ASSERT_TRUE(
        downloadPicture(folders_, PictureKind::Borrower, u"missing.jpg"_s, u"B00042"_s, &bytes, &error_));
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
