// Decoding video into textures: the 10 s 1080p30 H.264 clip (made by the
// ffmpeg tool on first use, in a temporary folder) decoded with one decoder
// thread, each frame converted into a locked BGRA texture of the software
// render device. The goal is 90 frames a second, three times real time on
// one core; frames_per_s reports it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Decoder.h"
#include "bench_clip.h"
#include "bench_soft.h"

extern char** environ;

namespace {


// Decodes every video packet, converting each picture into the texture;
// the number of pictures.
int64_t DecodeIntoTexture(const std::string& File, const zv::IhxTexturePtr& Texture) {
  std::unique_ptr<zv::ThxFFmpegDecoder> decoder = zv::ThxFFmpegDecoder::Open(File);
  if (!decoder) return -1;
  const AVStream* stream = decoder->ActiveVideoStream();
  std::unique_ptr<zv::ThxFFmpegStreamCodec> codec = zv::ThxFFmpegStreamCodec::OpenStreamCodec(stream, 1);
  if (!codec) return -1;
  zv::ThxFFmpegsws sws;
  int64_t frames = 0;
  zv::DecodeStreamFrames(*decoder, *stream, *codec, [&](AVFrame& frame) {
    zv::IhxTextureLockPtr lock = Texture->LockRect(nullptr, {zv::tlfDiscard, zv::tlfNoSysLock});
    if (lock && sws.BufferToTextureData(frame.data, frame.linesize, 0, nullptr, zv::TPixelFormat::BGRA, frame.height,
                                        frame.width, lock->GetPitch(), static_cast<uint8_t*>(lock->GetData()),
                                        AVPixelFormat(frame.format)))
      ++frames;
    return true;
  });
  return frames;
}

void BM_MediaDecode1080p30IntoTexture(benchmark::State& state) {
  static zv::bench::TBenchClip clip;
  static const bool made = zv::bench::MakeH264Clip(clip, 10, "medium");
  if (!made) {
    state.SkipWithError("the ffmpeg tool could not make the clip");
    return;
  }
  std::unique_ptr<zv::bench::TSoftDevice> device = zv::bench::MakeSoftDevice(state);
  if (!device) return;
  zv::IhxTexturePtr texture =
      device->Context->CreateTexture2(1920, 1080, zv::TPixelFormat::BGRA, {zv::rtTexture}, nullptr);
  int64_t frames = 0;
  for (auto _ : state) {
    const int64_t decoded = DecodeIntoTexture(clip.File, texture);
    if (decoded != 300) {
      state.SkipWithError("the clip did not decode into 300 textures");
      return;
    }
    frames += decoded;
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MediaDecode1080p30IntoTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
