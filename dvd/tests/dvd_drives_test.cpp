/*
 * Exercises disc ids, the DVD list, the anti-spindown thread, autoplay and the clip services on a
 * scripted set of drives, so discs can be inserted, mounted and ejected without hardware. A change
 * to the fake drives makes the DVD list refresh, post a message to its registered handles and hand
 * the drives with a disc to the anti-spindown thread. Tests that follow such a change drain the
 * queue through MessageScope, and those that count reads wait on PassCounter rather than on a
 * clock. Functions that take just a drive name look it up in the globally registered drive list,
 * so a test that registers one puts null back at its end.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "HX.AntiSpindown.h"
#include "HX.AutoPlayInhibitor.h"
#include "HX.DVD.h"
#include "HX.DVDClipServices.h"
#include "HX.DVDDiscID.h"
#include "HX.DVDList.h"
#include "HX.DVDSpinUp.h"
#include "HX.VideoPlayer.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "Platform.KeyStore.h"
#include "Platform.MainThread.h"
#include "Platform.OpticalDrivesFake.h"
#include "ZV.SlideElementVideo.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using platform::ThxFakeOpticalDriveList;

// The id is computed by the disc reader itself, so the tests compare two routes to the same id
// instead of holding a literal that would go stale with the fixture.
std::u16string FixtureID() { return Utf8ToUtf16(ThxDVDVideo(test::DVDTestDisc()).GetDiscID()); }

TEST(DVDDiscID, TheFolderIdIsTheDiscReadersIdAndZeroWithoutADisc) {
  const std::u16string id = FixtureID();
  // The length is asserted first: if both routes failed with the same short answer, the
  // comparisons below would pass on it.
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(GetDVDDiscIDOfFolder(test::DVDTestDisc()), id);
  test::TempDir dir;
  test::CopyVideoTS(dir.path());
  fs::rename(dir.file("VIDEO_TS"), dir.file("video_ts"));  // found without case
  EXPECT_EQ(GetDVDDiscIDOfFolder(dir.path()), id);
  test::TempDir empty;
  // No disc is the text "0", not an empty string, and a folder without a disc, a missing folder
  // and an empty path all give it.
  EXPECT_EQ(GetDVDDiscIDOfFolder(empty.path()), u"0");
  EXPECT_EQ(GetDVDDiscIDOfFolder(empty.file("missing")), u"0");
  EXPECT_EQ(GetDVDDiscIDOfFolder(""), u"0");
}

TEST(DVDDiscID, ADriveIsReadWhereItsDiscIsMounted) {
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr0", "DVD");
  drives->AddDrive("/dev/sr1", "DVD");
  drives->InsertDisc("/dev/sr0", "SUNDAY", test::DVDTestDisc());
  drives->InsertDisc("/dev/sr1", "LATE");  // not mounted
  // GetDVDDiscID has no list parameter, so the drives must be registered before the first call.
  platform::RegisterOpticalDriveList(drives);
  EXPECT_EQ(GetDVDDiscID(u"sr0"), FixtureID());
  // The /dev/ prefix is optional and case does not matter, so sr0 and /dev/SR0 are the same drive.
  EXPECT_EQ(GetDVDDiscID(u"/dev/SR0"), FixtureID());
  // sr1 holds a disc but has no folder to read it from, and sr7 is not in the list; callers get
  // "0" for both.
  EXPECT_EQ(GetDVDDiscID(u"sr1"), u"0");
  EXPECT_EQ(GetDVDDiscID(u"sr7"), u"0");
  platform::RegisterOpticalDriveList(nullptr);
}

// The message handler for the test, draining the main thread's queue.
class MessageScope {
 public:
  // The queue is set up before the message handler, and the handle comes last because its callback
  // captures this object. The destructor undoes the three steps in reverse.
  MessageScope() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    Handle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) {
      if (Msg->GetMsg() == kDVDListChangedMessage) ++Changes;
    });
  }
  ~MessageScope() {
    ThxMsgHandler::RemoveHandle(Handle);
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
  // Drains the queue until Count changes arrived (the watch thread queues
  // the refresh; the refresh posts the message).
  void WaitForChanges(int Count) {
    // Makes at most 200 waits and then returns without a failure, so a test has to check Changes
    // or the list itself afterwards. Count is a running total since construction, not a number of
    // further changes.
    for (int i = 0; i < 200 && Changes < Count; ++i) platform::WaitAndCheckSynchronize(100);
    // Up to five more rounds let a surplus message arrive, so that a change announced twice shows
    // in the exact comparisons of Changes.
    for (int i = 0; i < 5 && platform::CheckSynchronize(); ++i) {
    }
  }
  IhxMsgHandlePtr Handle;
  int Changes = 0;
};

TEST(DVDList, ListsTheDrivesWithAVideoDiscAndFollowsADiscThatMoves) {
  // Declared before the list and so destroyed after it: the queue and the handler outlive the list
  // that posts to them.
  MessageScope messages;
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr0", "DVD");
  drives->AddDrive("/dev/sr1", "DVD");
  drives->InsertDisc("/dev/sr0", "SUNDAY", test::DVDTestDisc());
  ThxDVDListWin list(drives);
  list.AddNotifyHandle(messages.Handle);
  // If the handle were held twice, the single eject below would raise Changes to 2 instead of 1.
  list.AddNotifyHandle(messages.Handle);  // listed once
  const std::u16string id = FixtureID();
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Items()[0].Drive, u"sr0");
  EXPECT_EQ(list.Items()[0].DisplayName, u"SUNDAY (sr0)");
  EXPECT_EQ(list.GetDrive(id), u"sr0");
  EXPECT_EQ(list.IndexOfDrive(u"SR0"), 0);
  EXPECT_EQ(list.GetSerialNumber(u"sr1"), u"0");
  EXPECT_EQ(list.LastDrive(), u"sr0");
  EXPECT_EQ(list.AntiSpindownThread().Drives(), std::vector<std::string>{"/dev/sr0"});

  // With the one disc gone, both the lookup by id and the last drive must fall back to empty
  // instead of keeping sr0.
  drives->EjectDisc("/dev/sr0");
  messages.WaitForChanges(1);
  EXPECT_EQ(messages.Changes, 1);
  EXPECT_EQ(list.GetDrive(id), u"");
  EXPECT_EQ(list.LastDrive(), u"");
  drives->InsertDisc("/dev/sr1", "SUNDAY", test::DVDTestDisc());
  // The total is already 1 from the eject, so the second change is reached at 2.
  messages.WaitForChanges(2);
  EXPECT_EQ(messages.Changes, 2);
  // The same id now leads to another drive, which is what lets a clip find its disc after it has
  // moved.
  EXPECT_EQ(list.GetDrive(id), u"sr1");
  EXPECT_EQ(list.LastDrive(), u"sr1");
  EXPECT_EQ(list.IndexOfSerialNumber(id), 0);
  list.RemoveNotifyHandle(messages.Handle);
}

TEST(DVDList, ALateMountAloneListsTheDisc) {
  MessageScope messages;
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr0", "DVD");
  // No mount folder is given, so there is no id to read and the list starts out empty although the
  // drive is loaded.
  drives->InsertDisc("/dev/sr0", "SUNDAY");
  ThxDVDListWin list(drives);
  list.AddNotifyHandle(messages.Handle);
  EXPECT_TRUE(list.Items().empty());
  drives->MountDisc("/dev/sr0", test::DVDTestDisc());
  messages.WaitForChanges(1);
  EXPECT_EQ(list.GetDrive(FixtureID()), u"sr0");
}

TEST(DVDList, AnEmptyListAnswersNothingAndTheLastDriveIsTheOneChosen) {
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  ThxDVDListWin empty(drives);
  EXPECT_EQ(empty.LastDrive(), u"");
  EXPECT_EQ(empty.GetDrive(u"ABC"), u"");
  EXPECT_EQ(empty.IndexOfDrive(u"sr0"), -1);
  test::TempDir second;
  test::CopyVideoTS(second.path());
  drives->AddDrive("/dev/sr0", "DVD");
  drives->AddDrive("/dev/sr1", "DVD");
  // The second folder is a copy of the fixture's files, so both drives report the same id and the
  // lookup has to choose.
  drives->InsertDisc("/dev/sr0", "A", test::DVDTestDisc());
  drives->InsertDisc("/dev/sr1", "B", second.path());
  ThxDVDListWin list(drives);
  EXPECT_EQ(list.GetDrive(FixtureID()), u"sr0");  // same id twice: the first
  list.SetLastDrive(u"sr0");
  EXPECT_EQ(list.LastDrive(), u"sr0");
  // A drive that is not in the list is ignored, and the earlier choice of sr0 stays.
  list.SetLastDrive(u"sr9");
  EXPECT_EQ(list.LastDrive(), u"sr0");
}

// Counts the passes of the spin-down thread. The thread calls its handler
// outside its own lock and may still be inside it when the test ends, so the
// count is shared with the handler rather than owned by the test's frame.
class PassCounter {
 public:
  explicit PassCounter(ThxAntiSpindownBase& Thread) : FState(std::make_shared<TState>()) {
    Thread.SetOnPassDone([State = FState](int64_t Pass) {
      std::lock_guard guard(State->Lock);
      // Takes the pass number the thread reports instead of counting calls, so WaitFor compares
      // against the thread's own numbering.
      State->Passes = Pass;
      State->Changed.notify_all();
    });
  }
  void WaitFor(int64_t Pass) {
    std::unique_lock guard(FState->Lock);
    // The comparison is "at least", so a pass that finished before the wait began still counts.
    // There is no timeout: a pass that never comes hangs the test.
    FState->Changed.wait(guard, [&] { return FState->Passes >= Pass; });
  }

 private:
  struct TState {
    std::mutex Lock;
    std::condition_variable Changed;
    int64_t Passes = 0;
  };
  std::shared_ptr<TState> FState;
};

TEST(DVDAntiSpinDown, AnImageDriveIsReadOncePerPassWhileOnAndNeverWhileOff) {
  test::TempDir dir;
  const std::string image = dir.file("sr1.img");
  // The drive's node is an ordinary file of eight sectors, which gives the thread real bytes to
  // read.
  test::WriteFile(image, std::string(8 * kImageFileSectorSize, 'x'));
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive(image, "image");
  drives->InsertDisc(image, "SUNDAY", test::DVDTestDisc());
  ThxDVDListWin list(drives);
  ThxAntiSpindownBase& thread = list.AntiSpindownThread();
  // Attached while the thread is still off, so that the first pass cannot slip by unseen.
  PassCounter passes(thread);
  EXPECT_EQ(thread.Drives(), std::vector<std::string>{image});
  EXPECT_FALSE(list.AntiSpinDown());
  EXPECT_EQ(thread.ReadCount(image), 0);  // suspended while off
  list.SetAntiSpinDown(true);
  passes.WaitFor(1);
  EXPECT_EQ(thread.ReadCount(image), 1);
  thread.UnPauseThread();  // the next pass without waiting five seconds
  passes.WaitFor(2);
  EXPECT_EQ(thread.ReadCount(image), 2);
  // Switching off sets the repeat time to -1. The pass forced below still completes as number 3
  // but reads nothing, so the count stays at 2.
  list.SetAntiSpinDown(false);
  EXPECT_EQ(thread.GetAutoRepeatTime(), -1);
  thread.UnPauseThread();
  passes.WaitFor(3);
  EXPECT_EQ(thread.ReadCount(image), 2);
}

TEST(DVDAntiSpinDown, OnWithoutDrivesWaitsAndADiscStartsTheReads) {
  test::TempDir dir;
  const std::string image = dir.file("sr0.img");
  test::WriteFile(image, std::string(4 * kImageFileSectorSize, 'x'));
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive(image, "image");
  ThxDVDListWin list(drives);
  PassCounter passes(list.AntiSpindownThread());
  list.SetAntiSpinDown(true);
  // Being on is not enough: without a drive to read, the repeat time stays at -1 and no pass is
  // scheduled.
  EXPECT_EQ(list.AntiSpindownThread().GetAutoRepeatTime(), -1);
  drives->InsertDisc(image, "SUNDAY", test::DVDTestDisc());
  // No MessageScope drains the queue in this test, so the refresh is asked for directly.
  list.DeviceChanged();
  passes.WaitFor(1);
  EXPECT_EQ(list.AntiSpindownThread().ReadCount(image), 1);
  EXPECT_EQ(list.AntiSpindownThread().GetAutoRepeatTime(), kAntiSpinDownRepeatMs);
}

// Its reads wait for the test, so a wake handed to it mid-pass stays pending.
class HeldReadsThread : public ThxAntiSpindownBase {
 public:
  HeldReadsThread() : ThxAntiSpindownBase(true) {}
  // FReleased is never cleared, so after this call later reads go straight through.
  void Release() {
    std::lock_guard guard(FHold);
    FReleased = true;
    FChanged.notify_all();
  }
  void WaitUntilReading() {
    std::unique_lock guard(FHold);
    FChanged.wait(guard, [&] { return FReading; });
  }

 protected:
  // Reports that a read has begun, then blocks until Release. Both sides share one condition
  // variable, so every change uses notify_all and each waiter tests its own flag.
  bool ReadSector(const std::string&) override {
    std::unique_lock guard(FHold);
    FReading = true;
    FChanged.notify_all();
    FChanged.wait(guard, [&] { return FReleased; });
    return true;
  }

 private:
  std::mutex FHold;
  std::condition_variable FChanged;
  bool FReading = false;
  bool FReleased = false;
};

TEST(DVDAntiSpinDown, HandingTheSameDrivesAgainStartsNoSecondPass) {
  auto thread = NewThread<HeldReadsThread>();
  thread->SetActive(true);
  thread->InitDriveList({"/dev/sr0"});
  thread->WaitUntilReading();
  // The thread is held inside its read and cannot take the event, so once it is cleared here, only
  // the InitDriveList calls below can account for it being set.
  thread->UnPauseEvent()->ResetEvent();
  thread->InitDriveList({"/dev/sr0"});  // a refresh finding the same disc
  EXPECT_FALSE(thread->UnPauseEvent()->IsSet());
  thread->InitDriveList({"/dev/sr0", "/dev/sr1"});
  EXPECT_TRUE(thread->UnPauseEvent()->IsSet());
  // Without this the read would stay blocked for ever and the thread could not end.
  thread->Release();
}

TEST(DVDAutoPlay, TheInhibitorAnswersByContentAndTheEntryIsKeptInTheMachineHive) {
  TAutoPlayInhibitor inhibitor;
  // The content flags decide. 0x1 alone is allowed but 0x41 is cancelled, so the 0x40 bit wins
  // even beside an allowed one.
  for (uint32_t allowed : {0u, 1u, 0x400u}) EXPECT_EQ(inhibitor.AllowAutoPlay(u"", allowed, u"", 0), kAutoPlayAllow);
  for (uint32_t cancelled : {0x2u, 0x8u, 0x200u, 0x41u})
    EXPECT_EQ(inhibitor.AllowAutoPlay(u"/media/x", cancelled, u"L", 7), kAutoPlayCancel);
  inhibitor.Disconnect();
  test::TempDir common;
  // Points the machine hive at a temporary folder, which keeps the test away from the real one.
  test::ScopedEnv env("ZV_COMMON_APPDATA", common.path());
  // With false the call just looks: it finds no entry and must not create the hive file. With true
  // it writes the entry, which the last call then finds.
  EXPECT_FALSE(CheckCancelAutoplayRegistry(false));
  EXPECT_FALSE(fs::exists(platform::ThxKeyStore::HiveFileName(platform::ThxKeyHive::LocalMachine)));
  EXPECT_TRUE(CheckCancelAutoplayRegistry(true));
  EXPECT_TRUE(CheckCancelAutoplayRegistry(false));
}

TEST(DVDClipServices, TheModelFindsTheDriveAndTheLoaderTheFilter) {
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr3", "DVD");
  drives->InsertDisc("/dev/sr3", "SUNDAY", test::DVDTestDisc());
  platform::RegisterOpticalDriveList(drives);
  RegisterDVDClipServices();
  ASSERT_NE(DVDBackend(), nullptr);
  EXPECT_EQ(DVDBackend()->GetDrive(FixtureID()), u"sr3");
  EXPECT_EQ(DVDBookmarkCondition(false), u"(bookmark_os_ver=77)");
  // Undone in the reverse order of the setup, services first and drive list last, leaving neither
  // a backend nor a global list.
  UnregisterDVDClipServices();
  EXPECT_EQ(DVDBackend(), nullptr);
  EXPECT_EQ(GlobalDVDListIfMade(), nullptr);
  platform::RegisterOpticalDriveList(nullptr);
}

TEST(DVDDiscID, ThePlayerReadsADriveWhereItsDiscIsMounted) {
  auto drives = std::make_shared<ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr4", "DVD");
  drives->InsertDisc("/dev/sr4", "SUNDAY", test::DVDTestDisc());
  drives->AddDrive("/dev/sr5", "DVD");
  platform::RegisterOpticalDriveList(drives);
  EXPECT_EQ(DVDFolderOfDrive(u"sr4"), Utf8ToUtf16(test::DVDTestDisc()));
  EXPECT_EQ(DVDFolderOfDrive(u"SR4"), Utf8ToUtf16(test::DVDTestDisc()));
  // A drive without a disc and a drive that is not listed both give an empty folder, while a path
  // that names no drive comes back unchanged.
  EXPECT_EQ(DVDFolderOfDrive(u"sr5"), u"");
  EXPECT_EQ(DVDFolderOfDrive(u"sr9"), u"");
  EXPECT_EQ(DVDFolderOfDrive(u"/media/x"), u"/media/x");
  platform::RegisterOpticalDriveList(nullptr);
}

TEST(DVDDrivesProbe, DiscIdAndAScriptedMoveOfTheDisc) {
  const std::string disc = test::DVDTestDisc();
  auto info = test::RunProbe("zvprobe-dvd", {"info", disc});
  auto id = test::RunProbe("zvprobe-dvd", {"discid", disc});
  ASSERT_EQ(id.exit_code, 0) << id.err;
  EXPECT_EQ(test::ProbeValue(id.out, "disc_id"), test::ProbeValue(info.out, "disc_id"));
  test::TempDir dir;
  EXPECT_EQ(test::ProbeValue(test::RunProbe("zvprobe-dvd", {"discid", dir.path()}).out, "disc_id"), "0");
  // The script moves the disc in three steps: out of sr0, into sr1 without a folder, then mounted
  // there.
  test::WriteFile(dir.file("d.json"),
                  R"({"drives": [{"node": "/dev/sr0", "name": "DVD", "label": "SUNDAY", "mount": ")" + disc +
                      R"("}, {"node": "/dev/sr1", "name": "DVD"}],
 "script": [{"eject": "/dev/sr0"}, {"insert": "/dev/sr1", "label": "SUNDAY"},
            {"mount": "/dev/sr1", "path": ")" + disc + R"("}]})");
  auto drives = test::RunProbe("zvprobe-dvd", {"drives", "--fake", dir.file("d.json")});
  ASSERT_EQ(drives.exit_code, 0) << drives.err;
  const std::string discID = test::ProbeValue(id.out, "disc_id");
  // One "changed" is expected for each step. After the eject and after the unmounted insert the
  // last drive is empty; the mount alone brings the disc back, as sr1 with the same id.
  EXPECT_EQ(drives.out, "drive: sr0 SUNDAY (sr0)\nid: " + discID +
                            "\nlast: sr0\nchanged\nlast: \nchanged\nlast: \nchanged\ndrive: sr1 SUNDAY (sr1)\nid: " +
                            discID + "\nlast: sr1\n");
  EXPECT_EQ(test::RunProbe("zvprobe-dvd", {"drives", "--bogus"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
