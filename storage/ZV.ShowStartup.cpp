/*
 * Runs a fixed table of start and stop actions, forward in the constructor and backward on
 * teardown, with one counter telling how many have completed. The step names handed out come from
 * the same table, so they cannot drift from what runs. The model start-up object is the one thing
 * the steps pass on through their arguments; the other steps work on process-wide registrations.
 * The song loader at the end is independent of the table's code, but a default song theme must be
 * available when it is called.
 */
#include "ZV.ShowStartup.h"

#include <filesystem>
#include <functional>

#include "HX.AdvEditFontFallback.h"
#include "HX.BitmapFieldImage.h"
#include "HX.ContextGL.h"
#include "HX.DPIHelper.h"
#include "HX.ICULib.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.PolygonWrap.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "ZV.Presentations.h"
#include "ZV.FoldBackPaintBuffer.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementFoldBackTarget.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementWeb.h"

namespace zv {

namespace {

// A Start that throws is not counted as started, so its own Stop is never called; it must not
// leave anything half made that needs undoing. Both actions receive the owner's model pointer by
// reference, which lets one step create the model and its Stop free it.
struct TStartupStep {
  const char* Name;
  std::function<void(ThxShowStartup& Owner, const ThxShowStartupOptions& Options,
                     std::unique_ptr<ThxModelStartup>& Model)>
      Start;
  std::function<void(std::unique_ptr<ThxModelStartup>& Model)> Stop;
};

// Fills the Stop place of steps that undo nothing. The teardown calls each entry without testing
// it, and calling an empty std::function would throw.
void Nothing(std::unique_ptr<ThxModelStartup>&) {}

// The one list: every program and probe that shows library items starts
// through it, so the order is the same everywhere.
const std::vector<TStartupStep>& Steps() {
  // Built on first use and unchanged afterwards, which matters because FStarted is an index into
  // this list.
  static const std::vector<TStartupStep> steps = {
      {"HX.Sync", [](auto&, auto&, auto&) { InitializeHXSync(); }, [](auto&) { FinalizeHXSync(); }},
      {"HX.MsgHandler", [](auto&, auto&, auto&) { InitializeHXMsgHandler(); },
       [](auto&) { FinalizeHXMsgHandler(); }},
      {"HX.LogList", [](auto&, auto&, auto&) { InitializeHXLogList(); }, [](auto&) { FinalizeHXLogList(); }},
      {"HX.SQLite3Lib", [](auto&, auto&, auto&) { ThxSQLite3Dependecies::CheckForErrors(); }, Nothing},
      {"HX.ICULib", [](auto&, auto&, auto&) { ThxICUDependecies::CheckForErrors(); }, Nothing},
      {"HX.BitmapFieldImage", [](auto&, auto&, auto&) { RegisterPixelCodecs(); }, Nothing},
      {"HX.AdvEditFontFallback", [](auto&, auto&, auto&) { InitFontFallbacks(); },
       [](auto&) { DoneFontFallbacks(); }},
      {"HX.WordWrapUtils.ICU", [](auto&, auto&, auto&) { RegisterICUWordBreaks(); }, Nothing},
      {"HX.WordWrapUtils", [](auto&, auto&, auto&) { RegisterFontTextMeasurer(); }, Nothing},
      {"HX.PolygonWrap", [](auto&, auto&, auto&) { RegisterPolygonWrapLoader(); }, Nothing},
      {"HX.DPIHelper (one 96-dpi monitor)", [](auto&, auto&, auto&) { RegisterSingleMonitorPPI(96); },
       Nothing},
      {"HX.ContextGL (the render device)", [](auto&, auto&, auto&) { RegisterRenderContexts(); },
       [](auto&) { FinalizeRenderContexts(); }},
      {"ZV.Presentations (model start-up)",
       [](auto&, const ThxShowStartupOptions& Options, std::unique_ptr<ThxModelStartup>& Model) {
         // Held by the owner but freed by this step's Stop, so the model goes after the later
         // steps are undone and before the earlier ones.
         Model = std::make_unique<ThxModelStartup>(Options.ShapesPresetFile);
       },
       [](std::unique_ptr<ThxModelStartup>& Model) { Model.reset(); }},
      {"ZV.SlideElement resource kinds",
       [](auto&, auto&, auto&) {
         RegisterMediaResourceKinds();
         RegisterColorResourceKind();
         RegisterGradientResourceKind();
         ThxTextResource::RegisterResourceClass();
         ThxShapeResource::RegisterResourceClass();
         RegisterWebResourceKind();
         RegisterFoldBackTargetResourceKind();
       },
       Nothing},
      {"ZV.FoldBackPaintBuffer", [](auto&, auto&, auto&) { RegisterFoldBackPaintBuffer(); }, Nothing},
      {"ZV.ShowController (slide play-back)",
       [](auto&, auto&, auto&) { RegisterSlidePlayBack(CreateSlidePlayBack()); },
       [](auto&) { RegisterSlidePlayBack(nullptr); }},
      {"ZV.PresentationsTransition",
       [](auto&, const ThxShowStartupOptions& Options, auto&) {
         // With the error code, a path that cannot be examined answers false instead of raising a
         // filesystem error, so it ends in the same message as a missing folder.
         std::error_code error;
         if (Options.TransitionsFolder.empty() ||
             !std::filesystem::is_directory(Options.TransitionsFolder, error))
           throw Exception("The transitions folder \"" + Options.TransitionsFolder + "\" does not exist");
         InitializePresentationsTransition(std::make_unique<ThxPresentationsTransition>(
             Options.TransitionsFolder, DefaultTransitionLibraryFile(), false));
       },
       [](auto&) { FinalizePresentationsTransition(); }},
      {"ZV.ShowControllerPainting (renderer factory)",
       [](auto&, auto&, auto&) { RegisterPresentationsRendererFactory(); },
       [](auto&) { UnregisterPresentationsRendererFactory(); }},
      {"ZV.PresentationsLoader (media storage)", [](auto&, auto&, auto&) { RegisterMediaStorage(); },
       [](auto&) { UnregisterMediaStorage(); }},
      {"ZV.PresentationsLoader (model services)", [](auto&, auto&, auto&) { RegisterLoaderModelServices(); },
       [](auto&) { UnregisterLoaderModelServices(); }},
  };
  return steps;
}

}  // namespace

const std::vector<std::string>& ShowStartupSteps() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TStartupStep& step : Steps()) list.push_back(step.Name);
    return list;
  }();
  return names;
}

// FStarted grows only after a Start has returned. If the step at index 3 throws, FStarted is still
// 3 and the entries 2, 1 and 0 are undone.
ThxShowStartup::ThxShowStartup(const ThxShowStartupOptions& Options) : FOptions(Options) {
  const std::vector<TStartupStep>& steps = Steps();
  try {
    for (; FStarted < steps.size(); ++FStarted) steps[FStarted].Start(*this, FOptions, FModel);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the undoing has to
    // happen here.
    Stop(FStarted);
    throw;
  }
}

ThxShowStartup::~ThxShowStartup() { Stop(FStarted); }

// Count is lowered before it is used as an index, so 0 does nothing. This also runs from the
// destructor, where an escaping exception would end the program, so a Stop action must not throw.
void ThxShowStartup::Stop(size_t Count) {
  const std::vector<TStartupStep>& steps = Steps();
  while (Count > 0) steps[--Count].Stop(FModel);
  FStarted = 0;
}

ThxPresentation* LoadLibrarySong(const std::string& DataFolder, const std::u16string& Title,
                                 ThxPresentationList& List) {
  const std::string data = TzvFolderLibraryFiles(DataFolder).GetDataPath();
  // Opening reads only files that exist, so a wrong folder gets no new
  // library.
  std::unique_ptr<ThxSQLDB> songs = ThxPresentationsLoader::OpenSongDB(data, true, false);
  if (!songs) throw Exception("No song library in " + DataFolder);
  // Titles may repeat; the lowest rowid wins, so repeated calls give the same song.
  const int64_t row = songs->ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM song WHERE title=%s ORDER BY rowid LIMIT 1", SingleQuoted(Title)));
  if (row <= 0) throw Exception("No song titled \"" + Utf16ToUtf8(Title) + "\" in " + DataFolder);
  // Checked before the song is built, so a missing theme leaves List as it was.
  ThxPresentation* theme = GetDefaultThemeForType(ptSong);
  if (!theme) throw Exception("There is no default song theme");
  ThxPresentation* song =
      ThxPresentationsLoader::SongToPresentationLow(nullptr, &List, *songs, row, nullptr, theme);
  if (!song) throw Exception("No song titled \"" + Utf16ToUtf8(Title) + "\" in " + DataFolder);
  return song;
}

}  // namespace zv
