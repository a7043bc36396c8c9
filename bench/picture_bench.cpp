// The pictures of 200 image buttons drawn by their picture helpers, with
// warm caches (every helper already holds its bitmap at the asked size, as
// on a repaint) and cold ones (cleared first, as after a theme switch or a
// DPI change, so every SVG is rendered again).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.ImageList.h"
#include "HX.PictureHelper.h"
#include "bench_needs.h"

namespace {

constexpr int kButtons = 200;

struct TPictures {
  std::unique_ptr<zv::ThxImageCollection> Collection;
  std::vector<std::unique_ptr<zv::ThxPictureHelper>> Helpers;
};

TPictures MakePictures() {
  zv::InitializeImageCollectionList();
  TPictures p;
  p.Collection = zv::LoadImageCollectionFolder(nullptr, zv::bench::SourceRoot() + "/data/controls/svg_light");
  for (int i = 0; i < kButtons; ++i) {
    auto helper = std::make_unique<zv::ThxPictureHelper>();
    helper->SetImageCollectionName(p.Collection->Name());
    helper->SetImageName(p.Collection->Items().Items(i % p.Collection->Items().Count())->Name());
    p.Helpers.push_back(std::move(helper));
  }
  return p;
}

void PaintAll(TPictures& P, benchmark::State& State) {
  for (auto& helper : P.Helpers) benchmark::DoNotOptimize(helper->GetCachedBitmap(24, 24));
}

void BM_ImageButtonPicturesWarm(benchmark::State& State) {
  TPictures p = MakePictures();
  PaintAll(p, State);
  for (auto _ : State) PaintAll(p, State);
}
BENCHMARK(BM_ImageButtonPicturesWarm);

void BM_ImageButtonPicturesCold(benchmark::State& State) {
  TPictures p = MakePictures();
  for (auto _ : State) {
    for (auto& helper : p.Helpers) helper->ClearCache();
    PaintAll(p, State);
  }
}
BENCHMARK(BM_ImageButtonPicturesCold);

}  // namespace
