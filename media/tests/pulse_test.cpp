// The PulseAudio output against a private server of this test (two null
// sinks; never the user's server): a tone played through an audio context comes back from the
// default sink's monitor with parec, and a change of the default sink
// reopens the stream there. Skips when pulseaudio cannot start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Pulse.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.DirectSoundQueue.h"
#include "HX.PrivatePulse.h"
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
  test::TPrivatePulse server({"zvone", "zvtwo"});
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
    EXPECT_NEAR(Frequency(server.Record("zvone", 0.5, kRate), peak), 440, 5);
    EXPECT_GT(peak, 4000);

    ASSERT_TRUE(server.Run("pactl set-default-sink zvtwo"));
    // A bound for a broken subscription only.
    EXPECT_TRUE(pulse->SinkRestoredEvent()->WaitForSet(10000));
    EXPECT_NEAR(Frequency(server.Record("zvtwo", 0.5, kRate), peak), 440, 5);
    EXPECT_TRUE(context.GetValid());
    context.Stop();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
}

TEST(PulseOutput, TheLiveInputsQueuePlaysPushedBuffersOnThePrivateServer) {
  test::TPrivatePulse server({"zvone", "zvtwo"});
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
    EXPECT_NEAR(Frequency(server.Record("zvone", 0.5, kRate), peak), 440, 5);
    EXPECT_GT(peak, 4000);
    queue.Stop();
  }
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
}

}  // namespace
}  // namespace zv
