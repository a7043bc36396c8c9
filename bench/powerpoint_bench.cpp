// The PowerPoint readers as the library scanner uses them: the file
// information of a small .ppt and .pptx (goal: under 5 ms each, so that a
// folder of presentations is read while the user waits), and the removal of
// animation elements from a 1 MB slide part when the Viewer's copy is made
// (goal: under 20 ms). A hostile slide of 80,000 text runs and a slide list
// of 20,000 entries are read by the probe's `info` path (goal: under 0.2 s
// each).
#include <benchmark/benchmark.h>

#include <string>

#include "HX.Strings.h"
#include "ZV.PPTXReader.h"
#include "ZV.PowerPointHelper.h"
#include "bench_home.h"
// The fixtures the tests write, compiled into the bench as well.
#include "tests/support/ZV.PPFixtures.cpp"

namespace {

void InfoOf(benchmark::State& state, const std::string& name, const zv::test::PPTXFixtureOptions& options = {}) {
  TBenchHome home("zvbench-powerpoint");
  const std::string file = home.Dir + "/" + name;
  if (name.back() == 'x')
    zv::test::WritePPTXFixture(file, options);
  else
    zv::test::WritePPTFixture(file);
  std::u16string title, author, words, aspect;
  for (auto _ : state) {
    const bool ok = zv::ThxPowerPointHelper::GetPowerPointInfo(zv::Utf8ToUtf16(file), title, author, words, aspect);
    if (!ok) state.SkipWithError("the fixture was not read");
    benchmark::DoNotOptimize(words);
  }
}

void BM_PowerPointInfoPptx(benchmark::State& state) { InfoOf(state, "fixture.pptx"); }
void BM_PowerPointInfoPpt(benchmark::State& state) { InfoOf(state, "fixture.ppt"); }
void BM_PowerPointInfo80000Runs(benchmark::State& state) { InfoOf(state, "runs.pptx", {.TextRuns = 80000}); }
void BM_PowerPointInfo20000SlideIds(benchmark::State& state) {
  InfoOf(state, "ids.pptx", {.ExtraSlideIds = 20000, .ExtraSlideRelationships = 5000});
}

void BM_RemoveXMLElements1MB(benchmark::State& state) {
  const std::string part = zv::test::PPTXSlideXML(1 << 20);
  for (auto _ : state) {
    std::string out = zv::RemoveXMLElements("p:transition", part, false);
    out = zv::RemoveXMLElements("p:childTnLst", out, true);
    out = zv::RemoveXMLElements("p:bldLst", out, true);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(part.size()));
}

}  // namespace

BENCHMARK(BM_PowerPointInfoPptx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerPointInfoPpt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerPointInfo80000Runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerPointInfo20000SlideIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveXMLElements1MB)->Unit(benchmark::kMillisecond);
