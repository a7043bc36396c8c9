/*
 * Checks the lock file functions and the cross-process mutex by taking locks from several records,
 * threads and a forked process. A lock is exclusive or shared, and its last holder deletes the
 * file. The mutex adds nested locking by the holding thread to that. Each test works in a
 * temporary folder of its own, so the file's presence can serve as evidence of who holds what.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "HX.LockFile.h"
#include "HX.MutexCP.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the waits measured here.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(LockFile, MissingFolderIsCreatedEvenWithTimeoutZero) {
  test::TempDir dir;
  const std::string name = dir.path() + "/a/b/c/x.lck";
  ThxLockFileInfo info;
  // With timeout 0 a busy lock is not waited for, but the three absent folders must still be made
  // before the file can be opened.
  ASSERT_TRUE(TakeLockFileExclusive(name, info, 0));
  EXPECT_TRUE(info.Locked);
  EXPECT_TRUE(fs::exists(name));
  EXPECT_TRUE(ReleaseLockFile(info));
  EXPECT_FALSE(fs::exists(name)) << "the holder deletes its lock file";
  EXPECT_FALSE(info.Locked);
  EXPECT_TRUE(ReleaseLockFile(info)) << "releasing an unlocked record answers true";
}

// The record owns its lock: leaving the scope (here by an exception)
// releases it, a move hands it on, and a move onto a holder releases what
// that holder had.
TEST(LockFile, TheRecordReleasesItsLockWhenItGoes) {
  test::TempDir dir;
  const std::string a = dir.file("a.lck"), b = dir.file("b.lck");
  try {
    ThxLockFileInfo held;
    ASSERT_TRUE(TakeLockFileExclusive(a, held, 0));
    // Unwinding destroys the record before the handler is entered, so the file must be gone by the
    // check after it.
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(fs::exists(a));
  ThxLockFileInfo again;
  ASSERT_TRUE(TakeLockFileExclusive(a, again, 0));

  ThxLockFileInfo moved(std::move(again));
  // The move clears the flag in the source; otherwise both records would release the same lock
  // when destroyed.
  EXPECT_FALSE(again.Locked);
  EXPECT_TRUE(moved.Locked);
  ThxLockFileInfo other;
  EXPECT_FALSE(TakeLockFileExclusive(a, other, 0)) << "the moved record still holds the lock";
  // The record that was just refused can be used again for another file.
  ASSERT_TRUE(TakeLockFileExclusive(b, other, 0));
  other = std::move(moved);  // b is released, a is held by other now
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(other.Filename, a);
  EXPECT_TRUE(ReleaseLockFile(other));
  EXPECT_FALSE(fs::exists(a));
}

TEST(LockFile, TwoHoldersInOneProcessExcludeEachOther) {
  test::TempDir dir;
  const std::string name = dir.file("t.lck");
  ThxLockFileInfo a, b;
  ASSERT_TRUE(TakeLockFileExclusive(name, a, 0));
  const auto start = Clock::now();
  EXPECT_FALSE(TakeLockFileExclusive(name, b, 600));
  // The bound lies a little below the 600 ms asked for, to leave room for coarse timing.
  EXPECT_GE(MsSince(start), 550);
  // The last argument asks for a shared lock when it is false.
  EXPECT_FALSE(TakeLockFile(name, b, 0, false)) << "a shared taker fails while an exclusive holder exists";
  // The release comes 200 ms into a wait of up to 3000 ms, so the lock must be taken by trying
  // again. Only this thread touches the first record until the join.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ReleaseLockFile(a);
  });
  EXPECT_TRUE(TakeLockFileExclusive(name, b, 3000)) << "taken within a pause after the release";
  releaser.join();
  ReleaseLockFile(b);
}

TEST(LockFile, SharedHoldersCoexistAndTheLastOneDeletes) {
  test::TempDir dir;
  const std::string name = dir.file("s.lck");
  ThxLockFileInfo a, b, x;
  ASSERT_TRUE(TakeLockFile(name, a, 0, false));
  ASSERT_TRUE(TakeLockFile(name, b, 0, false));
  EXPECT_FALSE(TakeLockFileExclusive(name, x, 0));
  // False here reports that the file remains, not that the release failed: this holder has let go,
  // and the second release then deletes the file.
  EXPECT_FALSE(ReleaseLockFile(a)) << "another shared holder still has it";
  EXPECT_TRUE(fs::exists(name));
  EXPECT_TRUE(ReleaseLockFile(b));
  EXPECT_FALSE(fs::exists(name));
}

TEST(LockFile, StaleFileAndKilledHolderBlockNobody) {
  test::TempDir dir;
  const std::string name = dir.file("stale.lck");
  test::WriteFile(name, "left behind");
  ThxLockFileInfo info;
  ASSERT_TRUE(TakeLockFileExclusive(name, info, 0));
  EXPECT_EQ(fs::file_size(name), 0u) << "emptied once locked";
  ReleaseLockFile(info);

  // Through this pipe the child tells the parent that it has made its attempt at the lock; the
  // parent's read blocks until then, so no sleep is needed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    ThxLockFileInfo held;
    TakeLockFileExclusive(name, held, 0);
    (void)!write(ready[1], "x", 1);
    // The child stays here with the lock until it is killed. Should it wake, _exit ends it without
    // running the test program's exit handlers a second time.
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_FALSE(TakeLockFileExclusive(name, info, 0));
  // SIGKILL cannot be caught, so the child's record gets no chance to release anything.
  kill(pid, SIGKILL);
  // Waits until the child is really gone; the next attempt has timeout 0 and could otherwise come
  // before the kernel closes the child's files.
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(TakeLockFileExclusive(name, info, 0)) << "the kernel dropped the dead holder's lock";
  ReleaseLockFile(info);
  close(ready[0]);
  close(ready[1]);
}

TEST(MutexCP, ReentrantPerObjectExclusiveBetweenObjects) {
  test::TempDir dir;
  const std::string name = dir.path() + "/sub/hxTranMutex.lck";
  auto a = ThxMutexCP::Create(name);
  auto b = ThxMutexCP::Create(name);
  EXPECT_FALSE(fs::exists(name)) << "creating touches no file";
  ASSERT_TRUE(a->Lock(0));
  ASSERT_TRUE(a->Lock(0)) << "the holding thread locks again without the file";
  // Both mutexes are used by the same thread, so what shuts this one out is being a different
  // object on the same file.
  EXPECT_FALSE(b->Lock(300));
  a->UnLock();
  EXPECT_FALSE(b->Lock(0)) << "one level is still held";
  a->UnLock();
  EXPECT_FALSE(fs::exists(name));
  EXPECT_TRUE(b->Lock(0));
  b->UnLock();
}

TEST(MutexCP, AnotherThreadGivingUpLeavesTheHoldersFileIntact) {
  test::TempDir dir;
  const std::string name = dir.path() + "/hxTranMutex.lck";
  auto m = ThxMutexCP::Create(name);
  ASSERT_TRUE(m->Lock(0));
  // The same object is used from a second thread: ownership belongs to the thread, so this call
  // waits 200 ms and gives up. Its failure must not close or replace the file that the holder
  // still uses.
  std::thread waiter([&] { EXPECT_FALSE(m->Lock(200)); });
  waiter.join();
  m->UnLock();
  EXPECT_FALSE(fs::exists(name)) << "the holder's release closes and deletes its file";
  auto other = ThxMutexCP::Create(name);
  EXPECT_TRUE(other->Lock(0)) << "nobody holds the file any more";
  other->UnLock();
}

}  // namespace
}  // namespace zv
