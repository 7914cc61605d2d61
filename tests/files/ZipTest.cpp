// Unpacking zip archives into a folder: entries land where their names say, and an
// entry that names a place outside the folder is refused.
#include "server/files/Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using namespace Qt::StringLiterals;
using namespace server::files;

namespace {

// Writes an archive whose entries have exactly the given names.
void writeArchive(const QString& path, const QMap<QString, QByteArray>& entries) {
    // Writes with QuaZip directly so entry names are stored exactly as given, including ones that
    // climb out of a folder.
    QuaZip zip(path);
    // An ASSERT here only leaves this helper; the failure is still recorded and the calling test
    // goes on.
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key())));
        file.write(it.value());
        file.close();
    }
    zip.close();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZipTest, FolderRoundTrip) {
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source"_s);
    ASSERT_TRUE(QDir().mkpath(source + u"/view/LIBRARY"_s));
    {
        QFile a(source + u"/dd.txt"_s);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("7\r\n14\r\n");
        QFile b(source + u"/view/LIBRARY/Summary.htm"_s);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("<p>x</p>");
    }
    // filesBelow lists files only, as paths relative to the folder with '/' separators, so the
    // folders view and LIBRARY do not appear.
    const QStringList files = filesBelow(source);
    EXPECT_EQ(files, (QStringList{u"dd.txt"_s, u"view/LIBRARY/Summary.htm"_s}));

    QFile zipFile(dir.filePath(u"data.zip"_s));
    ASSERT_TRUE(zipFile.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(zipFiles(source, files, &zipFile, &error)) << error.toStdString();
    // Closed before unzipping so the archive is complete on disk.
    zipFile.close();

    // The bytes must come back unchanged, CRLF included, and the subfolders must be recreated
    // under target.
    ASSERT_TRUE(unzipInto(zipFile.fileName(), dir.filePath(u"target"_s), &error)) << error.toStdString();
    EXPECT_EQ(contents(dir.filePath(u"target/dd.txt"_s)), "7\r\n14\r\n");
    EXPECT_EQ(contents(dir.filePath(u"target/view/LIBRARY/Summary.htm"_s)), "<p>x</p>");
}

TEST(ZipTest, EntriesLeadingOutOfTheFolderAreRefused) {
    // Covers parent steps in front, parent steps after a real folder, an absolute path and the
    // backslash form.
    for (const QString& name :
         {u"../evil.txt"_s, u"view/../../evil.txt"_s, u"/tmp/evil.txt"_s, u"..\\evil.txt"_s}) {
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(u"bad.zip"_s);
        writeArchive(zipPath, {{name, "evil"}});
        QString error;
        EXPECT_FALSE(unzipInto(zipPath, dir.filePath(u"target"_s), &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // No file but the archive may appear anywhere under the temporary folder, so nothing from
        // a refused entry is written.
        EXPECT_TRUE(filesBelow(dir.path()) == QStringList{u"bad.zip"_s}) << name.toStdString();
    }
}

TEST(ZipTest, AFileThatIsNoArchiveIsReported) {
    QTemporaryDir dir;
    QFile file(dir.filePath(u"not.zip"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a zip archive");
    file.close();
    QString error;
    // Plain text under a .zip name must fail with an error message rather than unpack nothing.
    EXPECT_FALSE(unzipInto(file.fileName(), dir.filePath(u"target"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
