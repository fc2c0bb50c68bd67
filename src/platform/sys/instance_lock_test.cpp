/*
 * Checks the instance lock within a single process. That works because flock belongs to each
 * separate open of the file, so two lock objects compete just as two processes would. The runtime
 * folder is redirected to a temporary one, and the variable must stay set throughout because the
 * path is worked out again on each call.
 */
#include "platform/sys/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

namespace {

TEST(SysInstanceLockTest, OneHolderPerKeyUntilReleased) {
    GxTestTempFolder runtime;
    GxScopedEnv env("XDG_RUNTIME_DIR", runtime.Native().c_str());

    GxSysInstanceLock first;
    ASSERT_TRUE(first.Acquire(u"游戏 Title"));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(std::filesystem::path(GxSysInstanceLock::LockPath(u"游戏 Title")).parent_path(),
              runtime.Native());

    GxSysInstanceLock second;
    EXPECT_FALSE(second.Acquire(u"游戏 Title")) << "a second start of the same game";
    EXPECT_FALSE(second.IsHeld());
    GxSysInstanceLock other;
    EXPECT_TRUE(other.Acquire(u"Another Title")) << "other games run beside it";

    first.Release();
    EXPECT_TRUE(second.Acquire(u"游戏 Title")) << "free again once the first run ends";
}

TEST(SysInstanceLockTest, KeysWithPathCharactersStayInTheRuntimeFolder) {
    GxTestTempFolder runtime;
    GxScopedEnv env("XDG_RUNTIME_DIR", runtime.Native().c_str());
    // The slashes and dots only feed the hash, so they cannot change the folder.
    const std::filesystem::path path = GxSysInstanceLock::LockPath(u"../../etc/x");
    EXPECT_EQ(path.parent_path(), runtime.Native());
    EXPECT_NE(GxSysInstanceLock::LockPath(u"a"), GxSysInstanceLock::LockPath(u"b"));
}

TEST(SysInstanceLockTest, NoWritableFolderSkipsTheCheck) {
    GxTestTempFolder runtime;
    GxScopedEnv env("XDG_RUNTIME_DIR", (runtime.Native() / "missing").c_str());
    GxScopedEnv tmp("TMPDIR", (runtime.Native() / "missing").c_str());
    // Both unusable: the lock falls back to /tmp, which exists; a start is never refused for want of a
    // folder.
    GxSysInstanceLock lock;
    // An absolute TMPDIR is used without checking that it exists, so a failed open also ends in
    // true, with no lock held.
    EXPECT_TRUE(lock.Acquire(u"fallback key"));
}

}  // namespace
