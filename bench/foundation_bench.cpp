// Hot paths of the foundation: hashing keys of the layout and render caches,
// natural order, the database collation, and reading settings files of many
// sections (which should grow linearly with the sections).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HX.Hash.h"
#include "HX.IniFiles.h"
#include "HX.PropertySet.h"
#include "HX.Locale.h"
#include "HX.Strings.h"

namespace {

// The hash state is seeded again in each iteration, so each one hashes the same bytes from the
// same start. With Arg(4096), 1,000 iterations are reported as 4,096,000 bytes.
void BM_FNV1a(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    uint32_t h = zv::FNV1aInit();
    zv::FNV1aUpdate(data.data(), data.size(), h);
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FNV1a)->Arg(16)->Arg(4096);

void BM_HashLittle(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(zv::HashLittle(data.data(), data.size(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashLittle)->Arg(16)->Arg(4096);

void BM_CompareLogical(benchmark::State& state) {
  // The two titles agree up to the first digit of their numbers. Compared by character, 112 would
  // come before 12, because its second digit is 1 and not 2; only reading the whole run of digits
  // as a number puts 12 first.
  const std::u16string a = u"Song title 12 verse 3", b = u"Song title 112 verse 1";
  for (auto _ : state) benchmark::DoNotOptimize(zv::CompareLogical(a, b));
}
BENCHMARK(BM_CompareLogical);

void BM_CollatorUTF8(benchmark::State& state) {
  // Made once outside the loop, so the cost of creating a collator stays out of the figure for a
  // comparison.
  auto c = zv::CreateICUCollator(u"en_US", true);
  const std::string a = "Amazing Grace (my chains are gone) 2", b = "Amazing grace, how sweet the sound 10";
  for (auto _ : state)
    benchmark::DoNotOptimize(c->CompareUTF8(a.data(), int(a.size()), b.data(), int(b.size())));
}
BENCHMARK(BM_CollatorUTF8);

// An INI text of the given number of sections, three values each.
std::u16string ManySections(int64_t count) {
  // For a count of 2 this gives [Section 0] with Name=0, Count=0 and Flag=1, then [Section 1] with
  // its own number, each closed by an empty line.
  std::u16string text;
  for (int64_t i = 0; i < count; ++i) {
    const std::u16string n = zv::Utf8ToUtf16(std::to_string(i));
    text += u"[Section " + n + u"]\r\nName=" + n + u"\r\nCount=" + n + u"\r\nFlag=1\r\n\r\n";
  }
  return text;
}

void BM_IniManySections(benchmark::State& state) {
  const std::u16string text = ManySections(state.range(0));
  zv::ThxMemIniFile ini("/nonexistent/bench.ini");
  for (auto _ : state) {
    ini.SetText(text);
    // Section and key are asked for in lower case, while the text has them capitalised. Reading a
    // value back also brings any parsing left until the first lookup into the measured time.
    benchmark::DoNotOptimize(ini.ReadString(u"section 0", u"name", u""));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniManySections)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PropertySetReadManySections(benchmark::State& state) {
  // A writable array, since mkdtemp puts the real folder name in place of the X's.
  char folder[] = "/tmp/zvbench.XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(folder) + "/many.ini";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    const std::string bytes = zv::Utf16ToUtf8(ManySections(state.range(0)));
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    // A new set for each pass, so no values carry over from the pass before; building and
    // destroying it is part of the time.
    zv::ThxPropertySet set;
    set.ReadFile(file);
    benchmark::DoNotOptimize(set.Values().size());
  }
  // The file goes first, because rmdir removes only an empty folder.
  std::remove(file.c_str());
  rmdir(folder);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PropertySetReadManySections)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
