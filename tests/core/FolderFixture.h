/*
 * Points the global DataDir and UserSettingsDir at data/ and user/ inside a temporary folder for
 * each test, and empties both paths afterwards. QTemporaryDir removes the folder with the fixture.
 */
#pragma once
// A fixture whose DataDir and UserSettingsDir lie in a fresh temporary folder.

#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash is kept because the tests build paths by appending a file name
        // directly.
        DataDir() = dir.path() + QStringLiteral("/data/");
        UserSettingsDir() = dir.path() + QStringLiteral("/user/");
        QDir().mkpath(DataDir());
        QDir().mkpath(UserSettingsDir());
    }
    void TearDown() override
    {
        DataDir().clear();
        UserSettingsDir().clear();
    }

    static void writeFile(const QString& fullPath, const QByteArray& bytes)
    {
        QFile file(fullPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& fullPath)
    {
        QFile file(fullPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};
