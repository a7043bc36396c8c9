// The PulseAudio output against a private server of this test (two null
// sinks, on a socket in the test's temporary folder; never the user's
// server): a tone played through an audio context comes back from the
// default sink's monitor with parec, and a change of the default sink
// reopens the stream there. Skips when pulseaudio cannot start.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Pulse.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.DirectSoundQueue.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr uint32_t kRate = 48000;

// A 440 Hz mono tone, chunk after chunk.
class ThxToneInput : public IhxAudioInput {
 public:
  void FillBuffer(void* Data, uint32_t Bytes) override {
    auto* samples = static_cast<int16_t*>(Data);
    for (uint32_t i = 0; i < Bytes / 2; ++i, ++FSample)
      samples[i] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(FSample) / kRate));
  }
  void PlayingChanged(bool) override {}

 private:
  uint64_t FSample = 0;
};

// The server: started daemonised (it returns once it serves), stopped by
// the id in its pid file.
class PrivatePulse {
 public:
  PrivatePulse() {
    FSocket = FDir.path() + "/native";
    FEnv = "HOME=" + FDir.path() + " XDG_RUNTIME_DIR=" + FDir.path() + " PULSE_RUNTIME_PATH=" + FDir.path() +
           "/pulse PULSE_STATE_PATH=" + FDir.path() + "/state PULSE_SERVER=unix:" + FSocket + " ";
    const std::string command =
        FEnv + "pulseaudio --daemonize=yes -n --use-pid-file=yes --exit-idle-time=-1 --disable-shm=yes "
               "--load='module-null-sink sink_name=zvone' --load='module-null-sink sink_name=zvtwo' "
               "--load='module-native-protocol-unix auth-anonymous=1 socket=" +
        FSocket + "' >" + FDir.path() + "/server.log 2>&1";
    FStarted = std::system(command.c_str()) == 0 && Run("pactl set-default-sink zvone");
    if (FStarted) {
      const char* old = std::getenv("PULSE_SERVER");
      FOldServer = old ? old : "";
      FHadServer = old != nullptr;
      setenv("PULSE_SERVER", ("unix:" + FSocket).c_str(), 1);
    }
  }
  ~PrivatePulse() {
    if (FStarted) {
      if (FHadServer)
        setenv("PULSE_SERVER", FOldServer.c_str(), 1);
      else
        unsetenv("PULSE_SERVER");
    }
    std::ifstream pidFile(FDir.path() + "/pulse/pid");
    long pid = 0;
    if (pidFile >> pid && pid > 1) kill(pid_t(pid), SIGTERM);
  }
  bool Started() const { return FStarted; }
  bool Run(const std::string& Command) const { return std::system((FEnv + Command + " >/dev/null 2>&1").c_str()) == 0; }
  // Seconds of what the sink's monitor hears, as mono 16-bit samples.
  std::vector<int16_t> Record(const std::string& Sink, double Seconds) const {
    const std::string command =
        FEnv + "parec -d " + Sink + ".monitor --raw --format=s16le --rate=48000 --channels=1 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::vector<int16_t> samples(size_t(Seconds * kRate));
    if (!pipe) return {};
    const size_t got = std::fread(samples.data(), 2, samples.size(), pipe);
    pclose(pipe);
    samples.resize(got);
    return samples;
  }

 private:
  test::TempDir FDir;
  std::string FSocket, FEnv, FOldServer;
  bool FStarted = false, FHadServer = false;
};

// The frequency by zero crossings of the part above the noise floor.
double Frequency(const std::vector<int16_t>& Samples, int& Peak) {
  size_t first = Samples.size(), last = 0;
  Peak = 0;
  for (size_t i = 0; i < Samples.size(); ++i)
    if (std::abs(Samples[i]) > 500) {
      first = std::min(first, i);
      last = i;
      Peak = std::max(Peak, std::abs(int(Samples[i])));
    }
  if (first >= last) return 0;
  int crossings = 0;
  for (size_t i = first + 1; i <= last; ++i)
    if ((Samples[i - 1] < 0) != (Samples[i] < 0)) ++crossings;
  return crossings / 2.0 / (double(last - first + 1) / kRate);
}

TEST(PulseOutput, AToneComesBackFromThePrivateServerAndFollowsTheDefaultSink) {
  PrivatePulse server;
  if (!server.Started()) GTEST_SKIP() << "pulseaudio cannot start here";
  ThxAudioOutputPulse* pulse = nullptr;
  SetAudioOutputFactory([&pulse]() -> std::unique_ptr<IhxAudioOutput> {
    auto output = std::make_unique<ThxAudioOutputPulse>();
    if (!output->OpenDevice()) return nullptr;
    pulse = output.get();
    return output;
  });
  {
    ThxAudioContext context;
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(context.GetValid());
    context.SetInput(std::make_shared<ThxToneInput>());
    ThxAudioContextFormat format;
    format.Frequency = kRate;
    format.Channels = 1;
    format.Samples = 1024;
    ASSERT_TRUE(context.InitFormat(format));
    context.Play();
    int peak = 0;
    EXPECT_NEAR(Frequency(server.Record("zvone", 0.5), peak), 440, 5);
    EXPECT_GT(peak, 4000);

    ASSERT_TRUE(server.Run("pactl set-default-sink zvtwo"));
    // A bound for a broken subscription only.
    EXPECT_TRUE(pulse->SinkRestoredEvent()->WaitForSet(10000));
    EXPECT_NEAR(Frequency(server.Record("zvtwo", 0.5), peak), 440, 5);
    EXPECT_TRUE(context.GetValid());
    context.Stop();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
}

TEST(PulseOutput, TheLiveInputsQueuePlaysPushedBuffersOnThePrivateServer) {
  PrivatePulse server;
  if (!server.Started()) GTEST_SKIP() << "pulseaudio cannot start here";
  // The test programs force the silent default (ZV_AUDIO_OUTPUT): ask for
  // the PulseAudio output itself.
  SetAudioOutputFactory([]() -> std::unique_ptr<IhxAudioOutput> { return std::make_unique<ThxAudioOutputPulse>(); });
  {
    ThxDirectSoundQueue queue;
    ASSERT_TRUE(queue.OpenDefaultDevice());
    EXPECT_TRUE(queue.IsDevice());
    ThxDSAudioFormat format;
    format.Channels = 1;
    format.Frequency = kRate;
    format.Samples = 1024;
    ASSERT_TRUE(queue.InitFormat(format));
    // A producer that keeps the queue fed from the new-buffer handler, as a
    // capture thread would push a block per chunk.
    ThxToneInput tone;
    std::vector<int16_t> block(1024);
    queue.SetOnGetNewAudioBuffer([&] {
      tone.FillBuffer(block.data(), uint32_t(block.size() * 2));
      queue.SetAudioBuffer(reinterpret_cast<const uint8_t*>(block.data()), uint32_t(block.size() * 2));
    });
    queue.Play();
    int peak = 0;
    EXPECT_NEAR(Frequency(server.Record("zvone", 0.5), peak), 440, 5);
    EXPECT_GT(peak, 4000);
    queue.Stop();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
}

}  // namespace
}  // namespace zv
