// A list layout of 10,000 rows of two heights (the height buffer path): one
// re-align, and painting every page from top to bottom.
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

namespace zv {
namespace {

void EnsureSelectorApp() {
  static const bool ready = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    if (!QCoreApplication::instance()) {
      if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ThxControlsStartup::PrepareQtApplication();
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

std::unique_ptr<test::TTestSelector> MakeSelector(int Rows) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Rows; ++i) {
    nlohmann::json row = {{"rowid", i}, {"title", "Song " + std::to_string(i)}, {"artist", "Artist"}};
    if (i % 3 == 0) row["$rectype"] = 1;
    rows.push_back(row);
  }
  auto selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", rows}}}});
  selector->SetBounds(0, 0, 400, 600);
  selector->OnAddLayouts = [](test::TTestSelector& S) {
    S.BeginUpdate();
    ThxSelectorLayout* L = ThxSelectorLayout::Create(&S, sltList, u"bench");
    new ThxSelectorColumn(L, hcoResizable, 200, 0, u"Title", u"title");
    new ThxSelectorColumn(L, hcoResizable, 150, 0, u"Artist", u"artist");
    for (int h : {20, 34}) {
      auto* view = new ThxSelectorView(L, u"row");
      view->SetMinHeight(h);
      (new ThxSelectorTextCell(view, u"title"))->SetMinHeight(16);
      (new ThxSelectorTextCell(view, u"artist"))->SetMinHeight(16);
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
  auto selector = MakeSelector(int(state.range(0)));
  ThxSelectorLayout* layout = selector->ActiveLayout();
  for (auto _ : state) {
    layout->ReAlign();
    layout->UpdateDims();
    benchmark::DoNotOptimize(layout->TotalHeight());
  }
}
BENCHMARK(BM_SelectorLayoutReAlign)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectorLayoutPaintPages(benchmark::State& state) {
  EnsureSelectorApp();
  auto selector = MakeSelector(int(state.range(0)));
  ThxSelectorLayout* layout = selector->ActiveLayout();
  layout->ReAlign();
  layout->UpdateDims();
  QImage image(selector->ClientWidth(), selector->ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  ThxScrollBar* bar = selector->VertScrollBar();
  const int page = selector->ClientHeight();
  int pages = 0;
  for (auto _ : state) {
    for (int y = 0; y < layout->TotalHeight(); y += page) {
      if (bar) bar->SetPosition(y);
      selector->SetLastVScrollPos(y);
      ThxCanvas canvas(image);
      selector->Paint(canvas);
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectorLayoutPaintPages)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
