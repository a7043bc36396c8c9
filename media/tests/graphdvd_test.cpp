// The graph player's DVD side with a scripted navigator, and the optional
// filter libraries with the fake libraries of this test tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "HX.DirectShow.DVD.h"
#include "HX.DirectShow.Stream.h"
#include "HX.GraphPlayer.h"
#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.MediaFixtures.h"
#include "HX.OptionalFilters.h"
#include "HX.Registry.h"
#include "HX.ScriptedGraph.h"
#include "HX.Strings.h"
#include "HX.VideoPlayer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The parts are joined without a separator, so ProgramFolder has to end in one. The fakes lie
// under the program's folder because a relative library name is refused, as
// ARelativeNameIsNeverLoaded checks.
std::string Fakes(const std::string& Variant) { return ThxLibLoader::ProgramFolder() + "fakes/" + Variant; }


// Only whole lines count: a line that merely contains the text, or has a suffix after it, is not a
// match.
size_t CountLines(const std::vector<std::u16string>& Lines, const std::u16string& Line) {
  return size_t(std::count(Lines.begin(), Lines.end(), Line));
}

// The navigator's script, shared by every navigator a registry makes.
struct TNavScript {
  // Each navigator's constructor raises this and keeps the result as its index, so the first one
  // made is number 1.
  int Made = 0;
  // Navigators (by the order made) whose DVD directory is refused.
  int RefuseUpTo = 0;
  // The last folder handed to any navigator, recorded even when that navigator refuses it.
  std::u16string Directory;
  // Chapter and time commands write here and GetCurrentLocation reads it back. As it sits in the
  // shared script, a position outlives the navigator that set it.
  ThxDVDPlaybackLocation2 Location;
  uint32_t Chapters = 3;
};

// A navigator with one picture pin that the renderer takes; it ends its
// stream at once, so the graph starts without a disc behind it.
class TScriptNavigator : public ThxStreamFilter, public IhxDvdControl2, public IhxDvdInfo2 {
 public:
  // FIndex counts through the member FScript, because the parameter Script is already empty after
  // the move. This needs FScript to be declared before FIndex, as members are initialised in the
  // order of declaration.
  explicit TScriptNavigator(std::shared_ptr<TNavScript> Script)
      : ThxStreamFilter(u"navigator", CLSID_DVDNavigator), FScript(std::move(Script)), FIndex(++FScript->Made) {
    FOut = AddOutputPin(u"Video");
    FOut->AddMediaType(VideoRGB32Type(720, 480, 333667));
  }
  // The delivery thread uses this object and its pin, so it has to end first. Destroying a
  // std::thread that is still joinable would also terminate the program.
  ~TScriptNavigator() override { Join(); }
  HRESULT Pause() override {
    // The state is read before the base class changes it. Only a pause that comes from the stopped
    // state starts a delivery; pausing a running graph must not send a second end of stream.
    const bool starting = State() == State_Stopped;
    ThxStreamFilter::Pause();
    if (starting) {
      // Assigning to a thread that is still joinable terminates the program, so the thread of an
      // earlier run is collected first.
      Join();
      FEnd = std::thread([this] { DeliverEndOfStream(FOut); });
    }
    return S_OK;
  }
  HRESULT Stop() override {
    // The flush comes before the join because it releases a delivery that is blocked downstream;
    // joining first could wait for ever. The flush ends only once the thread has finished, so
    // nothing is delivered after it.
    DeliverBeginFlush(FOut);
    Join();
    DeliverEndFlush(FOut);
    return ThxStreamFilter::Stop();
  }

  HRESULT SetDVDDirectory(const std::u16string& Path) override {
    FScript->Directory = Path;
    // With RefuseUpTo at 2, navigators 1 and 2 fail and number 3 is accepted. At the default of 0
    // none is refused.
    return FIndex <= FScript->RefuseUpTo ? E_FAIL : S_OK;
  }
  HRESULT SetOption(ThxDVDOption, bool) override { return S_OK; }
  // This is the DVD control's pause, a separate overload from the filter's Pause() above; it
  // leaves the filter's state and the delivery thread alone.
  HRESULT Pause(bool) override { return S_OK; }
  HRESULT PlayTitle(uint32_t, uint32_t) override { return S_OK; }
  // The title is ignored and any chapter is accepted, so a refusal of a chapter that is too high
  // has to come from the caller.
  HRESULT PlayChapterInTitle(uint32_t, uint32_t Chapter, uint32_t) override {
    FScript->Location.ChapterNum = Chapter;
    return S_OK;
  }
  HRESULT PlayAtTime(const ThxDVDHMSFTimeCode& Time, uint32_t) override {
    FScript->Location.TimeCode = Time;
    return S_OK;
  }
  HRESULT PlayAtTimeInTitle(uint32_t, const ThxDVDHMSFTimeCode&, uint32_t) override { return S_OK; }
  HRESULT PlayNextChapter(uint32_t) override { return S_OK; }
  HRESULT PlayPrevChapter(uint32_t) override { return S_OK; }
  HRESULT PlayForwards(double, uint32_t) override { return S_OK; }
  HRESULT PlayBackwards(double, uint32_t) override { return S_OK; }
  HRESULT ShowMenu(ThxDVDMenuID, uint32_t) override { return S_OK; }
  HRESULT SelectAngle(uint32_t, uint32_t) override { return S_OK; }
  HRESULT SelectAudioStream(uint32_t, uint32_t) override { return S_OK; }
  // The selection is kept per navigator, not in the script, so a newly made navigator starts again
  // with stream 0 and the subpicture off.
  HRESULT SelectSubpictureStream(uint32_t Stream, uint32_t) override {
    FSubpicture = Stream;
    return S_OK;
  }
  HRESULT SetSubpictureState(bool On, uint32_t) override {
    FSubpictureOn = On;
    return S_OK;
  }
  HRESULT SetState(const IhxDvdStatePtr&, uint32_t) override { return S_OK; }
  HRESULT SelectRelativeButton(TDVDRelativeButton) override { return S_OK; }
  HRESULT ActivateButton() override { return S_OK; }
  HRESULT SelectAtPosition(int32_t, int32_t) override { return S_OK; }
  HRESULT ActivateAtPosition(int32_t, int32_t) override { return S_OK; }

  HRESULT GetCurrentLocation(ThxDVDPlaybackLocation2& Location) override {
    Location = FScript->Location;
    return S_OK;
  }
  HRESULT GetTotalTitleTime(ThxDVDHMSFTimeCode& Time, uint32_t& Flags) override {
    Time = {0, 1, 0, 0};
    Flags = 4;  // drop frame: 29.97
    return S_OK;
  }
  HRESULT GetNumberOfChapters(uint32_t, uint32_t& Chapters) override {
    Chapters = FScript->Chapters;
    return S_OK;
  }
  HRESULT GetDVDVolumeInfo(uint32_t& Volumes, uint32_t& Volume, uint32_t& Titles) override {
    Volumes = Volume = 1;
    Titles = 2;
    return S_OK;
  }
  HRESULT GetCurrentAngle(uint32_t& Angles, uint32_t& Angle) override {
    Angles = Angle = 1;
    return S_OK;
  }
  HRESULT GetCurrentAudio(uint32_t& Streams, uint32_t& Stream) override {
    Streams = 1;
    Stream = 0;
    return S_OK;
  }
  HRESULT GetCurrentSubpicture(uint32_t& Streams, uint32_t& Stream, bool& Disabled) override {
    Streams = 2;
    Stream = FSubpicture;
    // The flag is inverted on the way out: the setter takes "on" while this reports "disabled".
    Disabled = !FSubpictureOn;
    return S_OK;
  }
  HRESULT GetCurrentVideoAttributes(ThxDVDVideoAttributes& Attributes) override {
    Attributes = {720, 480, 16, 9};
    return S_OK;
  }
  // The output is cleared as well as the call failing, so the caller cannot go on with a state it
  // held before.
  HRESULT GetState(IhxDvdStatePtr& State) override {
    State.reset();
    return E_NOTIMPL;
  }

 private:
  // Does nothing if no delivery was ever started or the last one was already collected, so Stop,
  // Pause and the destructor can each call it in any order.
  void Join() {
    if (FEnd.joinable()) FEnd.join();
  }
  std::shared_ptr<TNavScript> FScript;
  int FIndex;
  IhxPinPtr FOut;
  std::thread FEnd;
  uint32_t FSubpicture = 0;
  bool FSubpictureOn = false;
};

class GraphDVD : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeHXLogList();
    RegisterGraphFilters(*Registry);
    // The merit keeps the navigator out of automatic graph building, so it has to be asked for by
    // its class ID. The lambda holds its own reference to the script, which every navigator it
    // makes then shares.
    Registry->Register({u"DVD Navigator", CLSID_DVDNavigator, MERIT_DO_NOT_USE,
                        [script = Script] { return std::make_shared<TScriptNavigator>(script); }, nullptr});
    Player.SetContext(test::SoftDevice());
    // Every graph the player asks for is new but uses this one registry, so a change a test makes
    // to the registry later applies to the graphs made after it.
    Player.SetGraphFactory([registry = Registry] { return std::make_shared<ThxFilterGraph>(registry); });
    // The disc: a mounted folder whose names are in lower case.
    std::filesystem::create_directories(Disc.path() + "/video_ts");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // player looks for it.
    std::ofstream(Disc.path() + "/video_ts/Video_Ts.ifo") << "DVDVIDEO-VMG";
  }
  // The libraries and the log are global to the process, so they are released here to keep one
  // test from affecting the next.
  void TearDown() override {
    CloseDScalerFilters();
    FinalizeHXLogList();
  }
  std::shared_ptr<TNavScript> Script = std::make_shared<TNavScript>();
  std::shared_ptr<ThxFilterRegistry> Registry = std::make_shared<ThxFilterRegistry>();
  test::TempDir Disc;
  // Declared last so that it is destroyed first, while the disc folder and the registry still
  // exist.
  ThxVideoPlayer Player;
};

TEST_F(GraphDVD, TheFakeDScalerLibrariesArePreferred) {
  // The libraries must be loaded before the disc is opened, since the open chooses its set of
  // filters by what is there.
  LoadDScalerFilters(Fakes("dscaler"));
  ASSERT_TRUE(DScalerFiltersLoaded());
  ASSERT_TRUE(Player.OpenDVD(Utf8ToUtf16(Disc.path()))) << std::hex << Player.LastResult();
  const std::vector<std::u16string> log = test::NewestLogLines();
  ASSERT_FALSE(log.empty());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(log[0].rfind(u"DVD (PREFERRED)  - ", 0), 0u) << Utf16ToUtf8(log[0]);
  EXPECT_EQ(CountLines(log, u"DScaler Video Decoder"), 1u);
  EXPECT_EQ(CountLines(log, u"DScaler Audio Decoder"), 1u);
  // VIDEO_TS was found whatever its case; the navigator got its folder.
  EXPECT_EQ(Script->Directory, Utf8ToUtf16(Disc.path() + "/video_ts"));
  EXPECT_TRUE(Player.ValidDVDPlayer());
  EXPECT_EQ(Player.MediaType(), pmtDVD);
}

TEST_F(GraphDVD, WithoutTheLibrariesTheDefaultSetIsManual) {
  LoadDScalerFilters(Fakes("none"));
  EXPECT_FALSE(DScalerFiltersLoaded());
  ASSERT_TRUE(Player.OpenDVD(Utf8ToUtf16(Disc.path())));
  const std::vector<std::u16string> log = test::NewestLogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].rfind(u"DVD (MANUAL)  - ", 0), 0u) << Utf16ToUtf8(log[0]);
}

TEST_F(GraphDVD, AFailedSetLeavesNoneOfItsFiltersInTheGraph) {
  LoadDScalerFilters(Fakes("dscaler"));
  Script->RefuseUpTo = 2;  // the probe is navigator 1, the DScaler set's is 2
  // The manual set's navigator is the third one made, past the limit of 2, so the open still
  // succeeds.
  ASSERT_TRUE(Player.OpenDVD(Utf8ToUtf16(Disc.path())));
  const std::vector<std::u16string> log = test::NewestLogLines();
  EXPECT_EQ(log[0].rfind(u"DVD (MANUAL)  - ", 0), 0u) << Utf16ToUtf8(log[0]);
  // A navigator left over from the failed set would show in these counts, as would its decoder.
  EXPECT_EQ(CountLines(log, u"DVD Navigator (Default)"), 1u);
  EXPECT_EQ(CountLines(log, u"DScaler Video Decoder"), 0u);
  EXPECT_EQ(CountLines(log, u"Default DirectSound Device"), 1u);
}

TEST_F(GraphDVD, WithoutANavigatorTheDVDDoesNotOpen) {
  // The graph factory shares this registry, so graphs made from here on cannot create a navigator.
  Registry->Unregister(CLSID_DVDNavigator);
  EXPECT_FALSE(Player.OpenDVD(Utf8ToUtf16(Disc.path())));
  EXPECT_EQ(Player.LastResult(), E_NOTIMPL);
  EXPECT_NE(GlobalLogList()->GetText().find(u"no DVD navigator"), std::u16string::npos);
}

TEST_F(GraphDVD, NavigatorReadsAndWrites) {
  ASSERT_TRUE(Player.OpenDVD(Utf8ToUtf16(Disc.path())));
  EXPECT_EQ(Player.DVDNumTitles(), 2u);
  // The script has 3 chapters, so 4 is refused by the player while 2 passes.
  EXPECT_FALSE(Player.DVDSetChapter(4));
  EXPECT_TRUE(Player.DVDSetChapter(2));
  EXPECT_FALSE(Player.PlayClip());
  Player.SetDVDSubPicture(2);
  EXPECT_EQ(Player.DVDSubPicture(), 2u);
  Player.SetDVDSubPicture(0);
  EXPECT_EQ(Player.DVDSubPicture(), 0u);
  // 720 x 480 at 16:9.
  EXPECT_EQ(Player.VideoWidth(), 720);
  EXPECT_EQ(Player.VideoHeight(), 405);
  // One minute less one frame at 29.97.
  EXPECT_EQ(Player.FileDuration(), 600000000 - 333667);
}

// ---- Optional libraries ----------------------------------------------------------------

TEST(OptionalFilters, OnlyTheVideoDecoderPresentLeavesBothClosed) {
  LoadDScalerFilters(Fakes("dscaler-video"));
  EXPECT_FALSE(DScalerFiltersLoaded());
  IhxBaseFilterPtr video, audio;
  // The decoders come as a pair or not at all: the video filter stays null although its own
  // library is present.
  EXPECT_FALSE(CreateDScalerFilters(video, audio));
  EXPECT_FALSE(video);
}

TEST(OptionalFilters, ALibraryWhoseFactoryFailsIsTreatedAsAbsent) {
  // The log has to exist before the load, because the reason for the failure is read from it
  // below.
  InitializeHXLogList();
  LoadDScalerFilters(Fakes("dscaler-failing"));
  EXPECT_FALSE(DScalerFiltersLoaded());
  EXPECT_NE(GlobalLogList()->GetText().find(u"gives no class factory"), std::u16string::npos);
  FinalizeHXLogList();
}

TEST(OptionalFilters, ARelativeNameIsNeverLoaded) {
  ThxDLLInfo info;
  // The refusal must come before any module is opened, so the handle stays null.
  EXPECT_FALSE(info.Load("DScaler5/MpegVideo.so", CLSID_DScalerVideo));
  EXPECT_EQ(info.Module, nullptr);
}

TEST(OptionalFilters, QuickTimeVersionsAndFiles) {
  test::IsolatedHome home;
  // ASSERT_TRUE inside the lambda returns from the lambda only; the test itself goes on after a
  // failed write.
  auto write = [](int32_t Version) {
    ThxRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Apple Computer, Inc.\\QuickTime", true));
    registry.WriteInteger(u"Version", Version);
  };
  // The largest value below 0x07000000, the first version that counts as installed, so the two
  // writes test both sides of the limit.
  write(0x06FFFFFF);
  EXPECT_FALSE(IsQuickTimeInstalled());
  EXPECT_FALSE(IsQuickTimeFile(u"clip.mov"));
  write(0x07000000);
  LoadQuickTimeSource(Fakes("quicktime"));
  // The extension is compared without regard to case and taken from the file name alone: the dot
  // in the folder of "/x.mov/clip" does not count.
  EXPECT_TRUE(IsQuickTimeFile(u"/x/clip.MOV"));
  EXPECT_TRUE(IsQuickTimeFile(u"clip.mqv"));
  EXPECT_FALSE(IsQuickTimeFile(u"/x.mov/clip"));
  EXPECT_FALSE(IsQuickTimeFile(u"clip.avi"));
  EXPECT_TRUE(OpenQuickTimeSource(u"/x/clip.mov"));
  // A source that answers anything but S_OK gives none.
  EXPECT_FALSE(OpenQuickTimeSource(u"/x/clip.mp4"));
  UnloadQuickTimeSource();
  // The same path opened before the unload, so the failure here comes from the library being gone.
  EXPECT_FALSE(OpenQuickTimeSource(u"/x/clip.mov"));
}

}  // namespace
}  // namespace zv
