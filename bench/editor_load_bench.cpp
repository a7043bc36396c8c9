// The presentation editor's deferred load of a 100-slide song from the
// song library until the designer has presented its first frame: the song
// read and built, the outline, the slide list and the designer set up.
// Goal: under 500 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "../output/tests/support/memory_window_system.h"
#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DBSchemas.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "bench_home.h"
#include "bench_serve.h"
#include "bench_qt.h"
#include "bench_text_element.h"

namespace {

using namespace zv;

// A song library in the bench's home holding one song of Count slides.
std::string MakeSongLibrary(const std::string& Folder, int Count) {
  const std::string data = Folder + "/data/";
  std::filesystem::create_directories(data);
  for (int index = 0; index < kLibraryDBCount; ++index)
    TzvDatabase::CreateDB(index, data + DatabaseFileName(index), u"en_US");
  ThxShowController owner;
  ThxPresentation* song = owner.PresentationList().CreatePresentation(ptSong);
  song->SetUID(CreateUID());
  song->SetTitle(u"Long Song");
  for (int i = 0; i < Count; ++i) {
    ThxSlideElement* e = song->CreateSlide()->CreateElement(etText, -1);
    e->SetUID(u"CONTENT_SONG");
    e->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
    bench::SetElementText(e, Utf8ToUtf16("Verse " + std::to_string(i + 1) + " line one\r\nLine two\r\nLine three"));
  }
  ThxPresentationsLoader::PresentationToSong(&FileMgr(), song, data, 0);
  return data;
}

void BM_EditorDeferredLoadOfALongSong(benchmark::State& state) {
  bench::EnsureFoundation();
  bench::EnsureQtApp();
  {
    TBenchHome home("zv-bench-editor");
    std::filesystem::create_directories(home.Dir + "/transitions");
    auto windows = test::TMemoryWindowSystem::Install();
    ThxShowStartup startup({home.Dir + "/transitions", std::string()});
    test::ThxShowStandIns standIns;
    ThxEditorStartup editor;
    RegisterSettingsConversion();
    RegisterLiveOutputStartup();
    const std::string data = MakeSongLibrary(home.Dir, 100);
    ThxSongSelector songs(nullptr);
    songs.SetBounds(0, 0, 400, 300);
    songs.HandleNeeded();
    songs.SetLibraryID(1);
    songs.SetDataPath(data);
    test::DrainSelector(songs);
    songs.SetSelectedIndex(1);
    for (auto _ : state) {
      auto form = std::make_unique<TForm_PresentationEditor>(nullptr);
      form->LoadFromSong(&songs, nullptr, rSong, false, TRect(0, 0, 640, 360), GetDefaultThemeForType(ptSong), nullptr,
                         nullptr);
      form->Show();
      DispatchPostedMessages([](const TMessage& M) { return M.Msg == WM_EDITOR_DEFERRED_LOAD; });
      ThxPresentationWin* win = form->PresentationWin();
      if (!win) {
        state.SkipWithError("no designer");
        break;
      }
      // The frame the load asked for may have gone to the window before it
      // was tracked: the designer is asked for one more.
      windows->Track(win->PresentPanel());
      const platform::NativeWindow panel = win->PresentWindow();
      if (win->Renderer()) win->Renderer()->Paint();
      if (!bench::Serve([&] { return windows->Presents(panel) > 0; })) {
        state.SkipWithError("no frame");
        break;
      }
      state.PauseTiming();
      form.reset();
      state.ResumeTiming();
    }
    UnregisterLiveOutputStartup();
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    windows->Uninstall();
  }
}
BENCHMARK(BM_EditorDeferredLoadOfALongSong)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
