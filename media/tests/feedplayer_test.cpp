// The live-feed players against the test tree's stand-ins: the NDI
// receiver (fake libndi.so.5), the DeckLink driver (fake
// libDeckLinkAPI.so) and V4L2 nodes (the fake backend and udev list),
// frames checked in a software context; the volume and its mutes, the
// factory, and the following of a device through the feed list.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "HX.DeckLinkAPI.h"
#include "HX.FeedBlackMagicPlayer.h"
#include "HX.FeedCaptureSound.h"
#include "HX.FeedCaptureSoundPulse.h"
#include "HX.FeedDirectShowPlayer.h"
#include "HX.FeedListBase.h"
#include "HX.FeedNDIPlayer.h"
#include "HX.MediaFixtures.h"
#include "HX.NewTekNDI.h"
#include "HX.Thread.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "fake_v4l2.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::string Fakes() {
  const char* bin = std::getenv("ZV_BIN_DIR");
  return std::string(bin ? bin : ".") + "/fakes/";
}

template <typename Fn>
Fn FakeEntry(const std::string& Library, const char* Name) {
  // RTLD_NOLOAD finds the library just if it is already loaded, so the runtime must be started
  // first. Before that the result is null, and a second copy with its own state is not loaded by
  // mistake.
  void* module = dlopen(Library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  Fn fn = module ? reinterpret_cast<Fn>(dlsym(module, Name)) : nullptr;
  // This gives back the reference dlopen has just added. The function stays valid as long as the
  // started runtime holds the library.
  if (module) dlclose(module);
  return fn;
}

// Pumps the main thread's queue until Done holds; the bound is for a
// broken player.
template <typename F>
bool PumpUntil(F Done) {
  // The condition is tested before each wait, so one that already holds returns without touching
  // the queue.
  for (int pass = 0; pass < 1000; ++pass) {
    if (Done()) return true;
    ThxThread::CheckSynchronize(10);
  }
  // The last pass may have run the very call that was awaited, so the condition is looked at once
  // more.
  return Done();
}

// Delivers what is queued now. Tests call it after a PumpUntil to show that no further report was
// waiting behind the expected one.
void Drain() {
  while (ThxThread::CheckSynchronize()) {
  }
}

// Reads one pixel of four bytes. Rows are stepped by the lock's pitch, which may be more than the
// width times 4. If the lock fails the result is 0, the same as a cleared pixel.
uint32_t PixelAt(const IhxTexturePtr& Texture, int X, int Y) {
  IhxTextureLockPtr lock = Texture->LockRect(nullptr, {tlfReadOnly});
  uint32_t pixel = 0;
  if (lock) std::memcpy(&pixel, static_cast<const uint8_t*>(lock->GetData()) + Y * lock->GetPitch() + X * 4, 4);
  return pixel;
}

// ---- The base ---------------------------------------------------------------------

TEST(FeedBasePlayer, TheIdPrefixChoosesThePlayerCaseSensitively) {
  // The second row differs from the first just in its case and lands on the capture player, as
  // does an id with no known prefix.
  const struct {
    const char16_t* ID;
    ThxFeedPlayerKind Kind;
  } cases[] = {{u"qvMID:BM@42", fpkDeckLink},
               {u"qvmid:bm@42", fpkCapture},
               {u"qvMID:NDI@Studio", fpkNDI},
               {u"/dev/v4l/by-id/usb-Cam", fpkCapture}};
  for (const auto& c : cases) {
    std::unique_ptr<ThxFeedBasePlayer> player = ThxFeedBasePlayer::CreateFeedPlayer(c.ID, test::SoftDevice());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Kind(), c.Kind) << Utf16ToUtf8(c.ID);
  }
  ThxFeedPlayerBackend backend;
  // The backend hands its props out through a more general type, so the cast checks what was
  // really made.
  EXPECT_NE(dynamic_cast<ThxFeedBaseProps*>(backend.CreateFeedProps().get()), nullptr);
}

TEST(FeedBasePlayer, MutesHoldTheVolumeAtZeroUntilAllAreOff) {
  // No device and no connection are needed, since the volume is worked out in the player itself.
  ThxFeedNDIPlayer player(nullptr);
  player.SetVolume(50);
  player.SetVolumeFade(0.5);
  // The actual volume is the volume times the fade: 50 x 0.5 = 25.
  EXPECT_EQ(player.ActualVolume(), 25);
  player.SetMute(true);
  // Two separate mutes are set and one lifted. The other still holds the volume at zero, so they
  // can't share one flag.
  player.SetPauseMute(true);
  player.SetPauseMute(false);
  EXPECT_EQ(player.ActualVolume(), 0);
  // A volume set while muted is kept and takes effect when the last mute goes: 45 x 0.5 = 22.5.
  player.SetVolume(45);
  player.SetMute(false);
  EXPECT_EQ(player.ActualVolume(), 22);  // 22.5 rounds to even
  const struct {
    // Fades are limited to the range 0 to 1, and one that is not a number counts as 1, full
    // volume.
    double Fade, Stored;
  } fades[] = {{1.5, 1}, {-0.5, 0}, {NAN, 1}, {0.25, 0.25}};
  for (const auto& f : fades) {
    player.SetVolumeFade(f.Fade);
    EXPECT_EQ(player.VolumeFade(), f.Stored) << f.Fade;
  }
}

TEST(FeedBasePlayer, ARefusedChannelCountFallsBackByTheTable) {
  // Following the table from 8 gives 6, 4, 2, 1 and then 0, where there is nothing left to try. 3,
  // 5 and 7 join that chain at 6, so every start comes to an end.
  const uint16_t from[] = {1, 2, 3, 4, 5, 6, 7, 8}, to[] = {0, 1, 6, 2, 6, 4, 6, 6};
  for (size_t i = 0; i < std::size(from); ++i) EXPECT_EQ(ThxFeedBasePlayerAudio::FewerChannels(from[i]), to[i]);
}

// ---- NDI --------------------------------------------------------------------------

constexpr uint32_t kUYVY = NDILibFourCC('U', 'Y', 'V', 'Y'), kUYVA = NDILibFourCC('U', 'Y', 'V', 'A');

class FeedNDIPlayer : public ::testing::Test {
 protected:
  FeedNDIPlayer() {
    test::WriteFile(FSources, "Studio\n");
    setenv("ZV_FAKE_NDI_SOURCES", FSources.c_str(), 1);
    // The feed list is global and may remain from another test, so it is dropped to be built again
    // with this test's sources.
    FreeGlobalFeedList();
    EXPECT_TRUE(ThxNewTekNDIDependecies::StartNDIRuntime(FLibrary)) << ThxNewTekNDIDependecies::Errors();
    // These lookups work just after StartNDIRuntime has loaded the library.
    SendVideo = FakeEntry<decltype(SendVideo)>(FLibrary, "zv_fake_ndi_send_video");
    Tally = FakeEntry<decltype(Tally)>(FLibrary, "zv_fake_ndi_tally");
    Outstanding = FakeEntry<decltype(Outstanding)>(FLibrary, "zv_fake_ndi_outstanding");
    // The library may keep frames and counts from an earlier test in the same process, so it is
    // cleared before use.
    FakeEntry<void (*)()>(FLibrary, "zv_fake_ndi_clear")();
  }
  ~FeedNDIPlayer() override {
    // The player goes first, while its receiver still exists, then the queued calls. The fake is
    // cleared before the runtime stops, because FakeEntry can no longer find an unloaded library.
    Player.reset();
    Drain();
    FakeEntry<void (*)()>(FLibrary, "zv_fake_ndi_clear")();
    FreeGlobalFeedList();
    ThxNewTekNDIDependecies::StopNDIRuntime();
    unsetenv("ZV_FAKE_NDI_SOURCES");
    unsetenv("ZV_FAKE_NDI_STREAM");
  }
  void Make() {
    Player = std::make_unique<ThxFeedNDIPlayer>(test::SoftDevice());
    Player->SetCaptureID(u"qvMID:NDI@Studio");
    // Counts the delayed reports of changed props, which arrive through the main thread's queue
    // and need pumping.
    Player->OnDelayedFeedPropsChanged = [this] { ++Changes; };
  }
  // The defaults describe a 1920 x 1080 frame at 30000/1001. A test overrides just what it wants
  // to spoil.
  void Send(uint32_t FourCC, int N = 30000, int D = 1001, float Aspect = 16.f / 9, int Stride = 0, int W = 1920,
            int H = 1080) {
    SendVideo("Studio", W, H, FourCC, N, D, Aspect, Stride, 1);
  }

  test::TempDir FDir;
  std::string FSources = FDir.file("sources.txt");
  std::string FLibrary = Fakes() + "ndi/libndi.so.5";
  void (*SendVideo)(const char*, int, int, uint32_t, int, int, float, int, int) = nullptr;
  int (*Tally)(bool*, bool*) = nullptr;
  long long (*Outstanding)() = nullptr;
  std::unique_ptr<ThxFeedNDIPlayer> Player;
  int Changes = 0;
};

TEST_F(FeedNDIPlayer, A1080SourceAt2997ReportsItsFormatOnceWithOneFormat) {
  // The frame is sent before the player connects and is still received.
  Send(kUYVY);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  EXPECT_TRUE(Player->DeviceFound);
  // Connecting leaves this player paused, unlike the capture player, which is already playing.
  EXPECT_EQ(Player->GetPlayBackState(), pbsPaused);
  ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }));
  // Waiting for the count to reach 1 would miss a second report, so the queue is emptied and the
  // count read again.
  Drain();
  EXPECT_EQ(Changes, 1);
  ThxFeedBaseProps& props = Player->FeedProps();
  EXPECT_EQ(props.CaptureWidth(), 1920);
  EXPECT_EQ(props.CaptureHeight(), 1080);
  // 1001 / 30000 of a second is 333666.7 units of 100 ns, rounded to 333667.
  EXPECT_EQ(props.CaptureFrameRate(), 333667);
  EXPECT_EQ(props.CaptureFieldDominance(), ThxFeedFieldDominance::Progressive);
  EXPECT_EQ(props.CaptureSubType(), GUIDToText(FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'))));
  ASSERT_EQ(Player->Formats().Count(), 1u);
  // The one format of an NDI source is named after the source, not after its size and rate.
  EXPECT_EQ(Player->Formats()[0].Key, u"Studio");
  EXPECT_EQ(Player->Formats()[0].Width, 1920);
  EXPECT_EQ(Player->Formats()[0].FrameRate, 333667);
  IhxTexturePtr texture = Player->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 1920u);
  EXPECT_EQ(texture->GetHeight(), 1080u);
}

TEST_F(FeedNDIPlayer, SwitchingToUYVAReportsOneChangeAndFillsAlpha) {
  Send(kUYVY);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }));
  Player->Play();
  // Just the pixel code differs from the first frame, so that alone must cause the second report.
  Send(kUYVA);
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() >= 2; }));
  ASSERT_TRUE(PumpUntil([&] { return Changes == 2; }));
  Drain();
  EXPECT_EQ(Changes, 2);
  // UYVA is stored under the UYVY sub-type, so the props look the same after the change. The alpha
  // shows in the texture instead.
  EXPECT_EQ(Player->FeedProps().CaptureSubType(), GUIDToText(FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'))));
  // Alpha is the top byte of the pixel, and 0x80 could not come from an opaque fill of 0xFF.
  EXPECT_EQ(PixelAt(Player->Texture(), 10, 10) >> 24, 0x80u);
}

TEST_F(FeedNDIPlayer, TallyReachesProgramAndPreviewOnlyOnAChange) {
  Send(kUYVY);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  bool program = false, preview = false;
  // The function returns how often the tally was set. Connecting may already have set it, so the
  // test counts from here.
  const int before = Tally(&program, &preview);
  // 3 has both bits set. The later value 2 leaves program on and preview off, so bit 2 is program
  // and bit 1 is preview.
  Player->SetTally(3);
  EXPECT_EQ(Tally(&program, &preview), before + 1);
  EXPECT_TRUE(program);
  EXPECT_TRUE(preview);
  // The same value again must not reach the receiver, so the count stays where it was.
  Player->SetTally(3);
  EXPECT_EQ(Tally(&program, &preview), before + 1);
  Player->SetTally(2);
  Tally(&program, &preview);
  EXPECT_TRUE(program);
  EXPECT_FALSE(preview);
}

TEST_F(FeedNDIPlayer, RateZeroUnknownFourCCAndShortStrideFramesAreSkippedSafely) {
  Send(kUYVY);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }));
  Player->Play();
  // The code is unknown but the frame is otherwise sound, so the code alone gets it dropped.
  Send(NDILibFourCC('Z', 'Z', 'Z', 'Z'), 30000, 1001, 0, 1920, 640, 360);
  // A row of 640 pixels at 2 bytes needs 1280 bytes and the stride says 100. Reading it would take
  // pixels from the wrong rows.
  Send(kUYVY, 30000, 1001, 0, 100, 640, 360);  // stride below 640 x 2
  // Both bad frames are waited for before the next is sent, so the report that follows must belong
  // to the good one.
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesDropped() >= 2; }));
  Send(kUYVY, 0, 1001, 0, 0, 640, 360);  // aspect 0: square pixels
  ASSERT_TRUE(PumpUntil([&] { return Changes == 2; }));
  // A rate numerator of 0 does not drop the frame. It is shown, and the duration is given as 0
  // instead of being divided out.
  EXPECT_EQ(Player->FeedProps().CaptureFrameRate(), 0);
  EXPECT_EQ(Player->FeedProps().CaptureWidth(), 640);
  EXPECT_EQ(Player->FeedProps().CaptureHeight(), 360);
  // The two rendered frames are the first one and the 640 x 360 one. The dropped ones are not
  // counted here.
  EXPECT_EQ(Player->FramesRendered(), 2);
  // Disconnecting comes before the count, since a connected player may still hold a frame.
  Player->DisconnectFeed();
  EXPECT_EQ(Outstanding(), 0);  // every frame went back to the receiver
}

TEST(FeedNDIFrames, TheTextureFollowsThePictureAspect) {
  // The height is kept while the width from the aspect fits: 480 x 4/3 = 640 is below 720. For 480
  // x 720 at 16/9 the width would be 1280, wider than the frame, so the width is kept and the
  // height becomes 480 x 9/16 = 270. An aspect of 0 leaves the size as it is.
  const struct {
    int W, H;
    float Aspect;
    int TW, TH;
  } cases[] = {{720, 480, 4.f / 3, 640, 480}, {1920, 1080, 16.f / 9, 1920, 1080}, {720, 576, 0, 720, 576},
               {480, 720, 16.f / 9, 480, 270}};
  for (const auto& c : cases) {
    TNDIlib_video_frame_v2 frame;
    frame.xres = c.W;
    frame.yres = c.H;
    frame.picture_aspect_ratio = c.Aspect;
    int w = 0, h = 0;
    ThxFeedNDIPlayer::FrameTextureSize(frame, w, h);
    EXPECT_EQ(w, c.TW);
    EXPECT_EQ(h, c.TH);
  }
  TNDIlib_video_frame_v2 rate;
  rate.frame_rate_N = 0;
  EXPECT_EQ(ThxFeedNDIPlayer::FrameDuration(rate), 0);
  // Just the numerator is set, so the denominator is the structure's default: 1001 / 60000 of a
  // second is 166833 units.
  rate.frame_rate_N = 60000;
  EXPECT_EQ(ThxFeedNDIPlayer::FrameDuration(rate), 166833);
}

TEST_F(FeedNDIPlayer, APlayerDestroyedWhileFramesArriveLetsGoOfThemAll) {
  // The variable makes the fake send frames by itself. It is set before the connection, and the
  // fixture's destructor clears it.
  setenv("ZV_FAKE_NDI_STREAM", "320x180,60000/1001,UYVY", 1);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  Player->Play();
  // Both video and sound must be running, so that the destructor meets both kinds of frames in
  // use.
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() >= 3 && Player->AudioBytes() > 0; }));
  Player.reset();
  // The player is gone by now, so a frame it had failed to return would still be counted.
  EXPECT_EQ(Outstanding(), 0);
}

// ---- DeckLink ---------------------------------------------------------------------

constexpr const char* kCards = R"({"cards": [
  {"name": "Duo", "persistent_id": 42, "connections": 3, "current_input": 2, "detection": true,
   "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920, "height": 1080,
              "duration": 1001, "scale": 30000, "field": "uppr"},
             {"name": "720p60", "code": "hp60", "width": 1280, "height": 720,
              "duration": 1001, "scale": 60000, "field": "prog"}]},
  {"name": "Intensity", "persistent_id": 7, "connections": 18,
   "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920, "height": 1080,
              "duration": 1001, "scale": 30000, "field": "uppr"}]},
  {"name": "Busy", "persistent_id": 8, "connections": 1, "busy": true,
   "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920, "height": 1080,
              "duration": 1001, "scale": 30000, "field": "uppr"}]},
  {"name": "Live", "persistent_id": 10, "connections": 1, "stream": true,
   "modes": [{"name": "720p60", "code": "hp60", "width": 1280, "height": 720,
              "duration": 1001, "scale": 60000, "field": "prog"}]},
  {"name": "Dark", "persistent_id": 9, "connections": 1, "signal": false,
   "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920, "height": 1080,
              "duration": 1001, "scale": 30000, "field": "uppr"}]}
]})";

// Each test gets the cards described in kCards. Make picks one by its persistent id, the number
// after the @.
class FeedBlackMagicPlayer : public ::testing::Test {
 protected:
  FeedBlackMagicPlayer() {
    // The description is on disk and named in the environment before the API starts, so that the
    // cards are there when it loads.
    test::WriteFile(FCards, kCards);
    setenv("ZV_FAKE_DECKLINK_CARDS", FCards.c_str(), 1);
    FreeGlobalFeedList();
    EXPECT_TRUE(ThxDeckLinkAPI::StartDeckLinkAPI(FLibrary)) << ThxDeckLinkAPI::Errors();
    Change = FakeEntry<decltype(Change)>(FLibrary, "zv_fake_decklink_change");
    State = FakeEntry<decltype(State)>(FLibrary, "zv_fake_decklink_state");
    Config = FakeEntry<decltype(Config)>(FLibrary, "zv_fake_decklink_config");
  }
  ~FeedBlackMagicPlayer() override {
    // The player must let go of its card before the API stops, and calls it has queued are
    // delivered while the fixture still exists.
    Player.reset();
    Drain();
    FreeGlobalFeedList();
    ThxDeckLinkAPI::StopDeckLinkAPI();
    unsetenv("ZV_FAKE_DECKLINK_CARDS");
  }
  void Make(const char16_t* ID) {
    Player = std::make_unique<ThxFeedBlackMagicPlayer>(test::SoftDevice());
    Player->SetCaptureID(ID);
    Player->OnDelayedFeedPropsChanged = [this] { ++Changes; };
  }

  test::TempDir FDir;
  std::string FCards = FDir.file("cards.json");
  std::string FLibrary = Fakes() + "decklink/libDeckLinkAPI.so";
  // Change takes the card, the new mode's code, the kind of change and the detected signal. State
  // returns 0 for a stopped card, 1 for a paused one and 2 for a running one, and fills in the
  // mode if asked. Config reads back a connection the player has set.
  int (*Change)(const char*, const char*, uint32_t, uint32_t) = nullptr;
  int (*State)(const char*, uint32_t*) = nullptr;
  int64_t (*Config)(const char*, uint32_t) = nullptr;
  std::unique_ptr<ThxFeedBlackMagicPlayer> Player;
  int Changes = 0;
};

TEST_F(FeedBlackMagicPlayer, WithNoStoredInputItConnectsOnTheCurrentOneAndStoresIt) {
  Make(u"qvMID:BM@42");
  ASSERT_TRUE(Player->ConnectFeed());
  EXPECT_TRUE(Player->DeviceFound);
  // The props held no input, so the card's current_input of 2 is taken and stored.
  EXPECT_EQ(Player->FeedProps().CaptureInputIndex(), 2);
  EXPECT_EQ(Player->FeedProps().CaptureWidth(), 1920);
  EXPECT_EQ(Player->FeedProps().CaptureFrameRate(), 333667);
  EXPECT_TRUE(Player->CrossBarOptions());
  // The card's connections value 3 is 1 | 2. Each bit gives an entry of its name and, after the
  // semicolon, the bit itself.
  EXPECT_EQ(Player->CrossBarList(), (std::vector<std::u16string>{u"SDI;1", u"HDMI;2"}));
  EXPECT_EQ(State("Duo", nullptr), 1);  // one frame taken, then paused
  IhxTexturePtr texture = Player->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 1920u);
  // The colour bits are not zero, so the texture holds the frame and not a cleared surface.
  EXPECT_NE(PixelAt(texture, 5, 5) & 0xFFFFFF, 0u);
  Player->Play();
  EXPECT_EQ(State("Duo", nullptr), 2);
  EXPECT_EQ(Player->GetPlayBackState(), pbsPlaying);
}

TEST_F(FeedBlackMagicPlayer, AnAnalogInputTakesTheAnalogAudio) {
  // The card offers 18 = 16 | 2, an analog input and HDMI. The audio connection has to follow the
  // video input in both directions, from embedded to analog and back.
  const struct {
    int Input;
    int64_t Audio;
  } cases[] = {{16, kBMDAudioConnectionAnalogRCA}, {2, kBMDAudioConnectionEmbedded}};
  for (const auto& c : cases) {
    Make(u"qvMID:BM@7");
    // The stored input is set before connecting, since ConnectFeed configures the card from it.
    Player->FeedProps().SetCaptureInputIndex(c.Input);
    ASSERT_TRUE(Player->ConnectFeed());
    EXPECT_EQ(Config("Intensity", kBMDConfigVideoInputConnection), c.Input);
    EXPECT_EQ(Config("Intensity", kBMDConfigAudioInputConnection), c.Audio);
    // The player is destroyed at the end of the pass, so the next one connects to a card that
    // nobody holds.
    Player.reset();
  }
}

TEST_F(FeedBlackMagicPlayer, ABusyCardIsInUseAndGivesNoTexture) {
  Make(u"qvMID:BM@8");
  EXPECT_FALSE(Player->ConnectFeed());
  // A refused connection still records that the card exists, which lets a caller tell a busy card
  // from a missing one.
  EXPECT_TRUE(Player->DeviceFound);
  EXPECT_TRUE(Player->DeviceInUse);
  EXPECT_EQ(Player->Texture(), nullptr);
}

TEST_F(FeedBlackMagicPlayer, AFrameWithoutInputSourceGivesAClearedTextureOfThePropsSize) {
  Make(u"qvMID:BM@9");
  // A card without a signal connects all the same. What is missing is the picture, not the device.
  ASSERT_TRUE(Player->ConnectFeed());
  IhxTexturePtr texture = Player->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 1920u);
  EXPECT_EQ(texture->GetHeight(), 1080u);
  // All four bytes are 0, alpha included, so the texture is cleared and not painted black.
  EXPECT_EQ(PixelAt(texture, 100, 100), 0u);
}

TEST_F(FeedBlackMagicPlayer, A1080iTo720pChangeUpdatesThePropsOnceAndKeepsThePlayState) {
  // The second number is what State must return after the change: the restart in the new mode may
  // neither start a stopped card nor pause a playing one.
  const struct {
    ThxPlayBackState State;
    int Streams;
  } cases[] = {{pbsPaused, 1}, {pbsStopped, 0}, {pbsPlaying, 2}};
  for (const auto& c : cases) {
    // The counter belongs to the fixture and runs on through the passes, so each one starts it
    // from 0.
    Changes = 0;
    Make(u"qvMID:BM@42");
    ASSERT_TRUE(Player->ConnectFeed());
    // Connecting leaves the card paused, so the first case needs no call.
    if (c.State == pbsStopped) Player->Stop();
    if (c.State == pbsPlaying) Player->Play();
    // The signal goes from the 1080i mode the player connected in to hp60, with the pixel format
    // staying YCbCr 4:2:2.
    ASSERT_EQ(Change("Duo", "hp60", kBMDVideoInputDisplayModeChanged, kBMDDetectedVideoInputYCbCr422), 1);
    ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }));
    Drain();
    EXPECT_EQ(Changes, 1);
    ThxFeedBaseProps& props = Player->FeedProps();
    EXPECT_EQ(props.CaptureWidth(), 1280);
    EXPECT_EQ(props.CaptureHeight(), 720);
    // 1001 / 60000 of a second, rounded down from 166833.3.
    EXPECT_EQ(props.CaptureFrameRate(), 166833);
    EXPECT_EQ(props.CaptureFieldDominance(), ThxFeedFieldDominance::Progressive);
    uint32_t mode = 0;
    EXPECT_EQ(State("Duo", &mode), c.Streams) << int(c.State);
    // The props could change without the card, so the mode set on the card itself is checked as
    // well.
    EXPECT_EQ(mode, DeckLinkCode('h', 'p', '6', '0'));
    Player.reset();
  }
}

TEST_F(FeedBlackMagicPlayer, APlayerDestroyedWhileFramesArriveStopsThemFirst) {
  Make(u"qvMID:BM@10");
  ASSERT_TRUE(Player->ConnectFeed());
  Player->Play();
  // Video and sound must both be arriving when the player is destroyed, as in the NDI test of the
  // same kind.
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() >= 4 && Player->AudioBytes() > 0; }));
  Player.reset();
  EXPECT_EQ(State("Live", nullptr), 0);  // no callback is left on the card
}

TEST_F(FeedBlackMagicPlayer, AnRGBSignalSwitchesTo8BitARGB) {
  Make(u"qvMID:BM@42");
  ASSERT_TRUE(Player->ConnectFeed());
  // The mode code stays Hi59, so the colour space is the one thing that changes. The signal is
  // flagged as 10 bit, yet the props take the 8 bit ARGB sub-type.
  ASSERT_EQ(Change("Duo", "Hi59", kBMDVideoInputColorspaceChanged,
                   kBMDDetectedVideoInputRGB444 | kBMDDetectedVideoInput10BitDepth),
            1);
  ASSERT_TRUE(PumpUntil([&] { return Changes == 1; }));
  EXPECT_EQ(Player->FeedProps().CaptureSubType(), GUIDToText(kSubTypeARGB32));
  // The size stays that of the unchanged mode.
  EXPECT_EQ(Player->FeedProps().CaptureWidth(), 1920);
}

// ---- V4L2 -------------------------------------------------------------------------

constexpr const char* kNode = "/dev/video0";
// The id is the stable by-id link, not the node's own path. The fake device list ties the two
// together.
constexpr const char16_t* kCam = u"/dev/v4l/by-id/usb-Cam-video-index0";

// Eight blocks of a square wave, then the end of the source.
class ThxToneSource : public IhxNDISoundSource {
 public:
  // Stands in for a sound device: it accepts any format and fills two planes, so it expects a
  // stereo reader.
  bool Start(int, int) override { return true; }
  bool Read(float* const* Planes, int Samples) override {
    // The count is tested before it is lowered: eight reads succeed and the ninth returns false.
    if (FLeft-- <= 0) return false;
    // The sign changes every 24 samples: samples 0 to 23 are -0.25, 24 to 47 are +0.25. The count
    // starts anew in each block.
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < Samples; ++i) Planes[c][i] = (i / 24) % 2 ? 0.25f : -0.25f;
    return true;
  }

 private:
  int FLeft = 8;
};

// Each test has one fake camera at kNode that the device list knows by its by-id link, and a sound
// source that exists for that node alone.
class FeedDirectShowPlayer : public ::testing::Test {
 protected:
  FeedDirectShowPlayer() {
    SetNode(false);
    SetV4L2Backend(FV4L2);
    platform::RegisterVideoCaptureDeviceList(FDevices);
    FDevices->AddDevice({kNode, "/dev/v4l/by-id/usb-Cam-video-index0", ""});
    // Takes the change that adding the device has just recorded, so that it is not pending when a
    // test begins.
    FDevices->TakeChanges();
    // A global list kept from another test would know other devices, so it is dropped after the
    // fakes are registered.
    FreeGlobalFeedList();
    // The finder follows the contract for real ones: null and a reason in Why for a node without
    // sound.
    RegisterFeedSoundSourceFinder([](const std::string& Node, std::string& Why) -> std::unique_ptr<IhxNDISoundSource> {
      if (Node != kNode) {
        Why = "no source";
        return nullptr;
      }
      return std::make_unique<ThxToneSource>();
    });
  }
  ~FeedDirectShowPlayer() override {
    // The player still uses the backend, the device list and the sound finder, so it goes before
    // they are unregistered.
    Player.reset();
    Drain();
    RegisterFeedSoundSourceFinder(nullptr);
    FreeGlobalFeedList();
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
  }
  // Puts the camera's description in place under kNode. It has one pixel format, three sizes at 30
  // frames a second, two inputs of the same name and two standards.
  void SetNode(bool Busy) {
    test::FakeNode node{"USB Cam", true, {{V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 720}, {1920, 1080}}, {{1, 30}}}}};
    node.Inputs = {"Composite", "Composite", "S-Video"};
    node.Standards = V4L2_STD_PAL_B | V4L2_STD_NTSC_M;
    node.Busy = Busy;
    FV4L2->SetNode(kNode, node);
  }
  // The player is made but not connected, so a test can still change the node or push frames.
  void Make() {
    Player = std::make_unique<ThxFeedDirectShowPlayer>(test::SoftDevice());
    Player->SetCaptureID(kCam);
  }

  std::shared_ptr<test::FakeV4L2> FV4L2 = std::make_shared<test::FakeV4L2>();
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
  std::unique_ptr<ThxFeedDirectShowPlayer> Player;
};

TEST_F(FeedDirectShowPlayer, EmptyPropsConnectAtTheNearestModeAndAreStoredBack) {
  // The frame is queued before the connection, so there is a picture when the texture is asked
  // for.
  FV4L2->PushFrame(kNode);
  Make();
  Player->SetVolume(80);
  ASSERT_TRUE(Player->ConnectFeed());
  EXPECT_TRUE(Player->DeviceFound);
  ThxFeedBaseProps& props = Player->FeedProps();
  // The props name no size, and of the camera's three sizes the connection settles on the largest.
  EXPECT_EQ(props.CaptureWidth(), 1920);
  EXPECT_EQ(props.CaptureHeight(), 1080);
  EXPECT_EQ(props.CaptureFrameRate(), 333333);  // the nearest rate of that size
  // V4L2 calls the format YUYV. It is stored under the YUY2 sub-type, the name of the same byte
  // order in the other tables.
  EXPECT_EQ(props.CaptureSubType(), GUIDToText(FourCCSubType(MakeFourCC('Y', 'U', 'Y', '2'))));
  EXPECT_TRUE(Player->VideoConfigOptions());
  EXPECT_EQ(Player->ActualVolume(), 80);  // not the muted start's 0
  EXPECT_EQ(Player->GetPlayBackState(), pbsPlaying);
  IhxTexturePtr texture = Player->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 1920u);
  EXPECT_NE(PixelAt(texture, 3, 3) & 0xFFFFFF, 0u);
  ASSERT_TRUE(PumpUntil([&] { return Player->AudioBytes() > 0; }));
}

TEST_F(FeedDirectShowPlayer, RepeatedInputNamesAreNumberedAndTheStandardIsRead) {
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  EXPECT_TRUE(Player->CrossBarOptions());
  // Just the repeated name is numbered, from 1, while S-Video stays as it is. The number after the
  // semicolon is the input's index from 0.
  EXPECT_EQ(Player->CrossBarList(), (std::vector<std::u16string>{u"Composite-1;0", u"Composite-2;1", u"S-Video;2"}));
  EXPECT_EQ(Player->FeedProps().CaptureInputIndex(), 0);
  EXPECT_TRUE(Player->TVFormatOptions());
  // The order is the node's: there PAL_B is 0x1 and NTSC_M 0x1000. In the stored numbering NTSC_M
  // would be the lower one, 0x1 against 0x10.
  EXPECT_EQ(Player->FeedProps().CaptureTVFormat(), 0x10);  // PAL_B, the lowest bit of the node's
}

TEST_F(FeedDirectShowPlayer, AShortBufferIsSkipped) {
  FV4L2->PushFrame(kNode);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  // The first frame is seen through before the short one is sent, so the counts below start from a
  // known state.
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() == 1; }));
  // 100 bytes are far too few for a raw YUYV picture. The full frame pushed after it shows that
  // the player carries on.
  FV4L2->PushFrame(kNode, 100);
  FV4L2->PushFrame(kNode);
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() == 2; }));
  EXPECT_EQ(Player->SkippedBuffers(), 1);
}

// A webcam's MJPG frames fill only the start of their buffers, each to
// another length: every one is a picture, none a short buffer.
TEST_F(FeedDirectShowPlayer, CompressedBuffersAreTakenByTheirLength) {
  // The raw node of the fixture is replaced by one that gives MJPG alone, so the connection must
  // choose the compressed format.
  FV4L2->SetNode(kNode, test::FakeNode{"USB Cam", true, {{V4L2_PIX_FMT_MJPEG, {{640, 480}}, {{1, 30}}}}});
  for (int i = 0; i < 4; ++i) FV4L2->PushFrame(kNode);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  // Four frames in and four rendered: none may be taken for short although they leave part of the
  // buffer unused.
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() == 4; }));
  EXPECT_EQ(Player->SkippedBuffers(), 0);
  IhxTexturePtr texture = Player->Texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 640u);
  EXPECT_EQ(texture->GetHeight(), 480u);
  // Below the checkered band the picture is the JPEG's light grey.
  const uint32_t grey = PixelAt(texture, 5, 470);
  // Red, green and blue are compared one by one. JPEG loses some precision, so each may be up to
  // 12 away from 200.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(double((grey >> shift) & 0xFF), 200.0, 12.0) << std::hex << grey;
  // An empty buffer is still no picture.
  FV4L2->PushFrame(kNode, 0);
  // The full frame follows the empty one, so when it is rendered the empty one has been dealt with
  // and the skip count is final.
  FV4L2->PushFrame(kNode);
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() == 5; }));
  EXPECT_EQ(Player->SkippedBuffers(), 1);
}

TEST_F(FeedDirectShowPlayer, APlayerDestroyedWhileFramesArriveEndsItsThreadsFirst) {
  test::FakeNode node{"USB Cam", true, {{V4L2_PIX_FMT_YUYV, {{320, 240}}, {{1, 60}}}}};
  // The node goes on giving frames by itself, so the capture thread is busy when the player is
  // destroyed.
  node.Stream = true;
  FV4L2->SetNode(kNode, node);
  Make();
  ASSERT_TRUE(Player->ConnectFeed());
  ASSERT_TRUE(PumpUntil([&] { return Player->FramesRendered() >= 4 && Player->AudioBytes() > 0; }));
  Player.reset();
  // The node has stopped streaming, so the player's end reached the device as well as its threads.
  EXPECT_FALSE(FV4L2->Streaming(kNode));
}

TEST_F(FeedDirectShowPlayer, ABusyDeviceIsInUse) {
  SetNode(true);
  Make();
  EXPECT_FALSE(Player->ConnectFeed());
  // The device list still knows the camera, so it counts as found though it can't be opened.
  EXPECT_TRUE(Player->DeviceFound);
  EXPECT_TRUE(Player->DeviceInUse);
}

TEST_F(FeedDirectShowPlayer, ADeviceRemovedAndAddedAgainReturnsToItsState) {
  // Both states are tried, since a player that always restarted on its return would pass the first
  // case alone.
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    Make();
    ASSERT_TRUE(Player->ConnectFeed());
    if (!playing) Player->Pause();
    // Taken after the optional Pause. This player reports pbsStopped then, as the last check of
    // the pass shows.
    const ThxPlayBackState before = Player->GetPlayBackState();
    // The device leaves both the list and the backend, as an unplugged camera would. The refresh
    // is what tells the player.
    FDevices->RemoveDevice(kNode);
    FV4L2->RemoveNode(kNode);
    GlobalFeedList().RefreshFeedList();
    // The loss reaches the player through the main thread's queue, so it is waited for and not
    // checked at once.
    ASSERT_TRUE(PumpUntil([&] { return !Player->ValidFeed(); }));
    // The node has to be back before the list is refreshed, because the player connects again as
    // soon as it hears that the device is there.
    SetNode(false);
    FDevices->AddDevice({kNode, "/dev/v4l/by-id/usb-Cam-video-index0", ""});
    FV4L2->PushFrame(kNode);
    GlobalFeedList().RefreshFeedList();
    ASSERT_TRUE(PumpUntil([&] { return Player->ValidFeed(); }));
    EXPECT_EQ(Player->GetPlayBackState(), before);
    EXPECT_EQ(Player->GetPlayBackState(), playing ? pbsPlaying : pbsStopped);
    // The next pass starts with a player that has no history.
    Player.reset();
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// ---- The probe ---------------------------------------------------------------------

// The probe plays what the program finds: an NDI source of the test
// runtime, written out as a picture, and no capture node on a computer
// without one, said as the feed editor says it. Capturing from a node is
// FeedDirectShowPlayer's (over the fake V4L2 device).
TEST(FeedProbe, PlaysAnNDISourceAndWritesTheTextureAndFindsNoCaptureNodeHere) {
  test::TempDir dir;
  const std::string sources = dir.file("sources.txt"), png = dir.file("ndi.png");
  test::WriteFile(sources, "Studio\n");
  // The probe is a process of its own and gets the source and its stream through the environment
  // it inherits.
  setenv("ZV_FAKE_NDI_SOURCES", sources.c_str(), 1);
  setenv("ZV_FAKE_NDI_STREAM", "1920x1080,30000/1001,UYVY", 1);
  test::ProcessResult ndi = test::RunProbe(
      "zvprobe-media", {"feed", "qvMID:NDI@Studio", "--seconds", "0.3", "--tally", "3", "--ndi-library",
                        Fakes() + "ndi/libndi.so.5", "--out", png});
  // The variables are removed before the first ASSERT, which would leave the test at once and hand
  // them on to later ones.
  unsetenv("ZV_FAKE_NDI_STREAM");
  unsetenv("ZV_FAKE_NDI_SOURCES");
  ASSERT_EQ(ndi.exit_code, 0) << ndi.err;
  EXPECT_NE(ndi.out.find("player: ThxFeedNDIPlayer\nconnected: 1\ndevice_found: 1\nin_use: 0\n"), std::string::npos)
      << ndi.out;
  EXPECT_NE(ndi.out.find("props_changed: 1920,1080,333667,Progressive,{59565955-0000-0010-8000-00AA00389B71},-1"),
            std::string::npos)
      << ndi.out;
  // The number of frames depends on the timing of the 0.3 seconds, so the test asks just that it
  // is not zero.
  EXPECT_EQ(ndi.out.find("frames: 0\n"), std::string::npos) << ndi.out;
  EXPECT_EQ(ndi.out.find("status:"), std::string::npos) << ndi.out;
  ThxBitmap bitmap;
  // The picture is read back from the file, which shows that it was written as a valid image of
  // the source's width.
  ASSERT_TRUE(bitmap.LoadFromFile(png));
  EXPECT_EQ(bitmap.Width(), 1920);

  // This computer has no capture node (none can be made without a kernel
  // module): the program's player finds none and plays nothing.
  if (test::CaptureNodesHere()) GTEST_SKIP() << "a capture node is present";
  test::ProcessResult cam =
      test::RunProbe("zvprobe-media", {"feed", "/dev/v4l/by-id/usb-Cam-video-index0", "--seconds", "0.2"});
  // A missing device is a normal result for the probe: it exits with 0 and reports the state in
  // its output.
  ASSERT_EQ(cam.exit_code, 0) << cam.err;
  EXPECT_NE(cam.out.find("player: ThxFeedDirectShowPlayer\nconnected: 0\ndevice_found: 0\nin_use: 0\n"),
            std::string::npos)
      << cam.out;
  EXPECT_EQ(test::ProbeValue(cam.out, "status"), "Device not connected!");
  EXPECT_EQ(test::ProbeValue(cam.out, "frames"), "0");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(FeedCaptureSound, ASourceBelongsToTheUSBDeviceItLiesUnder) {
  const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
  // A plain comparison of beginnings is not enough: usb1/1-23 starts with usb1/1-2 but is another
  // device. The match must end at a slash or at the end of the path. The device's own path belongs
  // to it.
  const struct {
    const char* Path;
    bool Belongs;
  } cases[] = {{"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/sound/card1", true},
               {"/devices/pci0000:00/0000:00:14.0/usb1/1-2", true},
               {"/devices/pci0000:00/0000:00:14.0/usb1/1-23/1-23:1.2/sound/card2", false},
               {"/devices/pci0000:00/0000:00:1f.3/sound/card0", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SourceBelongsTo(c.Path, usb), c.Belongs) << c.Path;
  // An empty device path must match nothing, although every text begins with an empty one.
  EXPECT_FALSE(SourceBelongsTo("/devices/x", ""));
  std::string why;
  // A node that does not exist gives null and a reason, the same contract that the fixture's
  // finder follows.
  EXPECT_EQ(FindPulseCaptureSound("/dev/video-none-here", why), nullptr);
  EXPECT_EQ(why, "the device is no USB device with sound");
}

}  // namespace
}  // namespace zv
