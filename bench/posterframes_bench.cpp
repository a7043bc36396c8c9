// A cached poster frame looked up in a cache folder of 20,000 entries (a
// large media library's), as the media list asks for each shown row: the
// folder is read once per look-up, and the picture of the one entry loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HX.Bitmap.h"
#include "HX.PosterFrames.h"

namespace {

constexpr int kEntries = 20000;

struct TCacheFolder {
  TCacheFolder() {
    char pattern[] = "/tmp/zv-posterframes-bench.XXXXXX";
    if (mkdtemp(pattern)) Path = pattern;
  }
  ~TCacheFolder() {
    std::error_code error;
    if (!Path.empty()) std::filesystem::remove_all(Path, error);
  }
  std::string Path;
};

void BM_CachedPosterFrameIn20000Entries(benchmark::State& State) {
  TCacheFolder folder;
  if (folder.Path.empty()) {
    State.SkipWithError("no temporary folder");
    return;
  }
  zv::ThxMediaDetailInfo info;
  info.Width = 320;
  info.Height = 240;
  info.Duration = 30000000;
  info.vStreamCount = 1;
  // Other media's entries (their contents are never read here).
  for (int i = 0; i < kEntries; ++i)
    std::ofstream(folder.Path + "/" + zv::PosterFrameFileName("1-" + std::to_string(i), info, "jpg"));
  zv::ThxBitmap picture;
  picture.Clear(160, 120);
  if (!zv::ThxPosterFrames::SavePosterFrame(folder.Path, "bench-uid", info, picture)) {
    State.SkipWithError("the poster frame was not saved");
    return;
  }
  for (auto _ : State) {
    zv::ThxBitmap bitmap;
    zv::ThxMediaDetailInfo found;
    const bool hit =
        zv::ThxPosterFrames::GetPosterFrame(folder.Path, "/nowhere/clip.mp4", "bench-uid", -1, bitmap, zv::acmAuto, &found);
    if (!hit || found.Width != 320) {
      State.SkipWithError("the cached poster frame was not found");
      return;
    }
  }
}
BENCHMARK(BM_CachedPosterFrameIn20000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
