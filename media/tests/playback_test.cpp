// The FFmpeg player with files that have sound: backward seeks while
// playing, trimmed clips that end and repeat, picture and sound meeting
// (flash against beep, through the silent output's recording and through a
// private PulseAudio server's monitor, both measured by the media probe),
// files cut short, and the end that waits for the sound still queued.
// Times are taken against the media's own time stamps; the limits here are
// generous for a loaded machine, the probe reports the strict figures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.FFmpeg.Player.h"
#include "HX.MediaFixtures.h"
#include "HX.PrivatePulse.h"
#include "HX.WavAudioOutput.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MediaFixtures;
using Clock = std::chrono::steady_clock;

constexpr int64_t kFrame = 33333;

int64_t Ms(Clock::duration D) { return std::chrono::duration_cast<std::chrono::milliseconds>(D).count(); }

// Holds until Done, or the bound (for a broken player only) has passed.
bool Within(uint32_t BoundMs, const std::function<bool()>& Done) {
  const auto end = Clock::now() + std::chrono::milliseconds(BoundMs);
  while (!Done()) {
    if (Clock::now() > end) return false;
    ThxThread::CheckSynchronize(1);
  }
  return true;
}

// ---- Backward seeks --------------------------------------------------------------

// A seek back while playing shows its target at once and plays on from it:
// the renderer used to keep the picture it was waiting to show (and its
// lock) for about the length of the jump, and the seek's request could be
// lost while it waited.
TEST(FFmpegPlayback, ABackwardSeekWhilePlayingShowsItsTargetAtOnce) {
  struct TCase {
    const char* Name;
    std::string File;
    int64_t From, To;
  };
  const TCase cases[] = {{"silent, 5 s back", MediaFixtures().Counter, 6000000, 1000000},
                         {"with sound, 5 s back", MediaFixtures().CounterSound, 6000000, 1000000},
                         {"with sound, 1 s back", MediaFixtures().CounterSound, 2500000, 1500000}};
  constexpr int kRuns = 20;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ThxFFmpegPlayer player;
    player.SetContext(test::SoftDevice());
    ASSERT_TRUE(player.OpenFile(c.File));
    ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
    player.Play();
    ThxFFmpegPlayerVideoRenderer& video = *player.VideoRenderer();
    int64_t slowest = 0;
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(run);
      player.SetPosition(c.From);
      ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(10000));
      // Playing some way past it, so that the renderer waits for a picture's
      // time when the seek comes.
      ASSERT_TRUE(Within(10000, [&] { return video.LastFrameTime() >= c.From + 3 * kFrame; }));
      const auto asked = Clock::now();
      player.SetPosition(c.To);
      ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(10000));
      const int64_t shownAfter = Ms(Clock::now() - asked);
      slowest = std::max(slowest, shownAfter);
      EXPECT_LE(shownAfter, 1000);
      EXPECT_NEAR(double(video.SeekTargetFrameTime()), double(c.To), double(kFrame));
      // And it plays on from there.
      EXPECT_TRUE(Within(2000, [&] { return video.LastFrameTime() >= c.To + 3 * kFrame; }))
          << "last picture at " << video.LastFrameTime();
    }
    RecordProperty(std::string(c.Name) + " slowest_ms", std::to_string(slowest));
    player.CloseFile();
  }
}

// ---- Pause and frame steps -------------------------------------------------------

// Paused, the picture stays (the one that was waiting for its time waits on);
// each step shows the next picture, one only, and playing goes on from it.
TEST(FFmpegPlayback, APausedPlayerStepsOnePictureAtATime) {
  ThxFFmpegPlayer player;
  player.SetContext(test::SoftDevice());
  ASSERT_TRUE(player.OpenFile(MediaFixtures().CounterSound));
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  player.Play();
  ThxFFmpegPlayerVideoRenderer& video = *player.VideoRenderer();
  ASSERT_TRUE(Within(10000, [&] { return video.LastFrameTime() >= 1000000; }));
  player.Pause();
  // What was on its way when the pause came.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const int64_t paused = video.LastFrameTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(video.LastFrameTime(), paused);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    player.StepToNextFrame();
    EXPECT_TRUE(Within(5000, [&] { return video.LastFrameTime() >= paused + step * kFrame - 1000; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_NEAR(double(video.LastFrameTime()), double(paused + step * kFrame), 1000.0);
  }
  player.Play();
  EXPECT_TRUE(Within(5000, [&] { return video.LastFrameTime() >= paused + 15 * kFrame; }));
  player.CloseFile();
}

// ---- Trimmed clips ---------------------------------------------------------------

struct TClipRun {
  ThxFFmpegPlayer Player;
  IhxEventObjPtr Completed = ThxEventObj::Create(false);
  std::atomic<int> Completions{0};
  int StopAfter = 1;
  // The last picture's and sound's times as each end was told, the latest
  // kept: a repeating clip's next pass may already have shown its first
  // pictures when the test looks.
  std::atomic<int64_t> VideoAtEnd{0}, AudioAtEnd{0};
  TClipRun(const std::string& File, bool Repeat) {
    Player.SetContext(test::SoftDevice());
    Player.SetOnGraphComplete([this](void*, int64_t, bool&) {
      if (ThxFFmpegPlayerVideoRenderer* video = Player.VideoRenderer())
        VideoAtEnd = std::max<int64_t>(VideoAtEnd, video->LastFrameTime());
      if (auto* audio = Player.AudioRenderer()) AudioAtEnd = std::max<int64_t>(AudioAtEnd, audio->LastFrameTime());
      if (++Completions >= StopAfter) Completed->SetEvent();
    });
    EXPECT_TRUE(Player.OpenFile(File));
    Player.SetRepeating(Repeat);
    Player.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
    // The key frame before the start is a second earlier: a loop decodes
    // half a second before the clip.
    Player.SetStartPos(2500000);
    Player.SetEndPos(3000000);
    Player.GotoStart();
  }
};

// A clip trimmed in the media properties ends and repeats with sound as
// without: the sound's renderer kept no time of its last frame, so the end
// of the clip was never seen, and the position ran on to the file's end. A
// loop counts as dropped only pictures that were due, not those before the
// clip's start it decodes from the key frame.
TEST(FFmpegPlayback, TrimmedClipsEndAndRepeatWithAndWithoutSound) {
  for (const bool sound : {false, true}) {
    for (const bool repeat : {false, true}) {
      SCOPED_TRACE(std::string(sound ? "with sound" : "silent") + (repeat ? ", repeating" : ""));
      TClipRun clip(sound ? MediaFixtures().CounterSound : MediaFixtures().Counter, repeat);
      clip.StopAfter = repeat ? 3 : 1;
      clip.Player.Play();
      // A bound for a broken player only: three loops take 1.5 s.
      ASSERT_TRUE(clip.Completed->WaitForSet(30000));
      ThxFFmpegPlayerVideoRenderer& video = *clip.Player.VideoRenderer();
      EXPECT_GE(std::max<int64_t>(clip.VideoAtEnd, video.LastFrameTime()), 3000000 - 2 * kFrame);
      if (sound)
        EXPECT_GE(std::max<int64_t>(clip.AudioAtEnd, clip.Player.AudioRenderer()->LastFrameTime()), 3000000 - 50000);
      if (repeat) {
        EXPECT_GE(clip.Player.LoopCount(), 2);
        EXPECT_FALSE(clip.Player.GraphComplete());
#if !defined(__SANITIZE_THREAD__)
        // Under ThreadSanitizer the decoding is slow enough to drop pictures
        // that were due; the count says nothing there.
        EXPECT_LT(video.DroppedCount(), 10);
#endif
      } else {
        ASSERT_TRUE(clip.Player.GraphCompleteEvent()->WaitForSet(30000));
        EXPECT_EQ(clip.Player.Position(), 500000);
      }
      clip.Player.CloseFile();
    }
  }
}

// ---- Picture and sound -------------------------------------------------------------

// The probe's figures for a flash-and-beep file: the pairs found and the
// worst distance between flash and beep, in milliseconds.
struct TSync {
  int Pairs = 0;
  double WorstMs = 1e9;
};

TSync MeasureSync(const std::vector<std::string>& Extra) {
  std::vector<std::string> args = {"sync", MediaFixtures().FlashBeep};
  args.insert(args.end(), Extra.begin(), Extra.end());
  const test::ProcessResult r = test::RunProbe("zvprobe-media", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  TSync sync;
  const auto number = [&](const std::string& Key) -> double {
    const size_t at = r.out.find(Key + ": ");
    return at == std::string::npos ? -1 : std::atof(r.out.c_str() + at + Key.size() + 2);
  };
  sync.Pairs = int(number("pairs"));
  sync.WorstMs = number("sync_worst_ms");
  ::testing::Test::RecordProperty("probe", r.out);
  return sync;
}

// The sound used to be heard a whole ring of chunks (about 170 ms) after
// its picture: the output's latency was not taken into account. The probe
// hears it on a null sink of a PulseAudio server of its own.
TEST(FFmpegPlayback, PictureAndSoundMeetOnTheProbesOwnSink) {
  const TSync sync = MeasureSync({});
  EXPECT_GE(sync.Pairs, 3);
  EXPECT_LE(sync.WorstMs, 45.0);
}

TEST(FFmpegPlayback, PictureAndSoundMeetOnAPrivatePulseSink) {
  test::TPrivatePulse server;
  if (!server.Installed()) GTEST_SKIP() << "pulseaudio is not installed (scripts/deps.sh installs it)";
  ASSERT_TRUE(server.Started()) << server.Error();
  const TSync sync = MeasureSync({"--pulse"});
  EXPECT_GE(sync.Pairs, 3);
  EXPECT_LE(sync.WorstMs, 45.0);
}

// A clip of a file with sound only ends when the clip's end is decoded,
// about a ring of chunks before it is heard: the end waits for the sound,
// so that an owner that closes the file at the end does not cut it off.
TEST(FFmpegPlayback, TheEndOfASoundWaitsUntilItWasHeard) {
  test::TempDir dir;
  const std::string wav = dir.file("heard.wav");
  auto stats = std::make_shared<test::TWavOutputStats>();
  test::ThxWavAudioOutput* recorder = nullptr;
  SetAudioOutputFactory([&]() -> std::unique_ptr<IhxAudioOutput> {
    auto output = std::make_unique<test::ThxWavAudioOutput>(wav, stats, true);
    recorder = output.get();
    return output;
  });
  std::atomic<int64_t> completedAt{0};
  int64_t firstHeard = 0;
  {
    ThxFFmpegPlayer player;
    IhxEventObjPtr completed = ThxEventObj::Create(false);
    player.SetOnGraphComplete([&](void*, int64_t, bool&) {
      completedAt = AudioNowUs();
      completed->SetEvent();
    });
    ASSERT_TRUE(player.OpenFile(MediaFixtures().Tone60));
    player.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
    player.SetStartPos(1000000);
    player.SetEndPos(2000000);
    player.GotoStart();
    player.Play();
    ASSERT_TRUE(completed->WaitForSet(30000));
    ASSERT_NE(recorder, nullptr);
    firstHeard = recorder->FirstHeardAt();
    player.CloseFile();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  test::TWavData data;
  ASSERT_TRUE(test::ReadWav(wav, data));
  size_t last = 0;
  for (size_t i = 0; i < data.Samples.size(); ++i)
    if (std::abs(int(data.Samples[i])) > 500) last = i / data.Channels;
  ASSERT_GT(last, 0u);
  const int64_t lastHeard = firstHeard + int64_t(last) * 1000000 / data.Frequency;
  // Heard before the end (within a chunk and a frame), not after it.
  EXPECT_LE(lastHeard - completedAt.load(), 40000);
  EXPECT_GE(lastHeard - completedAt.load(), -150000);
}

}  // namespace
}  // namespace zv
