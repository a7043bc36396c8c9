// The font combo over every installed family: building its rows (from the
// enumeration's cached list, and with the enumeration read again as on the
// first drop-down of a session) and finding families in it (each family by
// name in another letter case, and each family's first two letters as
// type-to-select asks), with a few thousand names on a well-stocked system.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "HX.AdvEditFont.h"
#include "bench_qt.h"
#include "HX.Strings.h"
#include "HXctrl.FontCombo.VCL.h"

namespace {

using zv::bench::EnsureQtApp;

zv::ThxStringList Families() {
  zv::ThxStringList families;
  zv::TaeFontEnumerator::GetValidFonts(families);
  return families;
}

void BM_FontComboBuildRows(benchmark::State& state) {
  EnsureQtApp();
  const zv::ThxStringList families = Families();
  zv::ThxFontCombo combo(nullptr);
  for (auto _ : state) {
    combo.SetFontList(families);
    benchmark::DoNotOptimize(combo.ItemCount());
  }
  state.counters["families"] = static_cast<double>(families.size());
}
BENCHMARK(BM_FontComboBuildRows)->Unit(benchmark::kMicrosecond);

void BM_FontComboLoadFontsCold(benchmark::State& state) {
  EnsureQtApp();
  zv::ThxFontCombo combo(nullptr);
  for (auto _ : state) {
    zv::TaeFontEnumerator::Reset();
    combo.LoadFonts();
    benchmark::DoNotOptimize(combo.ItemCount());
  }
  state.counters["families"] = static_cast<double>(combo.ItemCount());
}
BENCHMARK(BM_FontComboLoadFontsCold)->Unit(benchmark::kMillisecond);

void BM_FontComboFindEveryFamily(benchmark::State& state) {
  EnsureQtApp();
  const zv::ThxStringList families = Families();
  zv::ThxFontCombo combo(nullptr);
  combo.SetFontList(families);
  std::vector<std::u16string> upper, prefixes;
  for (const std::u16string& f : families) {
    std::u16string u = f;
    for (char16_t& c : u)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    upper.push_back(u);
    prefixes.push_back(f.substr(0, 2));
  }
  for (auto _ : state) {
    int found = 0;
    for (const std::u16string& u : upper) {
      combo.SetSelectedFontName(u);
      found += combo.ItemIndex() >= 0;
    }
    for (const std::u16string& p : prefixes) found += combo.DoDataFind(nullptr, p) >= 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["lookups"] = static_cast<double>(2 * families.size());
}
BENCHMARK(BM_FontComboFindEveryFamily)->Unit(benchmark::kMicrosecond);

}  // namespace
