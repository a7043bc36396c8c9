// A list layout of 10,000 rows of two heights (the height buffer path), and
// one of 10,000 rows whose titles word-wrap to one to four lines (variable
// heights): one re-align, painting every page from top to bottom, and for
// the wrapped rows measuring every row ahead.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "HX.ControlsStartup.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SelectorTestControl.h"
#include "HX.Sync.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HX.WordWrapUtils.ICU.h"

namespace zv {
namespace {

// Times the layout of a selector control filled from generated JSON rows, either with two
// fixed-height views or with one word-wrapping view. The application setup has to come first,
// since the selector is a control that needs a running Qt application. Each benchmark then builds
// its own selector outside the timed loop, takes its active layout and drives that directly.
// Re-aligning or measuring is followed by a dimension update before the total height is read.
void EnsureSelectorApp() {
  static const bool ready = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterICUWordBreaks();
    // An application made earlier in the same process is reused, as Qt allows only one at a time.
    if (!QCoreApplication::instance()) {
      // Qt reads the platform name while the application is constructed, so it is set before that;
      // a value already in the environment wins.
      if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ThxControlsStartup::PrepareQtApplication();
      // QApplication keeps references to argc and argv for its whole life, so they are static
      // rather than locals of this lambda.
      static int argc = 1;
      static char name[] = "zv_bench";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
      new ThxControlsStartup();
    }
    return true;
  }();
  (void)ready;
}

// With WordWrap one view whose title wraps in its column; otherwise two
// views of fixed, different heights.
std::unique_ptr<test::TTestSelector> MakeSelector(int Rows, bool WordWrap) {
  static const char* const kWords[] = {"Amazing", "grace", "how", "sweet", "the", "sound", "that", "saved", "a"};
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Rows; ++i) {
    std::string title = "Song " + std::to_string(i);
    // Row i gets (i * 7) % 40 extra words: row 1 gets 7, row 17 gets 39 and row 40 none. The
    // lengths are mixed but the same on every run.
    for (int w = 0; WordWrap && w < (i * 7) % 40; ++w) title += std::string(" ") + kWords[(i + w) % 9];
    nlohmann::json row = {{"rowid", i}, {"title", title}, {"artist", "Artist"}};
    if (!WordWrap && i % 3 == 0) row["$rectype"] = 1;
    rows.push_back(row);
  }
  nlohmann::json document{{"collections", {{"1", rows}}}, {"varrows", WordWrap}};
  auto selector = std::make_unique<test::TTestSelector>(nullptr, document);
  selector->SetBounds(0, 0, 400, 600);
  // WordWrap is captured by value because the selector keeps this callback after the function has
  // returned. It is assigned before HandleNeeded and the first drain, so it is in place when the
  // control sets itself up.
  selector->OnAddLayouts = [WordWrap](test::TTestSelector& S) {
    S.BeginUpdate();
    ThxSelectorLayout* L = ThxSelectorLayout::Create(&S, sltList, u"bench");
    new ThxSelectorColumn(L, hcoResizable, 200, 0, u"Title", u"title");
    new ThxSelectorColumn(L, hcoResizable, 150, 0, u"Artist", u"artist");
    for (int h : {20, 34}) {
      auto* view = new ThxSelectorView(L, u"row");
      view->SetMinHeight(h);
      auto* title = new ThxSelectorTextCell(view, u"title");
      title->SetMinHeight(16);
      title->SetWordWrap(WordWrap);
      (new ThxSelectorTextCell(view, u"artist"))->SetMinHeight(16);
      // Wrapped rows use a single view, so the 34-high one is made only for the fixed heights.
      if (WordWrap) break;
    }
    S.EndUpdate();
  };
  selector->HandleNeeded();
  test::DrainSelector(*selector);
  selector->SetCollectionID(1);
  selector->RefreshCollection();
  test::DrainSelector(*selector);
  return selector;
}

void BM_SelectorLayoutReAlign(benchmark::State& state) {
  EnsureSelectorApp();
  auto selector = MakeSelector(int(state.range(0)), state.range(1) != 0);
  ThxSelectorLayout* layout = selector->ActiveLayout();
  for (auto _ : state) {
    layout->ReAlign();
    layout->UpdateDims();
    benchmark::DoNotOptimize(layout->TotalHeight());
  }
}
BENCHMARK(BM_SelectorLayoutReAlign)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

void BM_SelectorLayoutPaintPages(benchmark::State& state) {
  EnsureSelectorApp();
  auto selector = MakeSelector(int(state.range(0)), state.range(1) != 0);
  ThxSelectorLayout* layout = selector->ActiveLayout();
  layout->ReAlign();
  layout->UpdateDims();
  QImage image(selector->ClientWidth(), selector->ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  ThxScrollBar* bar = selector->VertScrollBar();
  const int page = selector->ClientHeight();
  int pages = 0;
  for (auto _ : state) {
    // The height is read again at each step, so the loop follows it if painting changes it. A last
    // partial page is painted too: a height of 1500 with pages of 600 gives tops 0, 600 and 1200.
    for (int y = 0; y < layout->TotalHeight(); y += page) {
      if (bar) bar->SetPosition(y);
      selector->SetLastVScrollPos(y);
      ThxCanvas canvas(image);
      selector->Paint(canvas);
      ++pages;
    }
  }
  // The count runs over all iterations; kAvgIterations divides it, giving pages per pass.
  state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectorLayoutPaintPages)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// Measuring every wrapped row ahead, as a new buffer asks for.
void BM_SelectorLayoutWordWrapMeasure(benchmark::State& state) {
  EnsureSelectorApp();
  auto selector = MakeSelector(int(state.range(0)), true);
  ThxSelectorLayout* layout = selector->ActiveLayout();
  for (auto _ : state) {
    layout->UpdateVarDims();
    layout->UpdateDims();
    benchmark::DoNotOptimize(layout->TotalHeight());
  }
}
BENCHMARK(BM_SelectorLayoutWordWrapMeasure)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
