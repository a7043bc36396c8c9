// The NDI output against the stand-in runtime: what is made with and
// without the runtime and a sound source, the source clock, the sound from
// a private PulseAudio server's null sink and without a server, and the
// product description. Pace and counts are the probe's (ndi-send).
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "HX.NDISoundPulse.h"
#include "HX.NewTekNDISend.h"
#include "HX.PrivatePulse.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class Silence : public IhxNDISoundSource {
 public:
  explicit Silence(bool Starts) : FStarts(Starts) {}
  bool Start(int, int) override { return FStarts; }
  bool Read(float* const* Planes, int Samples) override {
    for (int i = 0; i < Samples; ++i) Planes[0][i] = Planes[1][i] = 0;
    return true;
  }

 private:
  bool FStarts;
};

class NewTekNDISend : public ::testing::Test {
 protected:
  void Load() {
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_TRUE(
        ThxNewTekNDIDependecies::StartNDIRuntime(std::string(bin ? bin : ".") + "/fakes/ndi/libndi.so.5"));
  }
  ~NewTekNDISend() override {
    RegisterNDISoundSource(nullptr);
    ThxNewTekNDIDependecies::StopNDIRuntime();
  }
};

TEST_F(NewTekNDISend, WithoutTheRuntimeNothingIsSent) {
  ThxNewTekNDISend send(ntfPAL720x576_25, "Out");
  EXPECT_FALSE(send.Sending());
  EXPECT_FALSE(send.AudioEnabled());
  EXPECT_EQ(send.FrameTime(), 40u);
  EXPECT_EQ(send.SourceClock(), 40u);
  send.SetSourceClock(17);
  EXPECT_EQ(send.SourceClock(), 17u);
  EXPECT_EQ(send.FrameTime(), 40u);
}

TEST_F(NewTekNDISend, SoundOnlyWithASourceThatStarts) {
  Load();
  {
    ThxNewTekNDISend send(ntfNTSC1920x1080_29, "Out");
    EXPECT_TRUE(send.Sending());
    EXPECT_FALSE(send.AudioEnabled());
  }
  RegisterNDISoundSource([] { return std::make_unique<Silence>(false); });
  {
    ThxNewTekNDISend send(ntfNTSC1920x1080_29, "Out");
    EXPECT_FALSE(send.AudioEnabled());
  }
  RegisterNDISoundSource([] { return std::make_unique<Silence>(true); });
  {
    ThxNewTekNDISend send(ntfNTSC1920x1080_29, "Out");
    EXPECT_TRUE(send.AudioEnabled());
    send.AddFrame(16, 16, TPixelFormat::BGRA, std::vector<uint8_t>(16 * 16 * 4).data(), 64, 0);
  }  // the paint and audio threads end before the sender goes
}

TEST_F(NewTekNDISend, TheRenderersFactoryMakesASenderOfTheOutputsFormat) {
  EXPECT_EQ(CreateNewTekAirSend("Zevarinthal Live", 16), nullptr);  // no runtime
  Load();
  RegisterNewTekFormatSource(
      [](const std::string& Name) { return Name == "Zevarinthal Live" ? ntfPAL1280x720_50 : 0; });
  IhxPaintBufferPtr buffer = CreateNewTekAirSend("Zevarinthal Live", 16);
  auto* send = dynamic_cast<ThxNewTekNDISend*>(buffer.get());
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->Format(), ntfPAL1280x720_50);
  EXPECT_EQ(send->FrameTime(), 20u);
  EXPECT_EQ(send->SourceClock(), 16u);
  RegisterNewTekFormatSource(nullptr);
}

TEST_F(NewTekNDISend, WithoutASoundServerTheOutputHasNoSound) {
  test::TempDir dir;
  const char* before = std::getenv("PULSE_SERVER");
  const std::string saved = before ? before : "";
  setenv("PULSE_SERVER", ("unix:" + dir.file("no-server")).c_str(), 1);
  std::unique_ptr<IhxNDISoundSource> pulse = CreatePulseSoundSource();
  EXPECT_FALSE(pulse->Start(2, 48000));
  float left[4], right[4];
  float* planes[] = {left, right};
  EXPECT_FALSE(pulse->Read(planes, 4));
  EXPECT_FALSE(CreatePulseSoundSource()->Start(0, 48000));
  Load();
  RegisterNDISoundSource(CreatePulseSoundSource);
  {
    ThxNewTekNDISend send(ntfNTSC1920x1080_29, "Out");
    EXPECT_TRUE(send.Sending());
    EXPECT_FALSE(send.AudioEnabled());
  }
  if (before)
    setenv("PULSE_SERVER", saved.c_str(), 1);
  else
    unsetenv("PULSE_SERVER");
}

// Plays a quarter second of a loud tone on the default sink and waits
// until it was played.
void PlayTone() {
  pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
  int error = 0;
  // A short buffer, so that the drain ends soon after the tone.
  const uint32_t bytes = uint32_t(pa_usec_to_bytes(50000, &format));
  pa_buffer_attr attr{uint32_t(-1), bytes, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
  pa_simple* out =
      pa_simple_new(nullptr, "zv test", PA_STREAM_PLAYBACK, nullptr, "tone", &format, nullptr, &attr, &error);
  ASSERT_NE(out, nullptr) << error;
  std::vector<float> tone(48000 / 4 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * float(std::sin(double(i / 2) * 0.0575));
  EXPECT_EQ(pa_simple_write(out, tone.data(), tone.size() * sizeof(float), &error), 0) << error;
  EXPECT_EQ(pa_simple_drain(out, &error), 0) << error;
  pa_simple_free(out);
}

TEST_F(NewTekNDISend, TheSoundIsWhatTheDefaultSinkPlays) {
  test::TPrivatePulse server;
  if (!server.Installed()) GTEST_SKIP() << "pulseaudio is not installed (scripts/deps.sh installs it)";
  ASSERT_TRUE(server.Started()) << server.Error();
  {
    std::unique_ptr<IhxNDISoundSource> pulse = CreatePulseSoundSource();
    ASSERT_TRUE(pulse->Start(2, 48000));
    PlayTone();
    // The monitor recorded from its start: silence, then the tone.
    std::vector<float> left(800), right(800);
    float* planes[] = {left.data(), right.data()};
    bool heard = false;
    for (int block = 0; block < 120 && !heard; ++block) {
      ASSERT_TRUE(pulse->Read(planes, 800));
      for (int i = 0; i < 800; ++i)
        heard = heard || (std::fabs(left[i]) > 0.25f && std::fabs(right[i]) > 0.25f);
    }
    EXPECT_TRUE(heard);
  }
  // The NDI output sends that sound, at the sound card's pace.
  Load();
  RegisterNDISoundSource(CreatePulseSoundSource);
  ThxNewTekNDISend send(ntfNTSC1920x1080_29, "Out");
  ASSERT_TRUE(send.AudioEnabled());
  // The bound only keeps a broken server from hanging the test.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (send.AudioTimeStamp() < 3 * 8000 && send.AudioEnabled() &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
  EXPECT_GE(send.AudioTimeStamp(), 3 * 8000);
  EXPECT_TRUE(send.AudioEnabled());
}

TEST(NewTekNDIProduct, DescriptionIsOneElement) {
  EXPECT_EQ(ThxNewTekNDISend::ProductDescription(),
            "<ndi_product long_name=\"Zevarinthal\" short_name=\"Zevarinthal Presentation Software\" "
            "manufacturer=\"Zevarinthal\" version=\"1.000.000\" session=\"default\" model_name=\"S1\" "
            "serial=\"\"/>");
}

}  // namespace
}  // namespace zv
