// A presentation's slide list over a 1,000-slide scripture presentation
// whose slides carry text but no titles (every row takes its colours from
// slide 1): the row data of all rows after a reload, and of one screen deep
// in the list. Goals: under 50 ms for the full load, under 16 ms for one
// screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "../model/tests/support/ZV.TestLiveOutput.h"
#include "HX.DataSet.h"
#include "HX.GUID.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "bench_qt.h"
#include "bench_text_element.h"

namespace {

constexpr int kSlides = 1000;
// The rows one screen of the preview list shows at the default zoom.
constexpr int kScreenRows = 12;

class TSlidesFixture {
 public:
  TSlidesFixture()
      : FQt((zv::bench::EnsureQtApp(), true)),
        FFolder(std::filesystem::temp_directory_path() / ("zv-slides-bench-" + std::to_string(::getpid()))),
        FMade(std::filesystem::create_directories(FFolder)),
        FStartup({FFolder.string(), std::string()}),
        // Text resources resolve their tokens through the live output.
        FTokens(zv::ThxTestLiveOutput::Register()) {
    Scripture = FOwner.PresentationList().CreatePresentation(zv::ptScripture);
    for (int i = 0; i < kSlides; ++i) {
      zv::ThxSlideElement* e = Scripture->CreateSlide()->CreateElement(zv::etText, -1);
      e->SetUID(u"CONTENT_SCRIPTURE");
      e->ForegroundPainter()->SetResource(new zv::ThxTextResource(zv::CreateUID()));
      zv::bench::SetElementText(e, u"In the beginning was the Word, and the Word was with God, and the Word was God. " +
                     zv::Utf8ToUtf16(std::to_string(i + 1)));
    }
    List.SetBounds(0, 0, 400, 600);
    List.HandleNeeded();
    List.InitSelector();
    List.LoadFromPresentation(Scripture, nullptr, true);
  }
  ~TSlidesFixture() {
    List.FreeDataSource();
    zv::ThxTestLiveOutput::Unregister();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }
  void Rows(int First, int Last) {
    for (int i = First; i <= Last; ++i) {
      zv::ThxDataSet data;
      benchmark::DoNotOptimize(List.DataSource()->PrepareRowData(i, {u"slide_no", u"title", u"content"}, data));
    }
  }

 private:
  bool FQt;  // the application comes before any widget
  std::filesystem::path FFolder;
  bool FMade;
  zv::ThxShowStartup FStartup;
  std::shared_ptr<zv::ThxTestLiveOutput> FTokens;
  zv::ThxShowController FOwner;

 public:
  zv::ThxPresentation* Scripture = nullptr;
  zv::ThxSlideSelector List{nullptr};
};

void BM_SlideRowsFullLoad(benchmark::State& state) {
  TSlidesFixture f;
  for (auto _ : state) {
    f.List.RefreshDataInline(nullptr);
    f.Rows(1, kSlides);
  }
}
BENCHMARK(BM_SlideRowsFullLoad)->Unit(benchmark::kMillisecond);

void BM_SlideRowsOneScreenDeepInTheList(benchmark::State& state) {
  TSlidesFixture f;
  for (auto _ : state) {
    f.List.RefreshDataInline(nullptr);
    f.Rows(kSlides - kScreenRows + 1, kSlides);
  }
}
BENCHMARK(BM_SlideRowsOneScreenDeepInTheList)->Unit(benchmark::kMillisecond);

}  // namespace
