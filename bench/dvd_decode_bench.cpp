// DVD demuxing through FFmpeg: title seconds demuxed per CPU second when
// title 1 of the authored test disc goes through the DVD decoder (the
// virtual machine answering the demuxer's reads, the state changes handed
// back as the decode thread does), beside the same title's VOB file read by
// the plain file demuxer as "ffmpeg -i SET -c copy -f null -" reads it. The
// goal: the DVD decoder reaches at least half the file demuxer's rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "HX.FFmpeg.Decoder.DVD.h"
#include "bench_home.h"
#include "bench_needs.h"

namespace {

constexpr double kTitleSeconds = 6.0;  // title 1's playback time

class TBenchDisc {
 public:
  TBenchDisc() : FHome("zv-dvd-decode-bench") {
    const std::string Script = zv::bench::SourceRoot() + "/dvd/tests/data/make-disc.sh";
    const std::string Command = "/bin/bash '" + Script + "' '" + FHome.Dir + "/disc' > /dev/null 2>&1";
    const std::string missing = zv::bench::MissingPrograms({"ffmpeg", "spumux", "dvdauthor"});
    if (!missing.empty())
      FWhy = "the test disc is authored by ffmpeg, spumux and dvdauthor: missing " + missing;
    else if (std::system(Command.c_str()) == 0)
      FFolder = FHome.Dir + "/disc/VIDEO_TS/";
    else
      FWhy = "the test disc could not be authored (" + Script + " failed)";
  }
  const std::string& Folder() const { return FFolder; }
  // Why there is no disc.
  const std::string& Why() const { return FWhy; }

 private:
  TBenchHome FHome;
  std::string FFolder;
  std::string FWhy;
};

TBenchDisc& Disc() {
  static TBenchDisc disc;
  return disc;
}

void BM_DVDDecoderTitle(benchmark::State& State) {
  if (Disc().Folder().empty()) {
    State.SkipWithError(Disc().Why().c_str());
    return;
  }
  using T = zv::ThxFFmpegDVDDecoderStateChangeType;
  // The disc opens once: each pass plays title 1 from its start.
  std::unique_ptr<zv::ThxFFmpegDVDDecoder> dvd = zv::ThxFFmpegDVDDecoder::Open(Disc().Folder() + "VIDEO_TS.IFO");
  if (!dvd) {
    State.SkipWithError("the disc does not open");
    return;
  }
  int64_t packets = 0;
  for (auto _ : State) {
    dvd->Lock();
    dvd->VM()->NavPlayTitle(1, 1);
    dvd->Unlock();
    AVPacket* packet = zv::NewPacket();
    int chains = 0;
    for (int i = 0; i < 200000 && chains < 2; ++i) {
      zv::ThxFFmpegDecoderStateChangeInfo info;
      if (dvd->CheckState(info)) {
        if (info.State == T::StateChanged) ++chains;
        if (info.State == T::StillWait) info.StillTimeMS = 0;
        dvd->UpdateState(info, nullptr, nullptr);
        continue;
      }
      const int result = dvd->ReadFrame(packet);
      if (result >= 0) ++packets;
      zv::UnrefPacket(packet);
      if (result < 0 && result != -999 && result != AVERROR(EAGAIN)) break;
    }
    zv::FreePacket(packet);
  }
  State.counters["packets"] = benchmark::Counter(double(packets), benchmark::Counter::kAvgIterations);
  State.counters["title_s_per_cpu_s"] =
      benchmark::Counter(kTitleSeconds * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DVDDecoderTitle)->Unit(benchmark::kMillisecond);

void BM_FileDemuxerTitle(benchmark::State& State) {
  if (Disc().Folder().empty()) {
    State.SkipWithError(Disc().Why().c_str());
    return;
  }
  int64_t packets = 0;
  for (auto _ : State) {
    std::unique_ptr<zv::ThxFFmpegFileStreamDecoder> file =
        zv::ThxFFmpegFileStreamDecoder::Open(Disc().Folder() + "VTS_01_1.VOB");
    if (!file) {
      State.SkipWithError("the title's VOB file does not open");
      return;
    }
    AVPacket* packet = zv::NewPacket();
    while (file->ReadFrame(packet) >= 0) {
      ++packets;
      zv::UnrefPacket(packet);
    }
    zv::FreePacket(packet);
  }
  State.counters["packets"] = benchmark::Counter(double(packets), benchmark::Counter::kAvgIterations);
  State.counters["title_s_per_cpu_s"] =
      benchmark::Counter(kTitleSeconds * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileDemuxerTitle)->Unit(benchmark::kMillisecond);

}  // namespace
