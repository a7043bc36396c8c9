/*
 * Tests the DVD navigator at three levels: the bytes of its saved state, the filter used directly
 * or through a player, and the zvprobe-dvd program, whose printed text is searched. The filter
 * needs a disc folder before it can answer questions about the disc. Playing through a player
 * needs the graph player and the navigator registered first; afterwards the player goes, then the
 * media tasks are stopped, then both are unregistered. Saved states tie the levels together: they
 * are encoded and checked alone, refused for the wrong disc, and restored in a running title.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "HX.DVD.VMG.h"
#include "HX.DVDNavigator.h"
#include "HX.DirectShow.Graph.h"
#include "HX.GraphPlayer.h"
#include "HX.MediaFixtures.h"
#include "HX.MediaTasks.h"
#include "HX.VideoPlayer.h"
#include "Platform.OpticalDrivesFake.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// An id of 32 equal letters has the right length but is not the fixture's, which the wrong-disc
// check further down relies on. On the 90 kHz clock of DVD timestamps the position is 1 second
// into a chain of 6 (540000 / 90000).
ThxDVD_VM_Bookmark SampleBookmark() {
  ThxDVD_VM_Bookmark bookmark;
  bookmark.DiscID = std::string(32, 'A');
  bookmark.VTSNum = 1;
  bookmark.Domain = dVTS;
  bookmark.PGCPositionPTS = 90000;
  bookmark.PGCDurationPTS = 540000;
  return bookmark;
}

TEST(DVDStateObject, OnlyAnIntactStateOfOurVersionDecodes) {
  const std::vector<uint8_t> bytes = ThxDVDStateObject::Encode(SampleBookmark());
  ThxDVD_VM_Bookmark back;
  ASSERT_TRUE(ThxDVDStateObject::Decode(bytes, back));
  EXPECT_EQ(back.DiscID, SampleBookmark().DiscID);
  EXPECT_EQ(back.PGCPositionPTS, 90000);
  // One bit is flipped near the start, in the middle and in the last byte, so Decode has to verify
  // the whole content and not just a header.
  for (size_t at : {size_t(0), size_t(7), bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> flipped = bytes;
    flipped[at] ^= 0x01;
    EXPECT_FALSE(ThxDVDStateObject::Decode(flipped, back)) << at;
  }
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
  EXPECT_FALSE(ThxDVDStateObject::Decode(cut, back));
  EXPECT_FALSE(ThxDVDStateObject::Decode({}, back));
  // A Windows navigator's state (any other format) is refused.
  EXPECT_FALSE(ThxDVDStateObject::Decode(std::vector<uint8_t>(400, 0x5A), back));
  ThxDVDStateObject object;
  // Load refuses empty input, and Save must return exactly the bytes that were loaded, so a state
  // survives being stored and read back.
  EXPECT_EQ(object.Load({}), E_INVALIDARG);
  EXPECT_EQ(object.Load(bytes), S_OK);
  std::vector<uint8_t> saved;
  EXPECT_EQ(object.Save(saved), S_OK);
  EXPECT_EQ(saved, bytes);
}

TEST(DVDNavigator, AnswersTheDiscBeforeItPlaysAndRefusesAnotherDiscsState) {
  ThxDVDNavigatorFilter navigator;
  ThxDVDPlaybackLocation2 location;
  // No folder has been set yet, so the location is refused with a "not ready" code instead of an
  // invented position.
  EXPECT_EQ(navigator.GetCurrentLocation(location), VFW_E_DVD_GRAPHNOTREADY);
  test::TempDir empty;
  EXPECT_EQ(navigator.SetDVDDirectory(Utf8ToUtf16(empty.path())), E_INVALIDARG);
  // The VIDEO_TS folder itself is accepted here, whereas the player and the probe are given the
  // folder above it.
  ASSERT_EQ(navigator.SetDVDDirectory(Utf8ToUtf16(test::DVDTestDisc() + "/VIDEO_TS")), S_OK);
  EXPECT_EQ(navigator.DiscID(), ThxDVDVideoManager(test::DVDTestDisc() + "/VIDEO_TS/").DiscID());
  ASSERT_EQ(navigator.Pins().size(), 2u);
  uint32_t volumes = 0, volume = 0, titles = 0, chapters = 0;
  EXPECT_EQ(navigator.GetDVDVolumeInfo(volumes, volume, titles), S_OK);
  EXPECT_EQ(titles, 2u);
  EXPECT_EQ(navigator.GetNumberOfChapters(1, chapters), S_OK);
  EXPECT_EQ(chapters, 3u);
  // The cast produces a menu id that names no menu; it is rejected as a bad argument, unlike the
  // two calls below, which are valid requests the navigator inhibits.
  EXPECT_EQ(navigator.ShowMenu(ThxDVDMenuID(9), 0), E_INVALIDARG);
  EXPECT_EQ(navigator.SelectAngle(2, 0), VFW_E_DVD_OPERATION_INHIBITED);
  EXPECT_EQ(navigator.PlayBackwards(2.0, 0), VFW_E_DVD_OPERATION_INHIBITED);
  auto state = std::make_shared<ThxDVDStateObject>();
  state->SetBytes(ThxDVDStateObject::Encode(SampleBookmark()));  // another disc
  // An intact state is compared with the inserted disc, while 64 equal bytes fail to decode at
  // all. The separate codes let a caller tell "insert the other disc" from "this state is
  // useless".
  EXPECT_EQ(navigator.SetState(state, 0), VFW_E_DVD_STATE_WRONG_DISC);
  state->SetBytes(std::vector<uint8_t>(64, 1));
  EXPECT_EQ(navigator.SetState(state, 0), VFW_E_DVD_STATE_CORRUPT);
  EXPECT_EQ(navigator.SetState(nullptr, 0), E_INVALIDARG);
}

TEST(DVDNavigator, TheRegistryMakesBothFilters) {
  RegisterDVDNavigator();
  ThxFilterRegistration entry;
  ASSERT_TRUE(GlobalFilterRegistry()->Find(CLSID_DVDNavigator, entry));
  // Finding the entry is not enough: the object is created and cast, which shows that the class id
  // leads to the right type.
  EXPECT_NE(std::dynamic_pointer_cast<ThxDVDNavigatorFilter>(entry.Create()), nullptr);
  ASSERT_TRUE(GlobalFilterRegistry()->Find(CLSID_DVDState, entry));
  EXPECT_NE(std::dynamic_pointer_cast<IhxDvdState>(entry.Create()), nullptr);
  UnregisterDVDNavigator();
  EXPECT_FALSE(GlobalFilterRegistry()->Find(CLSID_DVDNavigator, entry));
}

TEST(DVDNavigator, TheSecondPlayerOpensADiscByItsDrivesDeviceName) {
  auto drives = std::make_shared<platform::ThxFakeOpticalDriveList>();
  drives->AddDrive("/dev/sr4", "DVD");
  drives->InsertDisc("/dev/sr4", "SUNDAY", test::DVDTestDisc());
  platform::RegisterOpticalDriveList(drives);
  RegisterGraphPlayer();
  RegisterDVDNavigator();
  {
    // The inner scope destroys the player before the registrations and the drive list it was
    // opened through are taken away.
    ThxVideoPlayer player;
    player.SetContext(test::SoftDevice());
    // A bare device name is resolved through the registered drive list to the folder where the
    // disc is mounted.
    ASSERT_TRUE(player.OpenDVD(u"sr4")) << std::hex << player.LastResult();
    EXPECT_EQ(player.MediaType(), pmtDVD);
    EXPECT_EQ(player.DVDNumTitles(), 2u);
    player.Stop();
  }
  StopMediaTasks();  // no worker here: the stop ran on the caller
  UnregisterDVDNavigator();
  UnregisterGraphPlayer();
  platform::RegisterOpticalDriveList(nullptr);
}

// A disc stopped while paused: the renderer holds a frame until its time
// comes and the navigator's queues are full behind it; the stop must not
// wait for that frame (it did for ever, as an editor saved its clip).
TEST(DVDNavigator, APausedDiscStops) {
  RegisterGraphPlayer();
  RegisterDVDNavigator();
  {
    ThxVideoPlayer player;
    player.SetContext(test::SoftDevice());
    ASSERT_TRUE(player.OpenDVD(Utf8ToUtf16(test::DVDTestDisc()))) << std::hex << player.LastResult();
    player.Play();
    // Playing for a while first lets frames reach the renderer and the queues behind it fill,
    // since a stop right after opening would not meet that state.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    player.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Stop runs on another thread so that this one can give up after 20 seconds instead of hanging
    // with it.
    auto stopped = std::async(std::launch::async, [&] { player.Stop(); });
    if (stopped.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the stop of a paused disc did not return";
      // _Exit does not flush the streams, so the failure text must be pushed out first. A plain
      // return would not do: the future of std::async waits in its destructor for the very thread
      // that is stuck.
      std::fflush(stdout);
      std::_Exit(1);  // the stopping thread cannot be ended
    }
  }
  StopMediaTasks();
  UnregisterDVDNavigator();
  UnregisterGraphPlayer();
}

// Reads the number after the first "Key: " at or beyond From, so "position: 250" gives 250 for
// "position". A missing key gives -1; a key followed by no number makes std::stoll throw.
int64_t Value(const std::string& Out, const std::string& Key, size_t From = 0) {
  const size_t at = Out.find(Key + ": ", From);
  return at == std::string::npos ? -1 : std::stoll(Out.substr(at + Key.size() + 2));
}

TEST(DVDGraphProbe, ATitlePlaysWithTimeCodesAndABookmarkPutsThePositionBack) {
  auto r = test::RunProbe("zvprobe-dvd", {"graph", test::DVDTestDisc(), "--script",
                                          "title 1; seconds 3; bookmark; chapter 1; seconds 1; restore; flipped"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("domain_change: 4"), std::string::npos) << r.out;
  // The pattern stops after the seconds, so the frame number that follows may vary from run to
  // run.
  EXPECT_NE(r.out.find("location: title 1 chapter 1 time 0:0:0:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("location: title 1 chapter 2 time 0:0:2:"), std::string::npos) << r.out;
  EXPECT_GT(Value(r.out, "bookmark_bytes"), 0) << r.out;
  // "position" is printed many times, so each value is searched for from the offset of the step it
  // belongs to.
  const size_t marked = r.out.find("bookmark_bytes");
  const int64_t atMark = Value(r.out, "position", marked);
  const size_t restored = r.out.find("restore: 0x00000000");
  ASSERT_NE(restored, std::string::npos) << r.out;
  const int64_t atRestore = Value(r.out, "position", restored);
  // Positions are in DirectShow's units of 100 ns, so 10000000 allows less than one second between
  // the bookmark and the restored place.
  EXPECT_LT(std::abs(atRestore - atMark), 10000000) << r.out;
  const size_t flipped = r.out.find("flipped: 0x80040290");
  ASSERT_NE(flipped, std::string::npos) << r.out;
  // Refused: playback goes on from where it was, it does not jump.
  EXPECT_GE(Value(r.out, "position", flipped), atRestore) << r.out;
}

// A disc named by a folder relative to the working folder is that folder,
// as it is for info (a bare name was taken for a drive's: 0x80070057).
TEST(DVDGraphProbe, ABareFolderNameIsTheFolder) {
  const std::filesystem::path Disc(test::DVDTestDisc());
  // Both spellings must work: the bare name could also be read as a drive's, while "./" marks it
  // as a path.
  for (const std::string& Name : {Disc.filename().string(), "./" + Disc.filename().string()}) {
    // The probe is started in the disc's parent folder, since that is where the relative names
    // resolve.
    const test::ProcessResult r =
        test::RunProcess({"/usr/bin/env", "-C", Disc.parent_path().string(), test::BinDir() + "/zvprobe-dvd", "graph",
                          Name, "--script", "title 1; seconds 1"});
    ASSERT_EQ(r.exit_code, 0) << Name << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("open: 1\nresult: 0x00000000\n"), std::string::npos) << r.out;
  }
  // A name that is no folder stays a drive's.
  const test::ProcessResult missing =
      test::RunProcess({test::BinDir() + "/zvprobe-dvd", "graph", "no-such-disc-or-drive"});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_NE(missing.out.find("open: 0"), std::string::npos) << missing.out;
}

// The menu's sound is stereo and title 2's mono: the second player's
// audio decoder takes the new layout (it resampled the mono frames as
// stereo ones and crashed).
TEST(DVDGraphProbe, ATitleWhoseSoundIsMonoAfterAStereoMenuPlays) {
  const std::string Disc = test::DVDTestDiscMonoTitle();
  // Stops here if there is no disc to play, because the probe's failure would then say nothing
  // about the sound.
  ASSERT_FALSE(Disc.empty());
  auto r = test::RunProbe("zvprobe-dvd", {"graph", Disc, "--script", "title 2; seconds 3"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("title: 1\n"), std::string::npos) << r.out;
  // Reaching second 2 of title 2 shows that playback went on well past the first mono frames, not
  // just that the title was accepted.
  EXPECT_NE(r.out.find("location: title 2 chapter 1 time 0:0:2:"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
