// PulseAudio's monitor of the default sink as the NDI output's sound.
#include "HX.NDISoundPulse.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <vector>

namespace zv {
namespace {

// In microseconds, so 20 ms of sound per fragment.
constexpr pa_usec_t kFragmentUsec = 20000;

// Call order is Start, then Read from one thread; the stream is opened in Start and held until the
// destructor frees it.
class ThxPulseSoundSource : public IhxNDISoundSource {
 public:
  explicit ThxPulseSoundSource(std::string Source) : FSource(std::move(Source)) {}
  ~ThxPulseSoundSource() override {
    if (FStream) pa_simple_free(FStream);
  }

  bool Start(int Channels, int SampleRate) override {
    // The upper bound also keeps the channel count within the uint8_t it is narrowed to below.
    if (Channels < 1 || Channels > int(PA_CHANNELS_MAX) || SampleRate < 1) return false;
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32LE;
    format.rate = uint32_t(SampleRate);
    format.channels = uint8_t(Channels);
    // Fragments of about one audio frame: the server's default (two
    // seconds) would hand the sound over in bursts, that far behind the
    // picture.
    pa_buffer_attr buffer{};
    // uint32_t(-1) leaves a value to the server; for a record stream only fragsize is chosen here.
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = buffer.prebuf = buffer.minreq = uint32_t(-1);
    // At 48000 Hz and 2 channels, 20 ms are 960 samples of 8 bytes, so 7680 bytes. The format must
    // be filled in before this conversion.
    buffer.fragsize = uint32_t(pa_usec_to_bytes(kFragmentUsec, &format));
    int error = 0;
    FStream = pa_simple_new(nullptr, "Zevarinthal", PA_STREAM_RECORD, FSource.c_str(), "Live input",
                            &format, nullptr, &buffer, &error);
    FChannels = Channels;
    return FStream != nullptr;
  }

  // Planes needs one pointer per channel given to Start, each with room for Samples floats. On
  // false the planes are left untouched.
  bool Read(float* const* Planes, int Samples) override {
    if (!FStream || Samples < 1) return false;
    // The buffer keeps its capacity between calls, so repeated reads of the same size do not
    // allocate.
    FInterleaved.resize(size_t(Samples) * size_t(FChannels));
    int error = 0;
    if (pa_simple_read(FStream, FInterleaved.data(), FInterleaved.size() * sizeof(float), &error) < 0)
      return false;
    // Splits the interleaved samples into planes: with 2 channels, sample 3 of channel 1 comes
    // from index 3 x 2 + 1 = 7.
    for (int i = 0; i < Samples; ++i)
      for (int c = 0; c < FChannels; ++c)
        Planes[c][i] = FInterleaved[size_t(i) * size_t(FChannels) + size_t(c)];
    return true;
  }

 private:
  std::string FSource;
  pa_simple* FStream = nullptr;
  int FChannels = 0;
  std::vector<float> FInterleaved;
};

}  // namespace

std::unique_ptr<IhxNDISoundSource> CreatePulseSoundSource() {
  return std::make_unique<ThxPulseSoundSource>("@DEFAULT_MONITOR@");
}

std::unique_ptr<IhxNDISoundSource> CreateNamedPulseSoundSource(const std::string& Source) {
  return std::make_unique<ThxPulseSoundSource>(Source);
}

}  // namespace zv
