/*
 * Tests window placement files, the saved view choice per table and the file-age check, in folders
 * prepared by FolderFixture. SaveWindowPosition writes placement as Key=Value lines.
 * LoadWindowPosition applies them to a form built with designed bounds, so where a value is absent
 * or refused, the expected result keeps those bounds. The age test runs against a clock fixed with
 * Clock::setNow, and TearDown puts the real clock back after every test.
 */
#include "core/Folders.h"
#include "tests/core/FolderFixture.h"
#include "core/Routines.h"
#include "platform/ui/Clock.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WindowFilesTest : public FolderFixture {
protected:
    void TearDown() override
    {
        FolderFixture::TearDown();
        // Without this a time fixed in one test would reach the next.
        Clock::reset();
    }

    QString path(const QString& name) const { return DataDir() + name; }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        FolderFixture::writeFile(path(name), bytes);
    }

    // A window placed at (10, 20), 300 by 200, as forms are before they are shown.
    static std::unique_ptr<QWidget> designedForm()
    {
        auto form = std::make_unique<QWidget>();
        form->setGeometry(10, 20, 300, 200);
        return form;
    }

};

TEST_F(WindowFilesTest, PlacementRoundTrip)
{
    QWidget saved;
    saved.setGeometry(40, 50, 640, 480);
    QString error;
    // The file holds exactly five CR LF lines in this order, with N for a window that is not
    // maximised.
    ASSERT_TRUE(SaveWindowPosition(path(u"table.wnd"_s), &saved, &error)) << error.toStdString();
    EXPECT_EQ(readFile(path(u"table.wnd"_s)),
              QByteArray("Left=40\r\nTop=50\r\nWidth=640\r\nHeight=480\r\nMaximized=N\r\n"));

    const auto form = designedForm();
    LoadWindowPosition(path(u"table.wnd"_s), form.get());
    // The saved values are frame geometry, the outer bounds, and are applied back as such.
    EXPECT_EQ(form->frameGeometry(), QRect(40, 50, 640, 480));
    EXPECT_FALSE(form->isMaximized());
}

TEST_F(WindowFilesTest, MaximizedWindowIsSavedAsY)
{
    QWidget saved;
    saved.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(SaveWindowPosition(path(u"io.wnd"_s), &saved));
    EXPECT_TRUE(readFile(path(u"io.wnd"_s)).endsWith("Maximized=Y\r\n"));
}

TEST_F(WindowFilesTest, DamagedOrPartialFilesApplyWhatTheyCan)
{
    // Maximized=Y maximises and leaves the stored bounds unused, while any other value, lower-case
    // y included, does not. The values are applied in the order Left, Top, Width, Height and stop
    // at the first one that is absent or not a number. So Width=abc keeps the designed 300 by 200
    // even though Height=300 follows, and an absent Top keeps everything after Left. Bare LF line
    // ends are read too.
    const struct {
        const char* contents;
        QRect geometry;
        bool maximized;
    } cases[] = {
        {"Left=1\r\nTop=2\r\nWidth=400\r\nHeight=300\r\nMaximized=Y\r\n", QRect(10, 20, 300, 200), true},
        {"Left=1\r\nTop=2\r\nWidth=400\r\nHeight=300\r\nMaximized=y\r\n", QRect(1, 2, 400, 300), false},
        {"Left=1\r\nTop=2\r\nWidth=abc\r\nHeight=300\r\nMaximized=N\r\n", QRect(1, 2, 300, 200), false},
        {"Left=1\r\nWidth=400\r\nHeight=300\r\n", QRect(1, 20, 300, 200), false},
        {"Left=1\nTop=2\nWidth=400\n", QRect(1, 2, 400, 200), false},
        {"", QRect(10, 20, 300, 200), false},
    };
    for (const auto& c : cases) {
        writeFile(u"table.wnd"_s, c.contents);
        const auto form = designedForm();
        LoadWindowPosition(path(u"table.wnd"_s), form.get());
        // A maximised window keeps its designed bounds for when it is restored.
        EXPECT_EQ(form->isMaximized() ? form->geometry() : form->frameGeometry(), c.geometry) << c.contents;
        EXPECT_EQ(form->isMaximized(), c.maximized) << c.contents;
    }
}

TEST_F(WindowFilesTest, WithoutAFileKnownWindowsAreCentredAndOthersMaximized)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // These names, matched without case as Admin.WND shows, are centred at fixed frame sizes when
    // they have no file; any other name is maximised and keeps its designed bounds.
    const struct {
        QString name;
        QSize size;
    } centred[] = {{u"admin.wnd"_s, {900, 698}},
                   {u"Admin.WND"_s, {900, 698}},
                   {u"add.wnd"_s, {700, 300}},
                   {u"search.wnd"_s, {830, 610}},
                   {u"ioprg.wnd"_s, {650, 260}}};
    for (const auto& c : centred) {
        const auto form = designedForm();
        LoadWindowPosition(path(c.name), form.get());
        // The corner uses integer halves of the spare room; for example a 900 by 698 window on a
        // 1920 by 1080 screen goes to (510, 191).
        const QPoint corner((screen.width() - c.size.width()) / 2, (screen.height() - c.size.height()) / 2);
        EXPECT_EQ(form->frameGeometry(), QRect(corner, c.size)) << c.name.toStdString();
        EXPECT_FALSE(form->isMaximized());
    }
    const auto form = designedForm();
    LoadWindowPosition(path(u"table.wnd"_s), form.get());
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->geometry(), QRect(10, 20, 300, 200));
}

TEST_F(WindowFilesTest, SavingIntoAMissingFolderReportsTheError)
{
    QWidget form;
    QString error;
    EXPECT_FALSE(SaveWindowPosition(dir.filePath(u"missing/admin.wnd"_s), &form, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(WindowFilesTest, ViewChoiceLivesInTheUserSettingsFolder)
{
    // Nothing saved yet reads as empty.
    EXPECT_EQ(LoadViewSql(u"LIBRARY"_s), QString());
    ASSERT_TRUE(SaveViewSql(u"LIBRARY"_s, u"Vue d\u2019ensemble"_s));
    // The choice is stored as <table>.view in UserSettingsDir, as UTF-8 with a CR LF ending and no
    // byte-order mark.
    EXPECT_EQ(readFile(UserSettingsDir() + u"LIBRARY.view"_s), QByteArray("Vue d\xE2\x80\x99"
                                                                          "ensemble\r\n"));
    EXPECT_EQ(LoadViewSql(u"LIBRARY"_s), u"Vue d\u2019ensemble"_s);
    EXPECT_EQ(LoadViewSql(u"BORROWERS"_s), QString());
    // A second save replaces the first.
    ASSERT_TRUE(SaveViewSql(u"LIBRARY"_s, u"DEFAULT"_s));
    EXPECT_EQ(LoadViewSql(u"LIBRARY"_s), u"DEFAULT"_s);
}

TEST_F(WindowFilesTest, FileAgeCountsFromTodaysMidnight)
{
    Clock::setNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0)));
    // The limit is seven days before today's midnight, so the hour now has no part: a file stamped
    // exactly at that midnight is not older, and one an hour before it is.
    const struct {
        QDateTime modified;
        bool older;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 2), QTime(23, 0)), true},
        {QDateTime(QDate(2024, 3, 3), QTime(0, 0)), false}, // exactly seven days
        {QDateTime(QDate(2024, 3, 3), QTime(1, 0)), false},
        {QDateTime(QDate(2024, 3, 10), QTime(14, 0)), false},
    };
    for (const auto& c : cases) {
        // The file is rewritten each round and then given its time, so the moment of writing never
        // counts.
        writeFile(u"scripts.zip"_s, "x");
        QFile file(path(u"scripts.zip"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(IsFileOlderThan(7, path(u"scripts.zip"_s)), c.older) << c.modified.toString().toStdString();
    }
    // A file that does not exist counts as not older.
    EXPECT_FALSE(IsFileOlderThan(7, path(u"missing.zip"_s)));
}

} // namespace
