// Folder watches against a real folder: what is reported, how often, and to
// whom. The waits are the watch's own settling time (about 1.1 s) plus room.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.Thread.h"
#include "Platform.Ticks.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TempDir;
using test::WriteFile;

// Runs the main-thread queue until the predicate holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    ThxThread::CheckSynchronize(20);
  }
  return done();
}
void Pump(int ms) { PumpUntil([] { return false; }, ms); }

std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
};

// How long a change may take to be reported on a busy machine; a wait
// ends as soon as it comes.
constexpr int kSettleMs = 30000;

constexpr ThxFolderWatchFlags kAll{fwFileName, fwSize, fwLastWrite, fwCreate};

class FolderWatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) poll_.emplace("ZV_FOLDERWATCH_POLL", "1");
    watch_ = std::make_unique<ThxFolderWatch>();
  }
  void TearDown() override { watch_.reset(); }
  // Registers and waits for the first scan, which only records.
  int Watch(const std::string& folder, const std::string& pattern, ThxFolderWatchFlags flags, Counter& counter) {
    int h = watch_->AquireFileItem(folder, pattern, 0, flags, false, ThxFolderWatchNotify::Of(&counter, &Counter::Hit));
    // The same folder, pattern and flags share the registration's item:
    // wait until the watch thread has scanned it once (a fixed pause was
    // too short on a busy machine, and the test's first write then counted
    // as a file already there).
    ThxThreadFolderWatch& thread = watch_->Thread();
    ThxThreadFileWatchItem* item = thread.AquireFileItem(folder, pattern, 0, flags, false);
    const bool scanned = PumpUntil(
        [&] {
          thread.Lock();
          const bool done = !item->New();
          thread.UnLock();
          return done;
        },
        kSettleMs);
    item->Release();
    EXPECT_TRUE(scanned) << "the watch thread never scanned " << folder;
    Pump(100);
    return h;
  }
  std::optional<test::ScopedEnv> poll_;
  std::unique_ptr<ThxFolderWatch> watch_;
  TempDir dir_;
};

TEST_P(FolderWatchTest, BurstOfWritesIsOneChangeAndPresentFilesAreNotReported) {
  WriteFile(dir_.file("song.txt"), "a");
  WriteFile(dir_.file("other.dat"), "a");
  Counter counter;
  const int h = Watch(dir_.path(), "*.TXT", kAll, counter);
  EXPECT_EQ(counter.calls, 0);
  for (int i = 0; i < 8; ++i) {
    WriteFile(dir_.file("song.txt"), std::string(size_t(i + 2), 'x'));
    platform::SleepMs(i == 3 ? 400 : 40);  // a pause longer than a burst, shorter than the settling
  }
  EXPECT_TRUE(PumpUntil([&] { return counter.calls > 0; }, kSettleMs));
  Pump(1500);
  EXPECT_EQ(counter.calls, 1);
  auto changes = watch_->TakeChanges(h);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes[0].Change, ThxFileWatchChange::Changed);
  EXPECT_EQ(changes[0].Name, "song.txt");

  // A file outside the pattern changes nothing.
  WriteFile(dir_.file("other.dat"), "bbbb");
  Pump(1800);
  EXPECT_EQ(counter.calls, 1);
}

TEST_P(FolderWatchTest, CreateAndDeleteReachOnlyPatternsThatWatchThem) {
  Counter with_create, without_create;
  const int h = Watch(dir_.path(), "*.txt", kAll, with_create);
  Watch(dir_.path(), "*.txt", {fwSize, fwLastWrite}, without_create);
  WriteFile(dir_.file("new.txt"), "n");
  ASSERT_TRUE(PumpUntil([&] { return with_create.calls == 1; }, kSettleMs));
  auto changes = watch_->TakeChanges(h);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Change, ThxFileWatchChange::Created);
  EXPECT_EQ(changes[0].Name, "new.txt");

  ASSERT_EQ(::unlink(dir_.file("new.txt").c_str()), 0);
  ASSERT_TRUE(PumpUntil([&] { return with_create.calls == 2; }, kSettleMs));
  changes = watch_->TakeChanges(h);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Change, ThxFileWatchChange::Deleted);
  Pump(300);
  EXPECT_EQ(without_create.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(InotifyAndPolling, FolderWatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Polling" : "Inotify"; });

class FolderWatchSharing : public FolderWatchTest {};

TEST_P(FolderWatchSharing, SameFolderPatternAndFlagsShareOneItemThatLivesWhileReferenced) {
  ThxThreadFolderWatch& thread = watch_->Thread();
  ThxThreadFileWatchItem* a = thread.AquireFileItem(dir_.path(), "*.txt", 0, kAll, false);
  ThxThreadFileWatchItem* b = thread.AquireFileItem(dir_.path() + "/", "*.TXT", 0, kAll, false);
  ThxThreadFileWatchItem* c = thread.AquireFileItem(dir_.path(), "*.txt", 0, {fwSize}, false);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->Parent(), c->Parent());
  EXPECT_EQ(a->Parent()->FolderName(), dir_.path());
  // Patterns that match each other are still different patterns.
  ThxThreadFileWatchItem* one = thread.AquireFileItem(dir_.path(), "song?.txt", 0, kAll, false);
  ThxThreadFileWatchItem* any = thread.AquireFileItem(dir_.path(), "song*.txt", 0, kAll, false);
  EXPECT_NE(one, any);
  EXPECT_EQ(any->FileName(), "song*.txt");
  for (ThxThreadFileWatchItem* item : {a, b, c, one, any}) item->Release();
}

TEST_P(FolderWatchSharing, OneCallPerMethodAndClosingOneRegistrationKeepsTheOther) {
  Counter counter;
  const int h1 = Watch(dir_.path(), "*.txt", kAll, counter);
  const int h2 = Watch(dir_.path(), "*.txt", kAll, counter);
  EXPECT_NE(h1, h2);
  WriteFile(dir_.file("a.txt"), "1");
  ASSERT_TRUE(PumpUntil([&] { return counter.calls > 0; }, kSettleMs));
  Pump(300);
  EXPECT_EQ(counter.calls, 1);

  watch_->CloseHandle(h1);
  WriteFile(dir_.file("b.txt"), "2");
  ASSERT_TRUE(PumpUntil([&] { return counter.calls == 2; }, kSettleMs));
}

TEST_P(FolderWatchSharing, ChangesWhilePausedAreNotReportedAfterResume) {
  Counter counter;
  Watch(dir_.path(), "*.txt", kAll, counter);
  watch_->Pause();
  WriteFile(dir_.file("quiet.txt"), "1");
  Pump(2000);
  EXPECT_EQ(counter.calls, 0);
  watch_->Resume();
  Pump(500);
  EXPECT_EQ(counter.calls, 0);
  WriteFile(dir_.file("loud.txt"), "1");
  EXPECT_TRUE(PumpUntil([&] { return counter.calls == 1; }, kSettleMs));
}

TEST_P(FolderWatchSharing, AMissingFolderIsCreatedWithItsParents) {
  const std::string folder = dir_.file("not/yet/there");
  Counter counter;
  Watch(folder, "*.txt", kAll, counter);
  ASSERT_TRUE(PumpUntil([&] { return DirectoryExists(folder); }, kSettleMs));
  WriteFile(folder + "/x.txt", "1");
  EXPECT_TRUE(PumpUntil([&] { return counter.calls == 1; }, kSettleMs));
}

INSTANTIATE_TEST_SUITE_P(Inotify, FolderWatchSharing, ::testing::Values(false));

// A watch thread that tells when it has built a wait list, and lets a
// registration arrive from another caller between a build and its wait.
class ObservedFolderWatch : public ThxThreadFolderWatch {
 public:
  using ThxThreadFolderWatch::ThxThreadFolderWatch;
  std::function<void()> AfterNextList;  // set and run on the watch thread
  std::mutex Lock;
  std::condition_variable Signal;
  int Lists = 0;
  std::vector<bool> Passes;  // the watched item's mark, as each pass saw it

  template <class P>
  bool AwaitUntil(P done) {
    std::unique_lock guard(Lock);
    return Signal.wait_for(guard, std::chrono::seconds(6), done);
  }

 protected:
  void GetWaitEvents(IhxEventObjPtr* events, int& count) override {
    ThxThreadFolderWatch::GetWaitEvents(events, count);
    if (auto hook = std::exchange(AfterNextList, nullptr)) hook();
    {
      std::lock_guard guard(Lock);
      ++Lists;
    }
    Signal.notify_all();
  }
};

// Where the registration that arrives after the build is made.
class FolderWatchRebuild : public ::testing::TestWithParam<bool> {};

// A file that appears during a pass is found by the scan of the next wait
// list; a registration arriving before that wait begins rebuilds the list,
// and the mark must survive the rebuild until a pass has seen it.
TEST_P(FolderWatchRebuild, AChangeFoundBeforeARebuildReachesTheNextPass) {
  const bool same_folder = GetParam();
  TempDir dir, other;
  ThxThreadPtr<ObservedFolderWatch> thread(NewThread<ObservedFolderWatch>(true));
  ThxThreadFileWatchItem* item = thread->AquireFileItem(dir.path(), "*.txt", 0, kAll, false);
  ThxThreadFileWatchItem* late = nullptr;
  ObservedFolderWatch* t = thread.get();
  thread->SetOnLoop([&, t] {
    size_t pass;
    {
      std::lock_guard guard(t->Lock);
      t->Passes.push_back(item->Changed());
      pass = t->Passes.size();
    }
    t->Signal.notify_all();
    if (pass != 2) return;
    WriteFile(dir.file("new.txt"), "n");
    t->AfterNextList = [&, t] {
      late = t->AquireFileItem(same_folder ? dir.path() : other.path(), "*.dat", 0, kAll, false);
    };
  });
  thread->UnPauseThread();
  // The first list scans the folder once, so that the file counts as new.
  ASSERT_TRUE(thread->AwaitUntil([&] { return thread->Lists >= 1; }));
  thread->UnPauseThread();
  thread->AwaitUntil([&] { return thread->Passes.size() >= 3; });
  std::vector<bool> passes;
  {
    std::lock_guard guard(thread->Lock);
    passes = thread->Passes;
  }
  thread.reset();
  item->Release();
  if (late) late->Release();
  ASSERT_GE(passes.size(), 3u) << "no pass followed the change";
  EXPECT_TRUE(passes[2]);
}

INSTANTIATE_TEST_SUITE_P(Registration, FolderWatchRebuild, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SameFolder" : "OtherFolder"; });

TEST(FolderWatchProbe, ReportsOneChangeForABurstAndNewFilesOnly) {
  TempDir dir;
  WriteFile(dir.file("old.txt"), "a");
  WriteFile(dir.file("keep.txt"), "k");
  test::ProcessResult result;
  // The probe watches long enough for the new file to settle and be reported
  // also on a loaded machine.
  std::thread probe([&] { result = test::RunProbe("zvprobe-foundation", {"watch", dir.path(), "*.txt", "6"}); });
  platform::SleepMs(1000);
  // Back to back: on a loaded machine even short sleeps between the writes
  // can grow past the watch's quiet time and split the burst.
  for (int i = 0; i < 6; ++i) WriteFile(dir.file("old.txt"), std::string(size_t(i + 2), 'x'));
  platform::SleepMs(1700);
  WriteFile(dir.file("new.txt"), "n");
  probe.join();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> events;
  for (const std::string& line : SplitText(result.out)) events.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(events, (std::vector<std::string>{"changed old.txt", "created new.txt"})) << result.out;
}

}  // namespace
}  // namespace zv
