// The graph player: real graphs over ffmpeg-made files and MIDI files the
// test writes, and scripted graphs for the building and control rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.DirectShow.FFmpegFilters.h"
#include "HX.DirectShow.Graph.h"
#include "HX.DirectShow.MidiSource.h"
#include "HX.DirectShow.VMR9.h"
#include "HX.GraphPlayer.h"
#include "HX.LogList.h"
#include "HX.MediaFixtures.h"
#include "HX.ScriptedGraph.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.VideoPlayer.h"
#include "HX.VideoPlayerWrapper.h"
#include "HX.WavAudioOutput.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Delivers main-thread messages until Done says so or Bound passes (a
// bound against a hang, not a speed check).
bool PumpUntil(const std::function<bool()>& Done, std::chrono::seconds Bound = std::chrono::seconds(60)) {
  // A steady clock is used so that a change of the system time can neither cut the wait short nor
  // stretch it.
  const auto end = std::chrono::steady_clock::now() + Bound;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Callbacks queued for the main thread run inside this call, on the test's own thread. That is
    // why a test's counters need no lock, and why they would never change without this loop.
    ThxThread::CheckSynchronize(10);
  }
  return true;
}


// A Text shorter than Prefix is compared as it is and comes out unequal, so no length check is
// needed.
bool StartsWith(const std::u16string& Text, const std::u16string& Prefix) {
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// A format-0 MIDI file: one note on at 0, off at NoteOffTicks, the end of
// the track at EndTicks (480 ticks a quarter, 120 bpm: 960 ticks a second).
void WriteMidi(const std::string& FileName, int NoteOffTicks, int EndTicks) {
  // Writes a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
  // set on all but the last. The groups are gathered lowest first and then pushed in reverse. For
  // 480 they are 0x60 and 0x83, written as 83 60. The four bytes hold 28 bits, so v must stay
  // below 268435456.
  auto var = [](std::vector<uint8_t>& d, uint32_t v) {
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while (v >>= 7) bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) d.push_back(bytes[--n]);
  };
  std::vector<uint8_t> track;
  // Every event in a track is preceded by its distance in ticks from the one before; 0 means at
  // the same moment.
  var(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us a quarter
  var(track, 0);
  track.insert(track.end(), {0xC0, 0x00});  // piano
  var(track, 0);
  track.insert(track.end(), {0x90, 60, 110});
  var(track, uint32_t(NoteOffTicks));
  track.insert(track.end(), {0x80, 60, 0});
  // The distance counts from the note-off, not from the start: 960 - 480 = 480. EndTicks must not
  // be less than NoteOffTicks, as a negative difference would wrap to a huge unsigned value.
  var(track, uint32_t(EndTicks - NoteOffTicks));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  // The header chunk has 6 bytes of data: format 0, one track and 0x01E0 = 480 ticks a quarter.
  // The track's tag follows, and its length comes next.
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = uint32_t(track.size());
  // The length goes out highest byte first whatever the machine's own order. It is known only now,
  // which is why the track was built apart from the file.
  file.insert(file.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  file.insert(file.end(), track.begin(), track.end());
  std::ofstream(FileName, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// Root mean square level of all channels between two times in seconds. From must not be negative.
// A range that reaches past the end is cut short, and one that is wholly past it gives 0, the same
// as silence.
double Rms(const test::TWavData& Wav, double From, double To) {
  // Samples are interleaved, so the time is turned into whole frames first and then multiplied by
  // the channels. At 48000 Hz in stereo, 0.5 s is 24000 frames, or index 48000.
  const size_t a = size_t(From * Wav.Frequency) * Wav.Channels;
  const size_t b = std::min(Wav.Samples.size(), size_t(To * Wav.Frequency) * Wav.Channels);
  if (b <= a) return 0;
  double sum = 0;
  // The first factor is made a double so that the product and the sum are not computed in the
  // narrower sample type.
  for (size_t i = a; i < b; ++i) sum += double(Wav.Samples[i]) * Wav.Samples[i];
  return std::sqrt(sum / double(b - a));
}

class GraphPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeHXLogList();
    // The wrapper gets its second player from this factory, so without it the wrapper test would
    // not be sure to run the graph player.
    RegisterSecondPlayerFactory([] { return std::make_unique<ThxGraphVideoPlayer>(); });
  }
  void TearDown() override {
    // The audio factory is global. A test's own may name a WAV file in a temporary folder that is
    // gone by now, so later players must not be left with it.
    SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
    RegisterSecondPlayerFactory([] { return std::make_unique<ThxGraphVideoPlayer>(); });
    FinalizeHXLogList();
  }
};

// ---- Real graphs --------------------------------------------------------------------

TEST_F(GraphPlayer, AMidiFilePlaysToItsEndThroughTheWrapper) {
  test::TempDir dir;
  const std::string song = dir.path() + "/song.mid";
  const std::string wav = dir.path() + "/song.wav";
  WriteMidi(song, 480, 960);  // note 0..0.5 s, end at 1 s
  // The path is captured by value because the factory is kept beyond this function. It is set
  // before the wrapper opens anything, so the player's sound goes to the file.
  SetAudioOutputFactory([wav] { return std::make_unique<test::ThxWavAudioOutput>(wav, nullptr); });
  ThxVideoPlayerWrapper wrapper;
  wrapper.SetContext(test::SoftDevice());
  int completes = 0;
  // Starts at a value no position has, so a callback that never ran cannot be taken for one at 0.
  int64_t completedAt = -1;
  wrapper.OnGraphComplete = [&](void*, bool&, int64_t Position) {
    ++completes;
    completedAt = Position;
  };
  ASSERT_TRUE(wrapper.OpenFile(Utf8ToUtf16(song)));
  ASSERT_TRUE(wrapper.SecondPlayer());
  // The track's 960 ticks last 1 s, which is 10000000 units of 100 ns.
  EXPECT_EQ(wrapper.Duration(), 10000000);
  const std::vector<std::u16string> log = test::NewestLogLines();
  // An ASSERT, since the lines below index the log up to 3.
  ASSERT_GE(log.size(), 4u);
  EXPECT_TRUE(StartsWith(log[0], u"FILE - ")) << Utf16ToUtf8(log[0]);
  EXPECT_EQ(log[1], u"Default DirectSound Device");
  EXPECT_EQ(log[2], u"Source - song.mid (Merit)");
  EXPECT_EQ(log[3], u"Video Mixing Renderer 9");
  wrapper.Play();
  ASSERT_TRUE(PumpUntil([&] { return completes > 0; }));
  // Later events change nothing; the output goes on taking silence.
  for (int i = 0; i < 60; ++i) ThxThread::CheckSynchronize(10);
  // Checked again after the extra pumping, which would have delivered a second completion.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(completedAt, 10000000);
  EXPECT_EQ(wrapper.Position(), wrapper.Duration());
  wrapper.Stop();
  test::TWavData data;
  ASSERT_TRUE(test::ReadWav(wav, data));
  // The note starts where the sound does (the output may have taken
  // silence before the graph ran); it sounds for its half second and is
  // silent once it has faded after its note-off.
  double onset = -1;
  for (double t = 0; t + 0.02 < double(data.Samples.size()) / data.Channels / data.Frequency; t += 0.01)
    if (Rms(data, t, t + 0.02) > 200.0) {
      // Windows of 20 ms move on by 10 ms, and the first loud one gives the onset. The note may
      // start inside that window, so the onset can be up to 20 ms early.
      onset = t;
      break;
    }
  ASSERT_GE(onset, 0.0);
  // The window stays 50 ms inside both ends of the half-second note, which is more than the onset
  // can be off.
  EXPECT_GT(Rms(data, onset + 0.05, onset + 0.45), 200.0);
  const double seconds = double(data.Samples.size()) / data.Channels / data.Frequency;
  // Without this a recording that is too short would pass the next check, because Rms gives 0 for
  // a range past the end.
  ASSERT_GT(seconds, onset + 1.5);
  EXPECT_LT(Rms(data, onset + 1.2, onset + 1.5), 20.0);
}

TEST_F(GraphPlayer, AMidiFileWithoutASoundFontFailsToRenderAndSaysWhy) {
  test::TempDir dir;
  const std::string song = dir.path() + "/song.mid";
  WriteMidi(song, 480, 960);
  // The font is a global setting, not one of the player's, so it is named before the open and set
  // again afterwards.
  SetMidiSoundFont(dir.path() + "/none.sf2");
  ThxVideoPlayer player;
  player.SetContext(test::SoftDevice());
  // EXPECT and not ASSERT, so that a failure still reaches the next line, which sets the font
  // again.
  EXPECT_FALSE(player.OpenFile(Utf8ToUtf16(song))) << Utf16ToUtf8(GlobalLogList()->GetText());
  SetMidiSoundFont("");
  EXPECT_NE(GlobalLogList()->GetText().find(u"No General MIDI soundfont"), std::u16string::npos);
}

TEST_F(GraphPlayer, AFilePlaysOnTheSoftwareContextToItsEnd) {
  const test::TMediaFixtures& f = test::MediaFixtures();
  ThxVideoPlayer player;
  player.SetContext(test::SoftDevice());
  int completes = 0;
  player.OnGraphComplete = [&](void*, int64_t, bool&) { ++completes; };
  ASSERT_TRUE(player.OpenFile(Utf8ToUtf16(f.Mp4))) << std::hex << player.LastResult();
  EXPECT_EQ(player.State(), ThxVideoPlayerState::Paused);
  // The clip lasts about 2 s; a tenth of a second either way is allowed.
  EXPECT_NEAR(double(player.Duration()), 2.0e7, 1.0e6);
  // Paused on its first frame, in a texture of the context.
  ASSERT_TRUE(player.Texture());
  EXPECT_EQ(player.VideoWidth(), 320);
  EXPECT_EQ(player.VideoHeight(), 240);
  const std::vector<std::u16string> log = test::NewestLogLines();
  ASSERT_FALSE(log.empty());
  // The decoder's place in the log is not fixed, so it is searched for, while the renderer must
  // come last.
  EXPECT_NE(std::find(log.begin(), log.end(), u"FFmpeg Video Decoder"), log.end());
  EXPECT_EQ(log.back(), u"Video Mixing Renderer 9");
  EXPECT_EQ(player.Play(), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return completes > 0; }));
  // At the end the position reads as the full duration, and the player rests paused instead of
  // stopped.
  EXPECT_EQ(player.Position(), player.Duration());
  EXPECT_EQ(player.State(), ThxVideoPlayerState::Paused);
}

TEST_F(GraphPlayer, ASeekWhilePausedShowsTheFrameThereAndReadsThePosition) {
  const test::TMediaFixtures& f = test::MediaFixtures();
  ThxVideoPlayer player;
  player.SetContext(test::SoftDevice());
  ASSERT_TRUE(player.OpenFile(Utf8ToUtf16(f.Counter)));
  EXPECT_EQ(player.TrySetPosition(50000000), S_OK);
  // The target is 5 s and must read back exactly, although the graph is not running.
  EXPECT_EQ(player.Position(), 50000000);
  EXPECT_TRUE(player.Texture());
}

TEST_F(GraphPlayer, TheByteSourceAndSplitterPlayWhatTheyRead) {
  const test::TMediaFixtures& f = test::MediaFixtures();
  auto graph = std::make_shared<ThxFilterGraph>();
  // The renderer goes in before Render, which tries the filters already in the graph before it
  // adds others.
  graph->AddFilter(std::make_shared<ThxVideoMixingRenderer9>(), u"Video Mixing Renderer 9");
  IhxBaseFilterPtr source;
  ASSERT_EQ(graph->CreateFilter(CLSID_AsyncReader, source), S_OK);
  // The source must have its file before Render, which needs to learn from it what kind of data
  // the pin gives.
  ASSERT_EQ(QueryGraph<IhxFileSourceFilter>(source)->Load(Utf8ToUtf16(f.CounterTs), nullptr), S_OK);
  ASSERT_TRUE(Succeeded(graph->AddFilter(source, u"src")));
  ASSERT_EQ(graph->Render(source->Pins().front()), S_OK);
  IhxBaseFilterPtr splitter;
  // The test never added a splitter, so finding one shows that Render put it there.
  EXPECT_EQ(graph->FindFilterByName(u"FFmpeg Splitter", splitter), S_OK);
  int64_t duration = 0;
  EXPECT_EQ(graph->GetDuration(duration), S_OK);
  EXPECT_NEAR(double(duration), 1.0e8, 2.0e6);
}

// A graph's filters may outlive it, each freed when its last holder lets
// go: none may still reach a peer (a source flushing on its way out found a
// freed renderer through its connection, about one player in fifty).
TEST_F(GraphPlayer, AGraphThatGoesLeavesItsFiltersUnconnected) {
  const test::TMediaFixtures& f = test::MediaFixtures();
  // Declared outside the block so that these references outlive the graph.
  std::vector<IhxBaseFilterPtr> filters;
  {
    auto graph = std::make_shared<ThxFilterGraph>();
    graph->AddFilter(std::make_shared<ThxVideoMixingRenderer9>(), u"Video Mixing Renderer 9");
    IhxBaseFilterPtr source;
    ASSERT_EQ(graph->CreateFilter(CLSID_AsyncReader, source), S_OK);
    ASSERT_EQ(QueryGraph<IhxFileSourceFilter>(source)->Load(Utf8ToUtf16(f.CounterTs), nullptr), S_OK);
    ASSERT_TRUE(Succeeded(graph->AddFilter(source, u"src")));
    ASSERT_EQ(graph->Render(source->Pins().front()), S_OK);
    // From the end of this block the list alone keeps the filters for the test, since the graph
    // and the local source handle go there.
    filters = graph->EnumFilters();
  }
  // The test added only the renderer and the source; a third filter shows that the graph really
  // was built.
  ASSERT_GE(filters.size(), 3u);
  for (const IhxBaseFilterPtr& filter : filters)
    for (const IhxPinPtr& pin : filter->Pins()) {
      IhxPinPtr peer;
      EXPECT_NE(pin->ConnectedTo(peer), S_OK);
    }
  // Freed renderer first, then the rest: nothing reaches it.
  filters.erase(filters.begin());
  filters.clear();
}

// The splitter's demux thread reads through the splitter's own I/O
// context: a splitter freed while it streams ends the thread before that
// context goes (its destructor used to free it first).
TEST_F(GraphPlayer, ASplitterFreedWhileItStreamsEndsItsThreadFirst) {
  const test::TMediaFixtures& f = test::MediaFixtures();
  // Whether the thread is reading at the moment of release depends on timing, so several rounds
  // are run.
  for (int round = 0; round < 5; ++round) {
    auto source = std::make_shared<ThxAsyncFileSource>();
    ASSERT_EQ(source->Load(Utf8ToUtf16(f.CounterTs), nullptr), S_OK);
    auto splitter = std::make_shared<ThxFFmpegSplitter>();
    // The input pin is found by its direction, so the test does not depend on the order of the
    // pins.
    IhxPinPtr in;
    for (const IhxPinPtr& pin : splitter->Pins())
      if (pin->Direction() == PINDIR_INPUT) in = pin;
    ASSERT_NE(in, nullptr);
    // The pins are joined directly, without a graph, so the test itself holds the filters and
    // decides when each is let go.
    ASSERT_EQ(source->Pins().front()->Connect(in, nullptr), S_OK);
    splitter->PinConnected(*in);  // what the graph's connect tells it
    ASSERT_GT(splitter->Pins().size(), 1u);  // it found the streams: Pause starts the demux thread
    ASSERT_EQ(splitter->Pause(), S_OK);
    splitter.reset();  // no Stop first
    // The source is let go second, because the demux thread may still read from it while the
    // splitter is shutting down.
    source.reset();
  }
}

TEST(FilterGraph, ARepeatedNameGetsASuffix) {
  auto graph = std::make_shared<ThxFilterGraph>();
  EXPECT_EQ(graph->AddFilter(test::MakeScriptFilter(u"a", MEDIATYPE_Video), u"Same"), S_OK);
  // The code for a repeated name is a success: the filter is in the graph, under a changed name.
  EXPECT_EQ(graph->AddFilter(test::MakeScriptFilter(u"b", MEDIATYPE_Video), u"Same"), VFW_S_DUPLICATE_NAME);
  IhxBaseFilterPtr second;
  EXPECT_EQ(graph->FindFilterByName(u"Same 0001", second), S_OK);
}

TEST(FilterGraph, APinNothingTakesDoesNotRender) {
  // An empty registry offers no filter to try, so Render has nothing to connect the pin to.
  auto graph = std::make_shared<ThxFilterGraph>(std::make_shared<ThxFilterRegistry>());
  IhxBaseFilterPtr filter = test::MakeScriptFilter(u"a", MEDIATYPE_Video);
  graph->AddFilter(filter, u"a");
  EXPECT_EQ(graph->Render(filter->Pins().front()), VFW_E_CANNOT_RENDER);
  // A failed Render must not leave anything behind, nor take out the filter that was there.
  EXPECT_EQ(graph->EnumFilters().size(), 1u);
}

// ---- Scripted graphs ------------------------------------------------------------------

class ScriptedPlayer : public GraphPlayer {
 protected:
  void SetUp() override {
    // The base sets up the log first; opening a file writes to it and the tests read it back.
    GraphPlayer::SetUp();
    Player.SetContext(test::SoftDevice());
    Player.SetGraphFactory(test::ScriptedGraphFactory(Graphs));
  }
  // Shared with the graph factory: a test writes its Script to steer the graphs, and Made lists
  // those graphs in order, so back() is the newest.
  std::shared_ptr<test::TScriptedGraphs> Graphs = std::make_shared<test::TScriptedGraphs>();
  ThxVideoPlayer Player;
};

TEST_F(ScriptedPlayer, AFileOnlyTheFallbackReadsIsLoggedAsFallBack) {
  Graphs->Script->MeritReads = false;
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  const std::vector<std::u16string> log = test::NewestLogLines();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(StartsWith(log[0], u"FILE - "));
  EXPECT_EQ(log[1], u"Source - clip.xyz (FallBack)");
  EXPECT_EQ(log[2], u"Video Mixing Renderer 9");
  // The graph the fallback joined is the last one made: nothing was
  // rebuilt after it.
  EXPECT_EQ(Graphs->Made.back(), Player.Graph());
}

TEST_F(ScriptedPlayer, AnOldVideoRendererFailsTheSourceAndTheNextOneRuns) {
  Graphs->Script->MeritFallsBackToVideoRenderer = true;
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  const std::vector<std::u16string> log = test::NewestLogLines();
  // Exactly three lines: the source that failed leaves no entry of its own.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], u"Source - clip.xyz (FallBack)");
}

TEST_F(ScriptedPlayer, PartialRenderCodesOpen) {
  // These codes are not S_OK but they are successes, so a player that compared with S_OK alone
  // would reject playable files. The same player opens each time, and only the newest entry of the
  // log is read.
  for (HRESULT code : {VFW_S_PARTIAL_RENDER, VFW_S_AUDIO_NOT_RENDERED, VFW_S_VIDEO_NOT_RENDERED, VFW_S_DUPLICATE_NAME}) {
    Graphs->Script->MeritRender = code;
    EXPECT_TRUE(Player.OpenFile(u"/clips/clip.xyz")) << std::hex << code;
    EXPECT_EQ(test::NewestLogLines().at(1), u"Source - clip.xyz (Merit)");
  }
}

TEST_F(ScriptedPlayer, TwoFailedAttemptsCannotConnect) {
  Graphs->Script->MeritRender = VFW_E_CANNOT_RENDER;
  Graphs->Script->FallbackRender = VFW_E_CANNOT_RENDER;
  EXPECT_FALSE(Player.OpenFile(u"/clips/clip.xyz"));
  // This is VFW_E_CANNOT_CONNECT, not the VFW_E_CANNOT_RENDER that the graphs answered. The cast
  // is needed because an HRESULT is signed and failures are negative.
  EXPECT_EQ(uint32_t(Player.LastResult()), 0x80040217u);
  const std::vector<std::u16string> log = test::NewestLogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_TRUE(StartsWith(log[0], u"FILE (no mixer) - "));
  EXPECT_EQ(log[1], u"ERROR: Unable to connect to VMR");
  EXPECT_EQ(Player.State(), ThxVideoPlayerState::Stopped);
}

TEST_F(ScriptedPlayer, ARunThatAnswersSFalseAFewTimesStillOpensPaused) {
  // S_FALSE is a success code that means the change of state is not finished, so it must not be
  // taken as a failure to open.
  Graphs->Script->RunFalseCount = 5;
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  EXPECT_EQ(Player.State(), ThxVideoPlayerState::Paused);
}

TEST_F(ScriptedPlayer, PositionsClampAtTheClipEndAndFailWhileComplete) {
  // The clip runs from 1 s to 5 s and is set before the open, so the file opens as a clip.
  Player.StartPos = 10000000;
  Player.EndPos = 50000000;
  Player.SetPlayClip(true);
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  auto graph = Graphs->Made.back();
  EXPECT_EQ(Player.TrySetPosition(90000000), S_OK);
  // The seek asked for 9 s and the graph was sent the clip's end at 5 s.
  EXPECT_EQ(graph->Seeks.back(), 50000000);
  // The end reached: the clip completes, and a seek beyond the end fails.
  int completes = 0;
  Player.OnGraphComplete = [&](void*, int64_t Duration, bool&) {
    ++completes;
    // The duration reported is the clip's, 50000000 - 10000000, not that of the file.
    EXPECT_EQ(Duration, 40000000);
  };
  // The event is only queued here; the player sees it when the loop below delivers messages.
  graph->Post(EC_COMPLETE);
  ASSERT_TRUE(PumpUntil([&] { return completes > 0; }));
  // The same seek was clamped and succeeded before the clip completed; now it is refused.
  EXPECT_EQ(Player.TrySetPosition(90000000), E_FAIL);
  EXPECT_EQ(Player.Position(), Player.Duration());
}

TEST_F(ScriptedPlayer, DurationPlusOneWrapsToZeroWhenRepeating) {
  Player.Repeating = true;
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  auto graph = Graphs->Made.back();
  // Only a position past the duration wraps. The duration itself, tried next, is sent to the graph
  // unchanged.
  EXPECT_EQ(Player.TrySetPosition(Player.Duration() + 1), S_OK);
  EXPECT_EQ(graph->Seeks.back(), 0);
  EXPECT_EQ(Player.TrySetPosition(Player.Duration()), S_OK);
  EXPECT_EQ(graph->Seeks.back(), Player.Duration());
}

TEST(VideoPlayerVolume, LevelsOfTheTable) {
  struct TCase {
    int Volume;
    double Fade;
    int32_t Level;
  };
  // Without a fade the levels fit 40 * Volume - 4000, so 50 gives -2000 and 1 gives -3960, but
  // volume 0 goes straight to the silent -10000. A fade moves the level towards -3000: half of the
  // way from -2000 is -2500. Volume 1 already lies below -3000, and at full fade it is silent.
  const TCase cases[] = {{0, 0.0, -10000}, {50, 0.0, -2000}, {1, 0.0, -3960}, {100, 0.0, 0},
                         {0, 1.0, -10000}, {100, 1.0, -3000}, {50, 0.5, -2500}, {1, 1.0, -10000}};
  for (const TCase& c : cases) EXPECT_EQ(ThxVideoPlayer::VolumeLevel(c.Volume, c.Fade), c.Level) << c.Volume;
}

TEST_F(ScriptedPlayer, FadeIsClampedAndMuteSilences) {
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  auto graph = Graphs->Made.back();
  Player.SetVolumeFade(2.0);
  EXPECT_EQ(Player.VolumeFade(), 1.0);
  Player.SetVolumeFade(-0.5);
  EXPECT_EQ(Player.VolumeFade(), 0.0);
  // Comparisons with NaN are false, so a plain range check would let it through. It has to come
  // out as 1.0, and the fade was at 0 just before, so the change can be seen.
  Player.SetVolumeFade(std::nan(""));
  EXPECT_EQ(Player.VolumeFade(), 1.0);
  Player.SetVolume(50);
  // The NaN left the fade at 1.0, so volume 50 is sent as -3000 and not as its unfaded -2000.
  EXPECT_EQ(graph->Volumes.back(), -3000);
  Player.SetLockMute(true);
  EXPECT_EQ(graph->Volumes.back(), -10000);
  const size_t sent = graph->Volumes.size();
  Player.SetVolume(100);
  // While muted, a new volume is remembered but not sent, as sending it would end the silence.
  EXPECT_EQ(graph->Volumes.size(), sent);
  Player.SetLockMute(false);
  // Unmuting sends the level for the volume of 100 set meanwhile; at full fade that is -3000 as
  // well.
  EXPECT_EQ(graph->Volumes.back(), -3000);
}

TEST_F(ScriptedPlayer, AfterTheDeviceChangedTheGraphIsRebuiltAndStateReadsIt) {
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  const size_t before = Graphs->Made.size();
  Player.DeviceLost();
  EXPECT_EQ(Graphs->Made.back()->State, 0);
  Player.DeviceChanged();
  // The count must grow: the player makes a new graph and does not start the old one again.
  EXPECT_GT(Graphs->Made.size(), before);
  EXPECT_EQ(Player.State(), ThxVideoPlayerState::Playing);
}

TEST_F(ScriptedPlayer, ASecondSeekStartOrAnUnmatchedProgressEndDoesNothing) {
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  // The first call takes hold and returns true; the second finds a seek in progress and returns
  // false. One SeekEnd is then enough to finish it.
  EXPECT_TRUE(Player.SeekStart(false, true));
  EXPECT_FALSE(Player.SeekStart(false, true));
  Player.SeekEnd();
  EXPECT_FALSE(Player.InSeek());
  // There was no matching start, so this must not set the paused player running.
  Player.ProgressEnd();
  EXPECT_EQ(Player.State(), ThxVideoPlayerState::Paused);
}

TEST_F(ScriptedPlayer, FastForwardStepsOnTheMainThreadAndStopsBeforeTheEnd) {
  // The graphs take their length from the script, so 1.2 s is set before the open.
  Graphs->Script->Duration = 12000000;
  ASSERT_TRUE(Player.OpenFile(u"/clips/clip.xyz"));
  auto graph = Graphs->Made.back();
  // Drops any seeks made by the open, so that only the steps are compared.
  graph->Seeks.clear();
  // With these arguments the result is false although a seek has begun, so InSeek is what tells.
  EXPECT_FALSE(Player.SeekStart(false, false));
  EXPECT_TRUE(Player.InSeek());
  // The steps arrive as main-thread messages, so none would come without pumping. More may follow
  // than the three compared below.
  ASSERT_TRUE(PumpUntil([&] { return graph->Seeks.size() >= 4; }));
  Player.SeekEnd();
  EXPECT_FALSE(Player.InSeek());
  // 0.05 s a step at the first speed, never past the stop less one.
  const std::vector<int64_t> expected = {500000, 1000000, 1500000};
  EXPECT_EQ(std::vector<int64_t>(graph->Seeks.begin(), graph->Seeks.begin() + 3), expected);
  graph->Position = 11900000;
  graph->Seeks.clear();
  Player.SeekStart(false, false);
  ASSERT_TRUE(PumpUntil([&] { return !graph->Seeks.empty(); }));
  Player.SeekEnd();
  // A full step from 11900000 would reach 12400000, past the duration of 12000000, so it is held
  // at one unit before the end.
  EXPECT_EQ(graph->Seeks.front(), 11999999);
}

}  // namespace
}  // namespace zv
