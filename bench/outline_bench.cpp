// The outline editor's refresh after one slide of a long song changed: the
// other slides keep their paragraphs, only the changed one is rebuilt and
// the text is formatted again. Goal: under 20 ms for 300 slides.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "HX.Strings.h"
#include "ZV.EditorStartup.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "bench_qt.h"
#include "bench_text_element.h"

namespace {

void BM_OutlineRefreshAfterOneSlideChanged(benchmark::State& state) {
  zv::bench::EnsureQtApp();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zv-outline-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    zv::ThxShowStartup startup({folder.string(), std::string()});
    zv::ThxEditorStartup editor;
    zv::ThxShowController owner;
    zv::ThxPresentation* song = owner.PresentationList().CreatePresentation(zv::ptSong);
    std::vector<zv::ThxSlideElement*> texts;
    for (int i = 0; i < 300; ++i) {
      zv::ThxSlideElement* e = song->CreateSlide()->CreateElement(zv::etText, -1);
      e->SetUID(u"CONTENT_SONG");
      e->ForegroundPainter()->SetResource(new zv::ThxTextResource(zv::CreateUID()));
      zv::bench::SetElementText(e, u"Line one of the verse\r\nLine two of the verse\r\nLine three\r\nLine four");
      texts.push_back(e);
    }
    zv::ThxOutlineEdit edit(nullptr);
    edit.SetBounds(0, 0, 400, 600);
    edit.HandleNeeded();
    edit.SetPresentation(song);
    int round = 0;
    for (auto _ : state) {
      zv::bench::SetElementText(texts[150],
                  zv::Utf8ToUtf16("Changed line " + std::to_string(++round)) + u"\r\nSecond line");
      edit.RefreshData(false);
    }
    edit.SetPresentation(nullptr);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OutlineRefreshAfterOneSlideChanged)->Unit(benchmark::kMillisecond);

}  // namespace
