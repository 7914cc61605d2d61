// The use counts that guard libraries against deletion and restores.
#include "server/files/LibraryRegistry.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using server::files::LibraryRegistry;

namespace {

TEST(LibraryRegistryTest, ReplacingWaitsForNoOtherUse) {
    LibraryRegistry registry;
    const QString east = u"/data/east.fdb"_s;
    registry.acquire(east);
    registry.acquire(u"/data/./east.fdb"_s);      // the same file by another path
    EXPECT_FALSE(registry.beginReplace(east, 1)); // someone else has it open
    registry.release(east);
    EXPECT_TRUE(registry.beginReplace(east, 1));  // only the caller's own use
    EXPECT_FALSE(registry.beginReplace(east, 1)); // already being replaced
    registry.finishReplace(east);
    EXPECT_FALSE(registry.beginReplace(east, 0)); // the caller's use is still counted
    registry.release(east);
    EXPECT_TRUE(registry.beginReplace(east, 0));
}

TEST(LibraryRegistryTest, AcquireWaitsUntilTheReplacementIsDone) {
    LibraryRegistry registry;
    const QString east = u"/data/east.fdb"_s;
    ASSERT_TRUE(registry.beginReplace(east, 0));
    std::atomic<bool> acquired = false;
    QThread* user = QThread::create([&] {
        registry.acquire(east);
        acquired = true;
    });
    user->start();
    QThread::msleep(30);
    EXPECT_FALSE(acquired);
    registry.acquire(u"/data/west.fdb"_s); // other libraries are not held up
    registry.finishReplace(east);
    ASSERT_TRUE(user->wait(5000));
    delete user;
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(registry.beginReplace(east, 0)); // the waiting use is counted now
}

} // namespace
