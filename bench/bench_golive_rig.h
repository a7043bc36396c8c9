// The benches' main window: offscreen on a fresh data profile over two
// 1920x1080 monitors, its three outputs painting on the software device
// (into the in-memory window system once TrackOutputs has handed it their
// windows), the alternate and fold-back outputs switched on, and two songs ("Lanterns", "Harbour") made as the main
// window makes its items. The show services load the shapes' presets as
// the program's do, so the elements get their default shapes.
#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "../model/tests/support/ZV.TestLiveOutput.h"
#include "../output/tests/support/memory_window_system.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HX.Screens.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.ShowStartup.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "bench_home.h"
#include "bench_qt.h"
#include "bench_serve.h"
#include "main.h"

namespace zv::bench {

inline ThxPresentationWin* DisplayOf(TForm_LiveOutput* Output) {
  return Output ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

struct TGoLiveRig {
  TBenchHome Home{"zv-bench-golive"};
  std::unique_ptr<ThxScreensOverride> Screens;
  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxShowStartup> Startup;
  // The ledger views' editors need the editor's services, as in the program.
  std::unique_ptr<ThxEditorStartup> Editor;
  std::shared_ptr<ThxTestLiveOutput> Tokens;
  std::unique_ptr<TFormZevarinthalMain> Form;
  std::unique_ptr<ThxShowController> Items;
  ThxPresentation* Songs[2] = {nullptr, nullptr};

  TGoLiveRig() {
    bench::EnsureFoundation();
    bench::EnsureQtApp();
    ThxScreen second = MakeScreen(1920, 1080, 96, false);
    second.Info.Left = 1920;
    Screens =
        std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96), second});
    Windows = test::TMemoryWindowSystem::Install();
    std::filesystem::create_directories(Home.Dir + "/transitions");
    Startup = std::make_unique<ThxShowStartup>(
        ThxShowStartupOptions{Home.Dir + "/transitions", std::string(ZV_DEFAULT_PRESET_FILE)});
    Editor = std::make_unique<ThxEditorStartup>();
    // The live output's token stores and rows are a later subsystem's.
    Tokens = ThxTestLiveOutput::Register();
    RegisterPresentationTokenRows(
        {[](ThxSQLDB&, int64_t, ThxPresentation&) {}, [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
    RegisterSettingsConversion();
    RegisterProfileDataCheck();
    // No first line of the songs here is a section title.
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
    TzvProfilesMgr(&FileMgr())
        .CreateNewProfile("Bench", Home.Dir + "/profiles/Bench/", "Main", "en_US", true);
    SetParamStrings({u"ProfileName=Bench"});
    Form = std::make_unique<TFormZevarinthalMain>(nullptr);
    Form->Perform(kMsgMainDeferredStart);
    if (!Form->FormLiveOutput()) return;
    Form->SetAltEnabled(true);
    Form->SetFoldBackEnabled(true);
    Items = std::make_unique<ThxShowController>();
    for (int i = 0; i < 2; ++i) Songs[i] = Song(i == 0 ? u"Lanterns" : u"Harbour");
  }
  ~TGoLiveRig() {
    if (ThxPaintedShowController* live = Live()) live->AbortThreads();
    Items.reset();
    Form.reset();
    // The outputs go by deferred deletion; left to the application's end they
    // would be destroyed after Qt's own statics.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterRTFSongLabelTest({});
    RegisterDatabaseCheck(nullptr);
    RegisterConvertSettings(nullptr);
    RegisterPresentationTokenRows({});
    ThxTestLiveOutput::Unregister();
    Startup.reset();
    Editor.reset();
    Windows->Uninstall();
    SetParamStrings({});
  }

  ThxPaintedShowController* Live() const {
    ThxPresentationWin* display = Form ? DisplayOf(Form->FormLiveOutput()) : nullptr;
    return display ? display->ShowController() : nullptr;
  }
  // The in-memory window system presents only into the windows it tracks:
  // an output's swap chain into any other has no back buffer, and its passes
  // clear an empty frame without painting a controller. Tracks the present
  // panels of the live, alternate and fold-back outputs and asks each for a
  // frame, on which its swap chain is made; false when one has no display.
  bool TrackOutputs() {
    if (!Form) return false;
    for (TForm_LiveOutput* output : {Form->FormLiveOutput(), Form->FormAltOutput(), Form->FormFoldBackOutput()}) {
      ThxPresentationWin* display = DisplayOf(output);
      if (!display || !display->PresentPanel()) return false;
      Windows->Track(display->PresentPanel());
      display->Renderer()->Invalidate();
    }
    return true;
  }
  ThxPresentationsRenderer* LiveRenderer() const {
    ThxPresentationWin* display = Form ? DisplayOf(Form->FormLiveOutput()) : nullptr;
    return display ? display->Renderer() : nullptr;
  }

  // Verses verses, one slide each, with the live theme and the default song
  // theme as the main window builds its items.
  ThxPresentation* Song(const std::u16string& Title, int Verses = 6) {
    ThxSongData data;
    data.Title = Title;
    data.Words = u"{\\rtf1\\ansi ";
    for (int verse = 1; verse <= Verses; ++verse)
      data.Words += u"Verse " + Utf8ToUtf16(std::to_string(verse)) +
                    u" of the evening song\\par Lines that the choir sings\\par\\par ";
    data.Words += u"}";
    ThxPresentation* song = nullptr;
    ThxPresentationsLoader::CreateUpdateSongPresentation(&Items->PresentationList(), song,
                                                         Form->GetLiveGlobalTheme(),
                                                         Form->GetDefaultTheme(ptSong), data, ptSong);
    if (song) song->SetCurrentSlideNumLow(1);
    return song;
  }

  // The live output's frame shows Title.
  bool LiveShows(const std::u16string& Title) {
    ThxPaintedShowController* live = Live();
    ThxScopedModelLock<ThxShowController> lock(live);
    ThxSlide* current = live->GetCurrentSlide();
    ThxPresentation* shown = current ? current->Presentation() : nullptr;
    return shown && shown->Title() == Title;
  }
};


}  // namespace zv::bench
