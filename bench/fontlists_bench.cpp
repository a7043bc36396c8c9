// The font fallbacks dialog's list and the font list popup: BuildItems of
// every non-surrogate Unicode block's row (262) over a fixed list of
// families, and painting a screen of font rows (the family's name and a
// sample in the family itself) of the installed fonts, the first rows and
// rows a page further down.
#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFontFallback.h"
#include "HX.Canvas.h"
#include "HXctrl.ListBox.VCL.h"
#include "ZVframe.FontFallbackList.VCL.h"
#include "ZVframe.FontSelectorListBox.VCL.h"
#include "bench_qt.h"

namespace {

void BM_FontFallbackBuildItems(benchmark::State& state) {
  zv::bench::EnsureQtApp();
  zv::TFrame_FontFallbackList list(nullptr);
  list.SetBounds(0, 0, 520, 400);
  list.SetFontList({u"DejaVu Sans", u"DejaVu Serif", u"Liberation Mono", u"Liberation Sans", u"Noto Sans"});
  list.Init(zv::ThxAdvFontFallback());
  for (auto _ : state) {
    list.BuildItems(true);
    benchmark::DoNotOptimize(list.Items().size());
  }
  state.counters["rows"] = double(list.Items().size());
}
BENCHMARK(BM_FontFallbackBuildItems)->Unit(benchmark::kMillisecond);

void BM_FontRowsPaintScreen(benchmark::State& state) {
  zv::bench::EnsureQtApp();
  zv::TFrame_FontSelectorListBox popup(nullptr);
  popup.SetBounds(0, 0, 360, 600);
  popup.HandleNeeded();
  QImage image(popup.Width(), popup.Height(), QImage::Format_ARGB32_Premultiplied);
  const int families = int(popup.FontList().size());
  int row = 0;
  for (auto _ : state) {
    // Alternately the first screen and one a page further, so that the
    // rows painted are not the ones painted last.
    popup.SetInitialFontSelection(popup.FontNameFromTag(row));
    row = row == 0 ? std::min(families - 1, 40) : 0;
    zv::ThxCanvas canvas(image);
    popup.PaintTo(canvas);
  }
  state.counters["families"] = families;
}
BENCHMARK(BM_FontRowsPaintScreen)->Unit(benchmark::kMillisecond);

}  // namespace
