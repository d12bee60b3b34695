#include "platform/system_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"

namespace quend {
namespace {

TEST(DynamicLibraryTest, LooksExportsUpWithoutRegardToCase) {
  DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(QUEND_SAMPLE_LIBRARY));
  using Fn = int (*)();
  // The library exports this name in capitals only, so the other two spellings are found only if
  // case is ignored.
  for (const char* name : {"INIT_SAMPLE", "init_sample", "Init_Sample"}) {
    auto fn = reinterpret_cast<Fn>(lib.Lookup(name));
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_EQ(fn(), 42);
  }
  auto cache = reinterpret_cast<Fn>(lib.Lookup("READ_SAMPLE_CACHE"));
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache(), 7);
  // The whole name has to match: one extra letter after a valid export finds nothing, and neither
  // does an empty name.
  EXPECT_EQ(lib.Lookup("INIT_SAMPLEX"), nullptr);
  EXPECT_EQ(lib.Lookup(""), nullptr);
  lib.Unload();
  EXPECT_EQ(lib.Lookup("INIT_SAMPLE"), nullptr);
}

TEST(DynamicLibraryTest, MissingOrForeignFileDoesNotLoad) {
  test::TempDir dir;
  dir.Write("FEIER.so", "not a library at all");
  DynamicLibrary lib;
  EXPECT_FALSE(lib.Load(dir.File("missing.so")));
  EXPECT_FALSE(lib.Load(dir.File("FEIER.so")));
  EXPECT_EQ(lib.Lookup("INIT_SAMPLE"), nullptr);
}

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
  test::TempDir dir;
  // Both locks live in one process, so the refusal must work between two objects and not just
  // between processes. A POSIX fcntl record lock, for example, would not refuse the second one
  // here.
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire(dir.File("quend.lock")), InstanceLockResult::kAcquired);
  EXPECT_EQ(second.Acquire(dir.File("quend.lock")), InstanceLockResult::kHeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire(dir.File("quend.lock")), InstanceLockResult::kAcquired);
}

// A lock file that cannot be made is not another instance: a settings "directory" that is a
// file (root may write into any directory, so a read-only one would not show it).
TEST(InstanceLockTest, LockFileThatCannotBeMadeIsToldApart) {
  test::TempDir dir;
  dir.Write("config", "a file, not a folder");
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(dir.File("config") + "/quend.lock"), InstanceLockResult::kCannotMake);
  // Acquire does not create a missing folder on the way to the lock file.
  EXPECT_EQ(lock.Acquire(dir.File("missing") + "/quend.lock"), InstanceLockResult::kCannotMake);
}

// The second start's request reaches the holder of that very lock file and nobody else; without
// a holder it is not answered.
TEST(InstanceDoorTest, AnswersTheFrontRequestForItsOwnLockFile) {
  test::TempDir held, other;
  InstanceLock lock, otherLock;
  ASSERT_EQ(lock.Acquire(held.File("quend.lock")), InstanceLockResult::kAcquired);
  ASSERT_EQ(otherLock.Acquire(other.File("quend.lock")), InstanceLockResult::kAcquired);
  InstanceDoor door;
  ASSERT_TRUE(door.Open(held.File("quend.lock")));
  EXPECT_FALSE(door.TakeRequests()) << "nothing waits yet";

  EXPECT_FALSE(AskRunningInstanceToFront(other.File("quend.lock"), 200));
  EXPECT_FALSE(AskRunningInstanceToFront(held.File("missing.lock"), 200));

  bool answered = false;
  std::thread second([&] { answered = AskRunningInstanceToFront(held.File("quend.lock"), 5000); });
  bool taken = false;
  for (int i = 0; i < 250 && !taken; ++i) {
    taken = door.TakeRequests();
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  second.join();
  EXPECT_TRUE(taken);
  EXPECT_TRUE(answered);

  // A second door on the same lock file cannot be opened; a closed door answers nobody.
  InstanceDoor twice;
  EXPECT_FALSE(twice.Open(held.File("quend.lock")));
  door.Close();
  EXPECT_FALSE(AskRunningInstanceToFront(held.File("quend.lock"), 200));
}

TEST(SpawnDetachedTest, StartsWithoutShellAndReportsMissingPrograms) {
  test::TempDir dir;
  // A file name with shell characters stays one argument.
  std::string target = dir.File("a b;$(echo x).txt");
  ASSERT_TRUE(SpawnDetached({"touch", target}));
  // The started program runs on its own, so its file may appear late. The loop looks up to 200
  // times, 10 ms apart, which gives it about two seconds.
  for (int i = 0; i < 200 && !dir.Exists("a b;$(echo x).txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(dir.Exists("a b;$(echo x).txt"));
  EXPECT_FALSE(SpawnDetached({"quend-no-such-program-here"}));
  EXPECT_FALSE(SpawnDetached({}));
}

TEST(FileNamesTest, ProgramAndConfigDirectoriesEndWithSlash) {
  std::string dir = RunningProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(access((dir).c_str(), F_OK), 0);

  test::TempDir home;
  // ConfigDir uses this directory as it is, adds the slash and creates it if needed. The variable
  // holds for the whole process, so it is removed again at the end.
  setenv("XDG_CONFIG_HOME", (home.path() + "conf").c_str(), 1);
  EXPECT_EQ(ConfigDir(), home.path() + "conf/");
  EXPECT_TRUE(home.Exists("conf"));
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace quend
