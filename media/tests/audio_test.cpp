// The sound of the FFmpeg player: the audio renderer through an audio
// context into a WAV-writing output (or the silent output), the volume's
// gain, the chunk rules of the context, and the PulseAudio output against
// a private server on a null sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Pulse.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.FFmpeg.Player.h"
#include "HX.FFmpeg.Renderer.Audio.h"
#include "HX.MediaFixtures.h"
#include "HX.WavAudioOutput.h"
#include "Platform.MainThread.h"
#include "zv_test_support.h"

namespace zv {
namespace {

struct TToneStats {
  double SoundSeconds = 0;
  double Frequency = 0;
  int Peak = 0;
};

// The first channel's sound between its first and last sample above the
// noise floor: its length, its frequency by zero crossings, its peak.
TToneStats Analyse(const test::TWavData& Wav) {
  TToneStats stats;
  std::vector<int> left;
  for (size_t i = 0; i < Wav.Samples.size(); i += Wav.Channels) left.push_back(Wav.Samples[i]);
  size_t first = left.size(), last = 0;
  for (size_t i = 0; i < left.size(); ++i)
    if (std::abs(left[i]) > 50) {
      first = std::min(first, i);
      last = i;
    }
  if (first >= last) return stats;
  int crossings = 0;
  for (size_t i = first + 1; i <= last; ++i) {
    if ((left[i - 1] < 0) != (left[i] < 0)) ++crossings;
    stats.Peak = std::max(stats.Peak, std::abs(left[i]));
  }
  stats.SoundSeconds = double(last - first + 1) / Wav.Frequency;
  stats.Frequency = crossings / 2.0 / stats.SoundSeconds;
  return stats;
}

std::string Tone(const std::string& Folder, const std::string& Name, double Seconds, int Rate = 44100,
                 const std::string& Codec = "aac") {
  const std::string file = Folder + "/" + Name;
  test::RunFFmpegTool({"-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=" + std::to_string(Rate) + ":duration=" + std::to_string(Seconds),
                       "-c:a", Codec, file});
  return file;
}

struct TSoundRun {
  bool Completed = false;
  uint64_t Bytes = 0;
};

// Plays File to its end into Output's kind of output.
TSoundRun PlaySound(const std::string& File, int Volume, const std::string& Wav, bool NoDevice) {
  auto stats = std::make_shared<test::TWavOutputStats>();
  SetAudioOutputFactory([&]() -> std::unique_ptr<IhxAudioOutput> {
    if (NoDevice) return std::make_unique<ThxAudioOutputSilent>();
    return std::make_unique<test::ThxWavAudioOutput>(Wav, stats);
  });
  TSoundRun run;
  {
    ThxFFmpegPlayer player;
    IhxEventObjPtr completed = ThxEventObj::Create(false);
    player.SetVolume(Volume);
    player.SetOnGraphComplete([&](void*, int64_t, bool&) { completed->SetEvent(); });
    EXPECT_TRUE(player.OpenFile(File));
    player.Play();
    // A bound for a broken player only: the tone ends long before.
    run.Completed = completed->WaitForSet(30000) && player.GraphCompleteEvent()->WaitForSet(30000);
    player.CloseFile();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  run.Bytes = stats->Bytes.load();
  return run;
}

TEST(AudioRenderer, AToneComesOutAtItsLengthAndPitchAndTheVolumeScalesIt) {
  test::TempDir dir;
  const std::string tone = Tone(dir.path(), "tone.m4a", 1.5);
  const double chunk = 1024.0 / 44100;
  struct Case {
    int Volume;
    double PeakRatio;
  };
  int fullPeak = 0;
  for (const Case& c : {Case{100, 1.0}, Case{50, 0.1}}) {
    SCOPED_TRACE(c.Volume);
    const std::string wav = dir.path() + "/out" + std::to_string(c.Volume) + ".wav";
    const TSoundRun run = PlaySound(tone, c.Volume, wav, false);
    EXPECT_TRUE(run.Completed);
    EXPECT_GT(run.Bytes, 0u);
    test::TWavData data;
    ASSERT_TRUE(test::ReadWav(wav, data));
    EXPECT_EQ(data.Frequency, 44100u);
    EXPECT_EQ(data.Channels, 2);
    const TToneStats stats = Analyse(data);
    EXPECT_NEAR(stats.SoundSeconds, 1.5, 2 * chunk);
    EXPECT_NEAR(stats.Frequency, 440, 5);
    if (c.Volume == 100)
      fullPeak = stats.Peak;
    else
      EXPECT_NEAR(double(stats.Peak) / fullPeak, c.PeakRatio, 0.01);
  }
}

// The start position's frame is decoded before the player plays; it used to
// be dropped (or sent ahead of a silent gap), so a tone came out one frame
// short.
TEST(AudioRenderer, ToneLengthsComeOutWithinOneChunk) {
  test::TempDir dir;
  struct Case {
    const char* Name;
    double Seconds;
    int Rate;
    const char* Codec;
  };
  for (const Case& c : {Case{"tone48.wav", 3.0, 48000, "pcm_s16le"}, Case{"tone44.wav", 1.0, 44100, "pcm_s16le"},
                        Case{"tone48.m4a", 2.0, 48000, "aac"}}) {
    SCOPED_TRACE(c.Name);
    const std::string tone = Tone(dir.path(), c.Name, c.Seconds, c.Rate, c.Codec);
    const std::string wav = dir.path() + "/" + c.Name + ".out.wav";
    const TSoundRun run = PlaySound(tone, 100, wav, false);
    EXPECT_TRUE(run.Completed);
    test::TWavData data;
    ASSERT_TRUE(test::ReadWav(wav, data));
    EXPECT_EQ(data.Frequency, uint32_t(c.Rate));
    const TToneStats stats = Analyse(data);
    // One and a half chunks: the paced output may miss part of one chunk on
    // a busy machine, while the dropped start frame cost two.
    EXPECT_NEAR(stats.SoundSeconds, c.Seconds, 1.5 * 1024.0 / c.Rate);
    EXPECT_NEAR(stats.Frequency, 440, 5);
  }
}

TEST(AudioRenderer, WithoutADeviceTheSilentOutputStillLetsTheFileEnd) {
  test::TempDir dir;
  const TSoundRun run = PlaySound(Tone(dir.path(), "tone.m4a", 0.5), 100, "", true);
  EXPECT_TRUE(run.Completed);
}

TEST(AudioRenderer, TheLogSaysNoAudioDeviceOnTheSilentOutput) {
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFile(test::MediaFixtures().Tone60));
  bool said = false;
  for (const std::u16string& line : player.LogLines()) said = said || line == u"No Audio Device";
  EXPECT_TRUE(said);
  player.CloseFile();
}

TEST(AudioContext, VolumesBecomeAttenuationsAndGains) {
  struct Case {
    int Volume;
    int Attenuation;
    double Gain;
  };
  for (const Case& c : {Case{100, 0, 1.0}, Case{50, -2000, 0.1}, Case{0, -10000, 0.0}, Case{75, -1000, 0.316228}}) {
    SCOPED_TRACE(c.Volume);
    EXPECT_EQ(VolumeAttenuation(c.Volume), c.Attenuation);
    EXPECT_NEAR(VolumeGain(c.Volume), c.Gain, 1e-5);
  }
}

TEST(AudioContext, AddSilenceZeroesFromThePositionToTheEnd) {
  uint8_t bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ThxAudioContext::AddSilence(5, bytes, 8), 8u);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(ThxAudioContext::AddSilence(9, bytes, 8), 9u);
}

TEST(AudioRenderer, RefusedChannelCountsFallBackToFewer) {
  EXPECT_EQ(AudioChannelFallback(2), 1);
  EXPECT_EQ(AudioChannelFallback(1), 0);
  EXPECT_EQ(AudioChannelFallback(8), 6);
  EXPECT_EQ(AudioChannelFallback(4), 2);
}

// An input that counts the chunks it filled and fills only half of each.
class THalfInput : public IhxAudioInput {
 public:
  void FillBuffer(void* Data, uint32_t Bytes) override {
    std::memset(Data, 0x7F, Bytes / 2);
    ThxAudioContext::AddSilence(Bytes / 2, Data, Bytes);
    if (++Count == 20) Done->SetEvent();
  }
  void PlayingChanged(bool) override {}
  std::atomic<int> Count{0};
  IhxEventObjPtr Done = ThxEventObj::Create();
};

// Stereo at 48 kHz in chunks of 256 samples.
ThxAudioContextFormat StereoChunks() {
  ThxAudioContextFormat format;
  format.Channels = 2;
  format.Frequency = 48000;
  format.Samples = 256;
  return format;
}

TEST(AudioContext, TheThreadPullsWholeChunksFromTheInput) {
  auto stats = std::make_shared<test::TWavOutputStats>();
  SetAudioOutputFactory([&] { return std::make_unique<test::ThxWavAudioOutput>("", stats); });
  {
    ThxAudioContext context;
    EXPECT_TRUE(context.GetValid());
    ASSERT_TRUE(context.InitFormat(StereoChunks()));
    auto input = std::make_shared<THalfInput>();
    context.SetInput(input);
    context.Play();
    EXPECT_TRUE(input->Done->WaitForSet(10000));
    context.Pause();
    EXPECT_FALSE(context.GetPlaying());
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  EXPECT_EQ(stats->Bytes.load() % 1024, 0u);
  EXPECT_GE(stats->Chunks.load(), 20u);
}

// Its callers pause under their own locks (a video player's, its graph's):
// running the main thread's queued work there took locks that come before
// those (a show controller's), an inversion ThreadSanitizer reported in
// the DVD editor's preview. The pause waits for the sound thread alone.
TEST(AudioContext, APauseOnTheMainThreadRunsNoQueuedWork) {
  ASSERT_TRUE(platform::IsMainThread());
  ThxAudioContext context;
  ASSERT_TRUE(context.InitFormat(StereoChunks()));
  context.Play();
  bool ran = false;
  platform::QueueProc([&] { ran = true; });
  context.Pause();
  EXPECT_FALSE(context.GetPlaying());
  EXPECT_FALSE(ran);
  platform::CheckSynchronize();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zv
