// Reading and writing a 200-slide presentation (5 elements a slide: a colour
// box, two text boxes, a shape box and the slide's own background) through a
// package database file. The write replaces the stored presentation with its
// kept row ids, as an editor's save does; the read builds the presentation
// with its themes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HX.DPIHelper.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SQLiteDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"

namespace {

constexpr int kSlides = 200;

// Builds the services, a blank default theme, an empty database file and a themed presentation in
// memory, then stores that presentation once. The write benchmark stores the same object again,
// and the read benchmark loads it back by RowID.
struct TPresRig {
  TPresRig() {
    zv::InitializeHXSync();
    zv::RegisterSingleMonitorPPI(96);
    Startup = std::make_unique<zv::ThxModelStartup>();
    zv::RegisterColorResourceKind();
    zv::ThxTextResource::RegisterResourceClass();
    zv::RegisterPresentationTokenRows({[](zv::ThxSQLDB&, int64_t, zv::ThxPresentation&) {},
                                       [](zv::ThxSQLDB&, int64_t, zv::ThxPresentation&) {}});
    Blank = std::make_unique<zv::ThxPresentation>(zv::ptPresentationTheme);
    Blank->SetUID(u"BLANK");
    // The lookup hands out a raw pointer to Blank through the captured this, so it must be cleared
    // before Blank is freed, as the destructor does.
    zv::RegisterDefaultThemeLookup([this](zv::ThxPresentationType) { return Blank.get(); });
    DB = zv::ThxPresentationFile::CreateDBLow(zv::AddPathDelimiter(Dir) + "main.db", true);
    Presentation = std::make_unique<zv::ThxPresentation>(zv::ptPresentation);
    Presentation->SetUID(u"{BENCH}");
    Presentation->SetAutoThemeLow(false);
    zv::ThxPresentation* theme = Presentation->Themes().CreatePresentation(zv::ptPresentationTheme);
    theme->SetUID(u"{THEME}");
    AddSlide(*theme)->SetUID(u"MASTER");
    for (int i = 0; i < kSlides; ++i) {
      zv::ThxSlide* slide = AddSlide(*Presentation);
      slide->SetUID(u"S" + zv::Utf8ToUtf16(std::to_string(i)));
      // All slides point at the one theme held in the presentation's own Themes() list.
      slide->SetTheme(theme);
      // Element 0 is a shape with a colour background, elements 1 and 2 are text; the first
      // position value steps through 0, 0.1 and 0.2.
      for (int e = 0; e < 3; ++e) {
        zv::ThxSlideElement* element = slide->CreateElement(e == 0 ? zv::etShape : zv::etText, -1);
        element->SetUID(u"E" + zv::Utf8ToUtf16(std::to_string(e)));
        element->SetPositionLow(0.1f * e, 0.2f, 0.3f, 0.4f);
        if (e == 0) {
          auto color = std::make_unique<zv::ThxColorResource>(zv::CreateUID());
          // Multiplying by 0x010101 repeats one byte in all three channels: slide 0 gives
          // 0x000000, slide 199 gives 0xC7C7C7. The modulo keeps that byte below 256, so a larger
          // kSlides would not carry into the next channel.
          color->SetColor(zv::TColor(0x010101 * (i % 200)));
          element->BackgroundPainter()->SetResource(color.release());
        } else {
          zv::ThxPresentation::CreateTextResource(element, zv::CreateUID());
        }
      }
    }
    RowID = zv::ThxPresentationsLoader::PresentationToDB(nullptr, *DB, Presentation.get(), 0, 0, false, true);
  }
  // The presentation and the database go while the registered callbacks and the startup object
  // still exist. The folder is removed after the database is released, and the error_code overload
  // keeps a failed removal from throwing out of the destructor.
  ~TPresRig() {
    Presentation.reset();
    DB.reset();
    zv::RegisterDefaultThemeLookup({});
    zv::RegisterPresentationTokenRows({});
    Blank.reset();
    Startup.reset();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
    zv::FinalizeHXSync();
  }
  static zv::ThxSlide* AddSlide(zv::ThxPresentation& Owner) {
    return Owner.SlideList().Add(std::make_unique<zv::ThxSlide>(&Owner.SlideList()));
  }

  // The member initializer runs before the constructor body, which needs the folder to create
  // main.db.
  std::string Dir = zv::CreateTempFolder("zvbench-pres");
  std::unique_ptr<zv::ThxModelStartup> Startup;
  std::unique_ptr<zv::ThxPresentation> Blank;
  std::unique_ptr<zv::ThxSQLDB> DB;
  std::unique_ptr<zv::ThxPresentation> Presentation;
  int64_t RowID = 0;
};

// The rig is built before the loop and so is not timed. Its constructor has already stored the
// presentation, so the first timed write also meets stored rows.
void BM_StoragePresentationWrite(benchmark::State& state) {
  TPresRig rig;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        zv::ThxPresentationsLoader::PresentationToDB(nullptr, *rig.DB, rig.Presentation.get(), 0, 0, false, true));
  state.SetItemsProcessed(state.iterations() * kSlides);
}

void BM_StoragePresentationRead(benchmark::State& state) {
  TPresRig rig;
  for (auto _ : state) {
    // The result is owned by the loop body, so freeing the loaded presentation counts in each
    // iteration's time.
    std::unique_ptr<zv::ThxPresentation> read(zv::ThxPresentationsLoader::DBToPresentation(
        nullptr, nullptr, rig.DB.get(), "", nullptr, nullptr, u"", u"", rig.RowID, false, true));
    benchmark::DoNotOptimize(read.get());
  }
  state.SetItemsProcessed(state.iterations() * kSlides);
}

BENCHMARK(BM_StoragePresentationWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoragePresentationRead)->Unit(benchmark::kMillisecond);

}  // namespace
