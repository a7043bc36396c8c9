/*
 * Checks what happens at program start: reading parameters, timer period and test monitors, the
 * registry entries of the pre-check, and the rule that only one instance runs. Most tests first
 * set the process-wide parameter list through Params and then call the start code directly. For
 * the single-instance tests a helper thread owns the application mutex, so that
 * CheckSingleInstance sees another instance; it returns true only for the start that may go on. A
 * refused start can pass its file to the running instance by a request, or leave it in the key
 * store when nobody answers. Because the key store and the registered callback outlive a test, the
 * fixtures clear them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <atomic>
#include <optional>
#include <thread>

#include "HX.SysUtils.h"
#include "Platform.KeyStore.h"
#include "Platform.MainThread.h"
#include "Platform.NamedMutex.h"
#include "Platform.Ticks.h"
#include "Platform.Event.h"
#include "ZV.MainLink.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using platform::ThxKeyHive;
using platform::ThxKeyStore;

// Replaces the whole parameter list of the process, which then stays set until the next call. A
// test that reads parameters must therefore set its own, even if that is an empty list.
void Params(std::vector<std::u16string> Values) { SetParamStrings(std::move(Values)); }

struct ParamValueCase {
  std::vector<std::u16string> Params;
  std::u16string Expected;
};

// Only as many characters are compared as stand before the separator. "Profile=x" compares 7
// characters with the start of "ProfileName" and matches, while "ProfileNameX=y" has 12 against a
// name of 11 and does not. Case is ignored, and the first matching parameter wins.
TEST(EntryParams, GetParamValueComparesOnlyTheNameBeforeTheSeparator) {
  const ParamValueCase cases[] = {
      {{u"ProfileName=Evening Service"}, u"Evening Service"},
      {{u"profilename=x"}, u"x"},
      {{u"Profile=x"}, u"x"},
      {{u"/Restart", u"ProfileName=Second", u"ProfileName=Third"}, u"Second"},
      {{u"Other=1"}, u""},
      {{u"PROFILENAME"}, u"PROFILENAME"},  // no separator: the whole parameter, equal to the name
      {{u"Profile"}, u""},                 // no separator and not the whole name
      {{u"ProfileName="}, u""},
      {{u"ProfileNameX=y"}, u""},          // longer than the name before the separator
      {{}, u""},
  };
  for (const ParamValueCase& c : cases) {
    Params(c.Params);
    EXPECT_EQ(GetParamValue(u"ProfileName", u"="), c.Expected) << Utf16ToUtf8(c.Params.empty() ? u"" : c.Params[0]);
  }
}

// The whole parameter is compared, ignoring case, so a leading slash counts as part of the text
// and prevents a match.
TEST(EntryParams, ParamExistsTakesNoSwitchCharacter) {
  Params({u"/closehelperonexit"});
  EXPECT_FALSE(ParamExists(u"closehelperonexit"));
  Params({u"CloseHelperOnExit"});
  EXPECT_TRUE(ParamExists(u"closehelperonexit"));
}

TEST(EntryParams, SwitchesTakeSlashOrDashIgnoringCase) {
  Params({u"/precheck"});
  EXPECT_TRUE(FindCmdLineSwitch(u"PreCheck"));
  Params({u"-PRECHECK"});
  EXPECT_TRUE(FindCmdLineSwitch(u"PreCheck"));
  // None of these is the switch: the first has no switch character, the second is longer than the
  // name, and the third is a slash with no name.
  Params({u"PreCheck", u"/PreCheckX", u"/"});
  EXPECT_FALSE(FindCmdLineSwitch(u"PreCheck"));
}

TEST(EntryParams, FirstExistingFileFollowsLinksAndSkipsFolders) {
  test::TempDir dir;
  std::ofstream(dir.file("second.txt")) << "x";
  ASSERT_EQ(symlink(dir.file("second.txt").c_str(), dir.file("link").c_str()), 0);
  // The missing path and the folder are passed over, and the third parameter is the first that
  // names an existing file.
  Params({Utf8ToUtf16(dir.file("missing.txt")), Utf8ToUtf16(dir.path()), Utf8ToUtf16(dir.file("second.txt"))});
  EXPECT_EQ(FirstExistingFileParam(), Utf8ToUtf16(dir.file("second.txt")));
  Params({Utf8ToUtf16(dir.file("link"))});
  // The link counts as a file because its target is one, but the path returned is the link's own,
  // as it was given.
  EXPECT_EQ(FirstExistingFileParam(), Utf8ToUtf16(dir.file("link")));
  Params({});
  EXPECT_EQ(FirstExistingFileParam(), u"");
}

TEST(EntryTimer, PeriodIsAtLeastOneMillisecondAndAtMostTheMaximum) {
  EXPECT_EQ(TimerPeriodFromCaps(0, 1000000), 1u);
  EXPECT_EQ(TimerPeriodFromCaps(1, 1000000), 1u);
  EXPECT_EQ(TimerPeriodFromCaps(5, 1000000), 5u);
  // The maximum wins over the minimum: 5 is cut to 3. At the other end, a minimum of 0 is raised
  // to 1.
  EXPECT_EQ(TimerPeriodFromCaps(5, 3), 3u);
}

TEST(EntryMonitors, TestMonitorsParseOrRefuseWhole) {
  const std::vector<ThxTestMonitor> two = ParseTestMonitors("1920x1080+0+0,1920x1080+1920+0");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Left, 1920);
  EXPECT_EQ(two[1].Width, 1920);
  // The sign belongs to the number, so "-800" is the left position of a monitor that lies to the
  // left of the origin.
  EXPECT_EQ(ParseTestMonitors("800x600-800+0")[0].Left, -800);
  // One bad part discards the whole text. "1920x1080+0+0," starts with a valid monitor, but the
  // empty entry after the comma makes the result empty.
  for (const char* bad : {"", "1920x1080", "1920x1080+0+0,", "0x10+0+0", "1920x1080+0+0x", "axb+0+0"})
    EXPECT_TRUE(ParseTestMonitors(bad).empty()) << bad;
}

// ---- Pre-check ----------------------------------------------------------------

class EntryPreCheck : public ::testing::Test {
 protected:
  // The entry must be absent at the start, since the tests check whether it gets written. An
  // exception from the deletion is swallowed, so the set-up goes on whether or not there was a key
  // to delete.
  void SetUp() override {
    try {
      ThxKeyStore(ThxKeyHive::LocalMachine).DeleteKey(kBrowserEmulationKey);
    } catch (...) {
    }
  }
  // The callback is registered for the whole process and may refer to a test's local variables, so
  // it is removed after each test.
  void TearDown() override { RegisterAutoPlayCancelEntry(nullptr); }
  static bool EmulationExists() {
    return ThxKeyStore(ThxKeyHive::LocalMachine).ReadValue(kBrowserEmulationKey, kBrowserEmulationValue).has_value();
  }
};

TEST_F(EntryPreCheck, BrowserEmulationIsWrittenOnlyWhenAskedTo) {
  EXPECT_FALSE(BrowserEmulationEntry(false));
  EXPECT_FALSE(EmulationExists());
  EXPECT_TRUE(BrowserEmulationEntry(true));
  const auto value = ThxKeyStore(ThxKeyHive::LocalMachine).ReadValue(kBrowserEmulationKey, kBrowserEmulationValue);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Number, 11000);
  // The argument only allows creation, and the result tells whether the entry is there. The same
  // call returned false at the start and returns true now, because the entry exists.
  EXPECT_TRUE(BrowserEmulationEntry(false));
}

TEST_F(EntryPreCheck, AutoPlayIsCheckedThenCreatedThenTheBrowserEntry) {
  std::vector<bool> asked;
  // The callback answers false to the check and true to the creation, so both calls are needed.
  // The browser entry is written only after the second has succeeded.
  RegisterAutoPlayCancelEntry([&](bool CanCreate) {
    asked.push_back(CanCreate);
    return CanCreate;
  });
  PreCheckRegistry();
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_TRUE(EmulationExists());
}

TEST_F(EntryPreCheck, NoAutoPlayEntryMeansNoBrowserEntry) {
  // The callback refuses both the check and the creation. Having no callback at all, as below, has
  // the same effect: the browser entry is not written.
  RegisterAutoPlayCancelEntry([](bool) { return false; });
  PreCheckRegistry();
  EXPECT_FALSE(EmulationExists());
  RegisterAutoPlayCancelEntry(nullptr);
  PreCheckRegistry();
  EXPECT_FALSE(EmulationExists());
}

// ---- Single instance ---------------------------------------------------------------

// A running instance: another thread that owns the mutex until told to end.
class RunningInstance {
 public:
  // The constructor waits until the thread has tried to take the mutex, so a test starts with the
  // ownership settled. FStarted is set even when the attempt fails, or the constructor would wait
  // forever. The thread that took the mutex also releases it.
  RunningInstance() {
    FThread = std::thread([this] {
      auto mutex = platform::NamedMutex::Create(kAppMutexName);
      const bool owned = mutex && mutex->Acquire(0);
      FStarted.Set();
      if (!owned) return;
      FQuit.Wait(platform::kInfinite);
      mutex->Release();
    });
    FStarted.Wait(platform::kInfinite);
  }
  void Quit() { FQuit.Set(); }
  // The thread has to be told to end before it is joined. Once the destructor returns, the mutex
  // has been released; a test may have called Quit already, which does no harm.
  ~RunningInstance() {
    Quit();
    FThread.join();
  }

 private:
  platform::Event FStarted{true, false}, FQuit{true, false};
  std::thread FThread;
};

// No value gives nullopt, which differs from a stored empty text, so the tests can tell that
// nothing was handed over.
std::optional<std::string> HandedOverInKeyStore() {
  auto value = ThxKeyStore(ThxKeyHive::CurrentUser).ReadValue(kCommandLineKey, "Path");
  if (!value) return std::nullopt;
  return value->Text;
}

class EntrySingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    // Taking the path also removes it from the key store, so one left by an earlier test cannot be
    // mistaken for a new one.
    TakeHandedOverPath();
    FDialog = test::RecordingMessageDlg::Register();
  }
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
};

TEST_F(EntrySingleInstance, FirstStartOwnsTheMutexUntilItCloses) {
  Params({});
  TzvSingleInstance first;
  ASSERT_TRUE(first.CheckSingleInstance());
  {
    RunningInstance other;  // another thread cannot take it
  }
  first.Close();
  TzvSingleInstance again;
  EXPECT_TRUE(again.CheckSingleInstance());
}

TEST_F(EntrySingleInstance, MaintenanceSwitchesShowOneWarningAndHandNothingOver) {
  RunningInstance running;
  test::TempDir dir;
  std::ofstream(dir.file("a.txt")) << "x";
  // Two maintenance switches and an existing file are given. Only one box appears, it names
  // ConvertDatabase although that comes second, and the file is not passed on.
  Params({u"/RebuildSongKeys", u"/ConvertDatabase", Utf8ToUtf16(dir.file("a.txt"))});
  TzvSingleInstance second;
  EXPECT_FALSE(second.CheckSingleInstance());
  ASSERT_EQ(FDialog->Shown.size(), 1u);
  EXPECT_EQ(FDialog->Shown[0].Msg, u"Please close Zevarinthal before running 'ConvertDatabase'");
  EXPECT_EQ(FDialog->Shown[0].Type, mtWarning);
  EXPECT_FALSE(HandedOverInKeyStore());
}

TEST_F(EntrySingleInstance, ASecondStartBusyWithItsBoxDoesNotKeepANewInstanceOut) {
  auto running = std::make_unique<RunningInstance>();
  Params({u"/RebuildDatabase"});
  bool newStartOwned = false;
  // This runs inside CheckSingleInstance while its box is open. Another thread tries the mutex
  // without waiting, and succeeds only if the refused start does not hold it. The join makes the
  // result ready before the box closes.
  FDialog->OnShown = [&] {
    running.reset();  // the running instance quits while the box is open
    std::thread([&] {
      auto mutex = platform::NamedMutex::Create(kAppMutexName);
      newStartOwned = mutex && mutex->Acquire(0);
      if (newStartOwned) mutex->Release();
    }).join();
  };
  TzvSingleInstance second;
  EXPECT_FALSE(second.CheckSingleInstance());
  EXPECT_TRUE(newStartOwned);
}

TEST_F(EntrySingleInstance, WithoutAnAnsweringInstanceTheFileGoesToTheKeyStore) {
  RunningInstance running;
  test::TempDir dir;
  std::ofstream(dir.file("b.txt")) << "x";
  Params({Utf8ToUtf16(dir.file("missing.txt")), Utf8ToUtf16(dir.file("b.txt"))});
  TzvSingleInstance second;
  EXPECT_FALSE(second.CheckSingleInstance());
  EXPECT_TRUE(FDialog->Shown.empty());
  EXPECT_EQ(HandedOverInKeyStore(), dir.file("b.txt"));
  EXPECT_EQ(TakeHandedOverPath(), Utf8ToUtf16(dir.file("b.txt")));
  EXPECT_FALSE(ThxKeyStore(ThxKeyHive::CurrentUser).KeyExists(kCommandLineKey));
}

TEST_F(EntrySingleInstance, NoFileWritesNothing) {
  RunningInstance running;
  Params({});
  TzvSingleInstance second;
  EXPECT_FALSE(second.CheckSingleInstance());
  EXPECT_FALSE(HandedOverInKeyStore());
}

TEST_F(EntrySingleInstance, AnAnsweringInstanceGetsThePathInTheRequest) {
  RunningInstance running;
  std::vector<std::string> received;
  ThxMainWindowLink link([&](const platform::ThxPipeFrame& Request, platform::ThxPipeFrame& Reply) {
    received.push_back(Request.ID + " " + PipeText(Request, "Path"));
    // This reply tells the second start that its path was accepted, so it does not write the path
    // to the key store as well.
    AddPipeBoolean(Reply, "Handled", true);
  });
  link.Start();
  test::TempDir dir;
  std::ofstream(dir.file("c.txt")) << "x";
  Params({Utf8ToUtf16(dir.file("c.txt"))});
  bool result = true;
  std::atomic<bool> done{false};
  // The second start needs a thread of its own: it waits for an answer that only this thread can
  // give. Its result is read after the join, when the thread can no longer change it.
  std::thread second([&] {
    TzvSingleInstance instance;
    result = instance.CheckSingleInstance();
    done = true;
  });
  // The requests are answered on this (the main) thread.
  while (!done) platform::WaitAndCheckSynchronize(50);
  second.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(received, (std::vector<std::string>{"37073 " + dir.file("c.txt")}));
  EXPECT_FALSE(HandedOverInKeyStore());
}

TEST_F(EntrySingleInstance, RestartTakesOverWhenTheOldInstanceEnds) {
  auto running = std::make_unique<RunningInstance>();
  Params({u"/Restart"});
  std::thread quitter([&] {
    // The old instance ends after 600 ms, while the restart tries in steps of 100 ms. The first
    // attempts therefore fail, and the start has to keep trying until the mutex is free.
    platform::SleepMs(600);
    running->Quit();
  });
  TzvSingleInstance restarting;
  restarting.RestartStepMs = 100;
  EXPECT_TRUE(restarting.CheckSingleInstance());
  EXPECT_TRUE(restarting.Owned());
  quitter.join();
  EXPECT_TRUE(FDialog->Shown.empty());
}

TEST_F(EntrySingleInstance, RestartGivesUpSilentlyAfterItsWait) {
  RunningInstance running;
  Params({u"/Restart"});
  TzvSingleInstance restarting;
  // With a wait of 300 ms in steps of 100 ms the start gives up after a few attempts, because the
  // other instance keeps the mutex for the whole test. No box is shown.
  restarting.RestartWaitMs = 300;
  restarting.RestartStepMs = 100;
  EXPECT_FALSE(restarting.CheckSingleInstance());
  EXPECT_TRUE(FDialog->Shown.empty());
}

}  // namespace
}  // namespace zv
