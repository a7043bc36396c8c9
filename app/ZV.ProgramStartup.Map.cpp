// The registration map: one row per registration point of the tree, in the
// order the program fills them (see ZV.ProgramStartup.h).
#include <memory>

#include "HX.NewTekFormat.h"
#include "HX.NewTekNDI.h"
#include "HX.NewTekNDISend.h"
#include "HX.Bibles.h"
#include "HX.Downloader.h"
#include "HX.FileUpdater.h"
#include "HX.AppUpdateHelper.h"
#include "ZV.OutputWebView.h"
#include "ZV.OutputWebBrowser.h"
#include "HXform.Downloader.VCL.h"
#include "HX.AdvEditClipboard.VCL.h"
#include "HX.AdvEditSpeller.h"
#include "HX.DPIHelper.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertData.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.MainServices.h"
#include "ZV.MediaListStartup.h"
#include "ZV.OldOptionsImport.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.PowerPointThumbnails.h"
#include "ZV.PresentationsScripture.h"
#include "ZV.SlideElementPowerPoint.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteStream.h"
#include "HX.DVDClipServices.h"
#include "HX.DVDList.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ShowController.h"
#include "ZV.SongActivity.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVform.Splash7.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "ZVform.Login.VCL.h"
#include "ZV.CloudHelper.h"
// The web layer's helper (the storage layer has a header of the same name).
#include "../web/ZV.DemoDownloadHelper.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "main.h"

namespace zv {

namespace {

using Proc = std::function<void()>;
using Query = std::function<bool()>;

// Makes a row that the program fills itself, in the stage before the show start-up. Point names
// the slot that gets filled, which need not be the function that Fill calls: the row
// RegisterConvertSettings is filled by RegisterSettingsConversion and cleared by
// RegisterConvertSettings(nullptr). Fill and Clear are a pair, so a change to what Fill registers
// needs a matching change in Clear. Filled is optional, and a row without it says nothing on
// whether its point is filled.
TzvRegistrationPoint Settings(const char* Point, const char* Header, const char* What, Proc Fill, Proc Clear,
                              Query Filled = {}) {
  TzvRegistrationPoint row;
  row.Kind = TzvPointKind::Program;
  row.Stage = TzvPointStage::Settings;
  // By takes What here, a description of the service. In Startup rows the same field names who
  // fills the point, and in NotStartup rows it holds the reason why start-up does not, so read By
  // together with Kind.
  row.Point = Point, row.Header = Header, row.By = What;
  // The callables come in by value and are moved on into the row. The lambdas in the table capture
  // nothing, so no row refers to a local of MakeMap.
  row.Fill = std::move(Fill), row.Clear = std::move(Clear), row.Filled = std::move(Filled);
  return row;
}

// Makes the same kind of row for the stage after the show start-up. A point belongs here when the
// show start-up would set it again: RegisterMonitorPPIFromRect replaces the single 96-dpi monitor
// that ThxShowStartup registers, and its Clear puts that one back instead of leaving the point
// empty. Where a row takes nothing back, as with RegisterPowerPointResourceKind, Clear is an empty
// lambda, so it can still be called.
TzvRegistrationPoint Service(const char* Point, const char* Header, const char* What, Proc Fill, Proc Clear,
                             Query Filled = {}) {
  // Settings sets the shared fields, so a field added to Program rows needs setting in one place
  // only. The row comes back marked with the earlier stage, which the next line has to correct.
  TzvRegistrationPoint row = Settings(Point, Header, What, std::move(Fill), std::move(Clear), std::move(Filled));
  row.Stage = TzvPointStage::Service;
  return row;
}

// Makes a row for a point that other start-up code fills. It sets no Fill, Clear or Stage, so
// there is nothing to run for it: the row records who does the work, and a Filled query, where
// given, can check the result. RegisterDVDBackend has such a query, which asks whether
// DVDBackend() is non-null. Giving such a point a Fill of its own as well would register it twice.
TzvRegistrationPoint Startup(const char* Point, const char* Header, const char* By, Query Filled = {}) {
  TzvRegistrationPoint row;
  row.Kind = TzvPointKind::Startup;
  // By names a start-up object, or says "row X" for a point that is filled in the course of X's
  // Fill. RegisterDVDBackend says "row RegisterDVDClipServices", so its filler is found by looking
  // up that Point in the map. These names are plain text: when a row or a start-up object is
  // renamed, the compiler does not find the texts that mention it.
  row.Point = Point, row.Header = Header, row.By = By, row.Filled = std::move(Filled);
  return row;
}

// Where: the folder whose build brings the service ("web"), or the folder
// and the unit that will implement it ("media:HX.PosterFrames"), for a
// point whose folder is built already.
TzvRegistrationPoint Pending(const char* Point, const char* Header, const char* Where, const char* Subject) {
  TzvRegistrationPoint row;
  row.Kind = TzvPointKind::Pending;
  row.Point = Point, row.Header = Header, row.By = Where, row.Subject = Subject;
  return row;
}

// Makes a row for a function that is named like a registration point but that the program's
// start-up does not fill. The row gives a reader who looks up the name an answer instead of a gap.
// As with Startup rows, there is no Fill or Clear to run.
TzvRegistrationPoint NotStartup(const char* Point, const char* Header, const char* Why) {
  TzvRegistrationPoint row;
  row.Kind = TzvPointKind::NotStartup;
  // Why holds the reason as text: RegisterModelTickSource, for one, is a test hook, and programs
  // keep the real clock.
  row.Point = Point, row.Header = Header, row.By = Why;
  return row;
}

// The media library's view of the program's DVD list.
class TzvGlobalDVDListLookup : public IhxDVDListLookup {
 public:
  // Asks GlobalDVDList() again on each call rather than keeping a reference. The adapter has no
  // state of its own, so its answers come from the list as it stands at that moment, and dropping
  // the adapter leaves the list as it was. For an unknown serial number the result is whatever the
  // list returns.
  int IndexOfSerialNumber(const std::u16string& SerialNumber) override {
    return GlobalDVDList().IndexOfSerialNumber(SerialNumber);
  }
  // Handles go straight into the global list and the adapter keeps no record of them. Clearing the
  // lookup with RegisterDVDListLookup(nullptr) therefore takes no handle out of the list: whoever
  // added one has to remove it, through a lookup that is still there or on the list itself.
  void AddNotifyHandle(const IhxMsgHandlePtr& Handle) override { GlobalDVDList().AddNotifyHandle(Handle); }
  void RemoveNotifyHandle(const IhxMsgHandlePtr& Handle) override { GlobalDVDList().RemoveNotifyHandle(Handle); }
};

// These texts go into By for points that share a filler, so that their rows change together when a
// start-up object moves. They are there to be read and searched; nothing in this unit calls the
// code they name.
constexpr char kControls[] = "ThxControlsStartup (controls/HX.ControlsStartup.cpp)";
constexpr char kShow[] = "ThxShowStartup (storage/ZV.ShowStartup.cpp)";
// "Through" puts the start-up object first and then the step by which it gets to the point. Such
// chains can be followed from row to row: RegisterFontTextMeasurer carries kShow, and
// RegisterTextMeasurer says that it is reached through RegisterFontTextMeasurer.
constexpr char kModel[] = "ThxShowStartup, through the model's start-up (model/ZV.Presentations.cpp)";
// RegisterMediaResourceKinds has its own row, with kShow as its filler. The single kinds that it
// leads to, such as RegisterImageResourceKind, carry this text instead.
constexpr char kKinds[] = "ThxShowStartup, through the model's resource kinds (RegisterMediaResourceKinds and the rest)";
constexpr char kLoader[] = "ThxShowStartup, through RegisterLoaderModelServices";
constexpr char kMedia[] = "ThxShowStartup, through RegisterMediaStorage";
// The condition is part of the text: without the NDI runtime, RegisterNDISoundSource stays
// unfilled, and that is a normal state rather than a failed start-up.
constexpr char kMediaNDI[] = "ThxMediaStartup, while the NDI runtime is loaded (media/ZV.MediaStartup.cpp)";
// Names the row that leads to the three token points. Its Fill calls RegisterLiveOutputStartup and
// its Clear calls UnregisterLiveOutputStartup, so the token rows need no Fill or Clear of their
// own.
constexpr char kLiveOutput[] = "RegisterLiveOutputStartup (row RegisterLiveOutputServices)";
// Points with this text follow the lifetime of the window rather than a start-up stage. Before the
// window is made and after it is gone they have no filler, so code that goes through the point of
// RegisterScheduleOpener, for one, has to cope with an empty one.
constexpr char kMain[] = "the main window (TFormZevarinthalMain), while it exists";

// Subjects of the issues that fill the pending points.
constexpr char kDemo[] = "The web tab, the Getting Started window and the demo content";

// Builds the whole table. The first block holds the Settings rows, and the Service rows come after
// it. The Startup and NotStartup rows among and after them run nothing, so they may stand where
// they read best. For rows with a Fill, position is order: RegisterSongHistoryRecorder has to come
// before anything imports songs, and RegisterFileUpdaterService before its first user asks for it.
// Making the table registers nothing, because the work sits inside lambdas that have not run yet.
std::vector<TzvRegistrationPoint> MakeMap() {
  // The braces go through a std::initializer_list, whose elements are const, so each row is copied
  // into the vector, not moved. Fill and Clear have to be copyable for this, which std::function
  // demands anyway: a lambda that captured a unique_ptr would not compile here.
  return {
      // ---- Filled by this start-up, before the show start-up -------------------
      Settings("RegisterConvertSettings", "storage/ZV.FileMgr.h", "the settings store's conversion",
               [] { RegisterSettingsConversion(); }, [] { RegisterConvertSettings(nullptr); }),
      Settings("RegisterDatabaseCheck", "storage/ZV.FileMgr.h", "the profile data check",
               [] { RegisterProfileDataCheck(); }, [] { RegisterDatabaseCheck(nullptr); }),
      Settings("RegisterOldOptionsImport", "storage/ZV.ConvertData.h",
               "the options window's import of older output options (ImportOldOptions)",
               [] { RegisterOldOptionsImport(ImportOldOptions); }, [] { RegisterOldOptionsImport(nullptr); }),
      Settings("RegisterCollectionRuleSQLBuilder", "storage/HX.SearchUtils.h",
               "the smart collections' rule SQL and the feed kinds' icons", [] { RegisterMediaListServices(); },
               [] { UnregisterMediaListServices(); }),
      Settings("RegisterLabelKindFunctions", "settings/store/ZV.SongLabels.h", "the song label table's kinds",
               [] { RegisterSongLabelKinds(); }, [] { RegisterLabelKindFunctions({}); },
               [] { return LabelKindFunctionsRegistered(); }),
      Settings("RegisterLiveOutputServices", "model/ZV.LiveOutputIntf.h",
               "the live output's token stores and token rows", [] { RegisterLiveOutputStartup(); },
               [] { UnregisterLiveOutputStartup(); }, [] { return LiveOutputServicesRegistered(); }),
      Settings("RegisterRTFSongLabelTest", "textengine/ZV.AdvEditRTFSong.h", "the song section label test",
               [] {
                 // The lambda passes the text and AllowGeneric on unchanged, so the text engine's
                 // label test gives the same answer as IsSongLabelText. Clear puts an empty
                 // callable in its place.
                 RegisterRTFSongLabelTest(
                     [](const std::u16string& Text, bool AllowGeneric) { return IsSongLabelText(Text, AllowGeneric); });
               },
               [] { RegisterRTFSongLabelTest({}); }),

      // ---- Filled by this start-up, after the show start-up --------------------
      // The show start-up assumes one 96-dpi monitor; the program has its real ones.
      // The remote delegate answers the schedule list's row tables; the
      // server that listens for devices goes with it (made when the main
      // window turns remote control on).
      Service("RegisterRemoteDelegate", "libraries/schedule/ZVctrl.ScheduleSelector.h", "the remote-control delegate",
              [] {
                // One delegate is made and handed to both the global slot and the schedule list's
                // point, so code that reaches it by either way meets the same object. Making one
                // for each would split the remote-control state in two.
                auto delegate = std::make_shared<ThxRemoteDelegate>();
                // The global slot is set first, so once the schedule list's point is filled the
                // delegate can be found both ways.
                SetGlobalRemoteDelegate(delegate);
                RegisterRemoteDelegate(delegate);
              },
              [] {
                // The server goes first, while the delegate it works with is still registered; the
                // schedule list's point follows, and the global slot comes last. Fill does not
                // make the server: that happens later, when remote control is turned on, so this
                // step also runs in a session that never had one.
                FreeGlobalRemoteServer();
                RegisterRemoteDelegate(nullptr);
                // Fill set this slot first, so it is let go last. The delegate itself is freed
                // when the last shared pointer to it is dropped, which can be later than this.
                SetGlobalRemoteDelegate(nullptr);
              }),
      Service("ThxPresentationsRenderer::RegisterRemoteStreamFactory", "render/ZV.PresentationsRenderer.h",
              "the live image stream to remote devices",
              [] { ThxPresentationsRenderer::RegisterRemoteStreamFactory(CreateRemoteStream); },
              [] { ThxPresentationsRenderer::RegisterRemoteStreamFactory(nullptr); }),
      // PowerPoint files: their title, author and words for the library
      // scanner, their slide pictures for the schedule list, and the slide
      // resource that shows a PowerPoint item.
      Service("RegisterPowerPointInfoReader", "storage/ZV.FileBuilder6.h", "PowerPoint files' details",
              [] { RegisterPowerPointInfoReader(std::make_shared<ThxPowerPointInfoReader>()); },
              [] { RegisterPowerPointInfoReader(nullptr); }),
      Service("RegisterPowerPointThumbnailExtractor", "libraries/schedule/ZVctrl.ScheduleSelector.h",
              "PowerPoint slide pictures for the schedule list",
              [] { RegisterPowerPointThumbnailExtractor(std::make_shared<ThxPowerPointThumbnailExtractor>()); },
              [] { RegisterPowerPointThumbnailExtractor(nullptr); }),
      Service("RegisterPowerPointResourceKind", "powerpoint/ZV.SlideElementPowerPoint.h",
              "the PowerPoint slide resource", [] { RegisterPowerPointResourceKind(); }, [] {}),
      Service("RegisterMonitorPPIFromRect", "textengine/HX.DPIHelper.h", "the monitors' densities",
              [] { RegisterMonitorPPIFromRect([](const TRect& r) { return ThxScreens::MonitorPPIFromRect(r); }); },
              [] { RegisterSingleMonitorPPI(96); }),
      Service("RegisterFileMgrThumbnailProfile", "storage/ZV.ThumbnailProfile.h",
              "the active profile's thumbnail caches (fills ThxSlideThumbnailBuilder::RegisterThumbnailProfile)",
              [] { RegisterFileMgrThumbnailProfile(); },
              [] { ThxSlideThumbnailBuilder::RegisterThumbnailProfile({}); }),
      Startup("ThxSlideThumbnailBuilder::RegisterThumbnailProfile", "render/ZV.SlideThumbnailBuilder.h",
              "row RegisterFileMgrThumbnailProfile"),
      // A paint-thread error repeats with every frame: each distinct message is
      // written to the log once rather than in a box per frame.
      Service("RegisterNDIFormatResolution", "app/main.h", "the NDI formats' sizes, while the NDI runtime is loaded",
              [] {
                // Asked when Fill runs, not when the table is made. Without the runtime nothing is
                // registered and the point stays as it was; a runtime that is loaded later goes
                // unnoticed until Fill runs again. Clear does not ask and sets the point to null
                // in both cases.
                if (ThxNewTekNDIDependecies::NDIAvailable()) RegisterNDIFormatResolution(NewTekFormatResolution);
              },
              [] { RegisterNDIFormatResolution(nullptr); }),
      // Before any import: imports record the songs they bring in.
      Service("RegisterSongHistoryRecorder", "storage/ZV.PresentationsLoader.h",
              "the song usage history (SongHistory.db of the active profile)", [] { RegisterSongActivity(); },
              [] { RegisterSongHistoryRecorder({}); }),
      Startup("RegisterSongActivity", "libraries/songs/ZV.SongActivity.h", "row RegisterSongHistoryRecorder"),
      Service("RegisterScriptureFlow", "storage/ZV.PresentationsLoader.h",
              "scripture verses flowed into slides (libraries/scripture)",
              [] { RegisterScriptureFlow(std::make_shared<ThxScriptureFlow>()); },
              [] { RegisterScriptureFlow(nullptr); }),
      // The splash makes the list; it goes before the folder watches and the
      // file manager it was made with.
      Service("RegisterBibleTranslationsMaker", "app/ZVform.Splash7.VCL.h",
              "the process-wide Bible translation list over the profile's Bible folders",
              [] {
                // Fill registers only the maker; the list itself is made when the maker is called.
                // FileMgr() has to be usable by then, but this row does not need it at
                // registration.
                RegisterBibleTranslationsMaker([] {
                  // A second call leaves the existing list alone. Without this test
                  // CreateBibleTranslations would run again while other code may still be using
                  // the first list.
                  if (BibleTranslations()) return;
                  // Fetched inside the maker, so the three paths are those that the file manager
                  // gives at the time of the call, not those from the moment of registration.
                  TzvFileMgr& files = FileMgr();
                  CreateBibleTranslations(files.BiblePluginsPath(), files.BibleSettingsFile(),
                                          files.LocalUserDataPath());
                });
              },
              [] {
                // The maker goes first, so that nothing can make a new list through it after the
                // old one is freed. The free step runs even if the maker was never called, as when
                // the program ends before the splash.
                RegisterBibleTranslationsMaker(nullptr);
                FreeBibleTranslations();
              }),
      // Before the parser library binding first asks for its updater.
      Service("RegisterFileUpdaterService", "foundation/HX.FileUpdater.h",
              "the web file updater (downloads newer files over HTTPS)", [] { RegisterWebFileUpdater(); },
              [] { RegisterFileUpdaterService(nullptr); }),
      Startup("RegisterWebFileUpdater", "web/HX.Downloader.h", "row RegisterFileUpdaterService"),
      Service("RegisterOutputWebFactory", "output/ZV.OutputWebView.h", "the outputs' web views (Qt WebEngine)",
              [] { RegisterOutputWebBrowserFactory(); }, [] { RegisterOutputWebFactory(nullptr); }),
      Startup("RegisterOutputWebBrowserFactory", "web/ui/ZV.OutputWebBrowser.h", "row RegisterOutputWebFactory"),
      Service("RegisterSoftwareUpdateForm", "web/HX.AppUpdateHelper.h", "the Software Update form",
              [] { RegisterDownloaderForm(); }, [] { RegisterSoftwareUpdateForm(nullptr); }),
      Startup("RegisterDownloaderForm", "web/ui/HXform.Downloader.VCL.h", "row RegisterSoftwareUpdateForm"),
      Service("RegisterNewTekFormatSource", "media/feeds/HX.NewTekNDISend.h",
              "each output's NDI format for its sender (what the output window was placed with)",
              [] { RegisterNewTekFormatSource([](const std::string& Name) { return OutputNDIFormat(Name); }); },
              [] { RegisterNewTekFormatSource(nullptr); }),
      Service("TaeAdvEditClipboard::RegisterCreateMethod", "textengine/HX.AdvEditClipboard.h",
              "the editors' clipboard over the controls' clipboard", [] { RegisterAdvEditClipboard(); },
              [] { TaeAdvEditClipboard::RegisterCreateMethod({}); }),
      Service("RegisterSpellCheckConfigDialog", "textengine/richedit/HXform.SpellCheckConfig.VCL.h",
              "the spelling options dialog", [] { RegisterSpellCheckConfigDialog(); },
              [] { TaeSpellWrap::ConfigDialog = nullptr; }, [] { return bool(TaeSpellWrap::ConfigDialog); }),
      Service("ThxPresentationsRenderer::RegisterPaintExceptionReporter", "render/ZV.PresentationsRenderer.h",
              "the program log",
              [] {
                // The "paint:" prefix keeps these keys apart from others, since LogOnce and
                // LogNotice share one set. The message is part of the key: the same error on 600
                // frames gives one line, and two different messages give two. A message that
                // carries a changing value, such as a frame number, counts as new each time, so
                // keep such values out of paint errors.
                ThxPresentationsRenderer::RegisterPaintExceptionReporter(
                    [](const std::string& Message) { LogNotice("paint:" + Message, "Output paint: " + Message); });
              },
              [] { ThxPresentationsRenderer::RegisterPaintExceptionReporter({}); }),
      Service("ThxPresentationsLoader::RegisterShowControllerMaker", "storage/ZV.PresentationsLoader.h",
              "a private show controller of the model",
              [] {
                // Each call of the maker creates a new ThxShowController and passes its ownership
                // to the caller by unique_ptr, so the caller decides how long it lives.
                // Registering the maker creates no controller.
                ThxPresentationsLoader::RegisterShowControllerMaker(
                    [] { return std::make_unique<ThxShowController>(); });
              },
              [] { ThxPresentationsLoader::RegisterShowControllerMaker({}); }),

      // ---- Filled by the start-up objects the program makes --------------------
      Startup("RegisterWindowSystem", "platform/Platform.WindowPresent.h",
              "the program's window system (Zevarinthal.Run.cpp), on an X server"),
      Startup("RegisterMonitorList", "platform/Platform.Monitors.h", "ThxControlsStartup, through RegisterQtScreens"),
      Startup("ThxScreens::RegisterQtScreens", "controls/HX.Screens.h", kControls),
      Startup("RegisterCursorService", "foundation/HX.Cursor.h", kControls),
      Startup("RegisterSystemColorResolver", "foundation/HX.Colors.h", kControls),
      Startup("RegisterThemeRenderColors", "controls/HX.ThemeRenderColors.h", kControls),
      Startup("RegisterRenderThemeColors", "textengine/HX.AdvEditRenderAgg.h",
              "ThxControlsStartup, through RegisterThemeRenderColors"),
      Startup("RegisterDataTypes", "controls/HX.DragDrop.DataTypes.h", kControls),
      Startup("ThxClipboard::RegisterDefaultCreateMethod", "controls/HX.Clipboard.h", kControls),
      Startup("ThxDataObject::RegisterDefaultCreateMethod", "controls/HX.DragDrop.DataObject.h", kControls),
      Startup("ThxMessageDlg::RegisterDefaultCreateMethod", "foundation/HX.MessageDlg.h", kControls),
      Startup("ThxPleaseWaitDlg::RegisterDefaultCreateMethod", "foundation/HX.PleaseWaitDlg.h", kControls),
      Startup("ThxCustomStyleEngine::RegisterSysStyleHook", "controls/HX.CustomStyleEngine.VCL.h",
              "the controls' style engine (controls/HX.StyleEngine.VCL.cpp)"),
      Startup("RegisterThemeImageLookup", "controls/HX.ThemeColors.VCL.h",
              "ThxProgramImageCollections (Zevarinthal.Run.cpp)"),
      Startup("RegisterPixelCodecs", "render/pixels/HX.BitmapFieldImage.h", kShow),
      Startup("RegisterFieldImageFactory", "foundation/HX.Field.h", "ThxShowStartup, through RegisterPixelCodecs"),
      Startup("RegisterICUWordBreaks", "textengine/HX.WordWrapUtils.ICU.h", kShow),
      Startup("ThxWordBreaks::RegisterDefaultCreateMethod", "textengine/HX.WordWrapUtils.h",
              "ThxShowStartup, through RegisterICUWordBreaks"),
      Startup("RegisterFontTextMeasurer", "textengine/HX.WordWrapUtils.h", kShow),
      Startup("RegisterTextMeasurer", "render/pixels/HX.Bitmap.h", "ThxShowStartup, through RegisterFontTextMeasurer"),
      Startup("RegisterPolygonWrapLoader", "shapes/HX.PolygonWrap.h", kShow),
      Startup("RegisterPolygonWrapFileLoader", "textengine/HX.AdvEditFormatTypes.h",
              "ThxShowStartup, through RegisterPolygonWrapLoader"),
      Startup("RegisterSingleMonitorPPI", "textengine/HX.DPIHelper.h",
              "ThxShowStartup (one 96-dpi monitor), replaced by row RegisterMonitorPPIFromRect"),
      Startup("ThxDPIHelper::RegisterDefaultCreateMethod", "textengine/HX.DPIHelper.h",
              "ThxShowStartup, through RegisterSingleMonitorPPI"),
      Startup("RegisterRenderContexts", "render/context/HX.ContextGL.h", kShow),
      Startup("RegisterSoftContext", "render/context/HX.ContextSoft.h",
              "ThxShowStartup, through RegisterRenderContexts (the software device's switches and handles)"),
      Startup("RegisterGLContext", "render/context/HX.ContextGL.h",
              "ThxShowStartup, through RegisterRenderContexts when the GL device is chosen"),
      Startup("ThxContext::RegisterDefaultCreateMethod", "render/context/HX.Context.h",
              "ThxShowStartup, through RegisterSoftContext"),
      Startup("ThxContextHandle::RegisterDefaultCreateMethod", "render/context/HX.Context.h",
              "ThxShowStartup, through RegisterSoftContext"),
      Startup("ThxContextHandle::RegisterDefaultCreateMethodParent", "render/context/HX.Context.h",
              "ThxShowStartup, through RegisterSoftContext"),
      Startup("RegisterBuiltInContextFilters", "render/context/HX.ContextFilter.h",
              "ThxShowStartup, through RegisterSoftContext"),
      Startup("RegisterContextFilterCreateMethods", "render/context/HX.ContextBase.h",
              "ThxShowStartup, through RegisterBuiltInContextFilters"),
      Startup("RegisterShapeToXMLProc", "shapes/HX.Shape.DrawingML.PresetGeom.h", kModel),
      Startup("RegisterSongTemplateStyles", "model/ZV.SlideElementText.h", kModel),
      Startup("RegisterRTFSongTemplateStyleFlags", "textengine/ZV.AdvEditRTFSong.h",
              "ThxShowStartup, through RegisterSongTemplateStyles"),
      Startup("RegisterMediaResourceKinds", "model/ZV.SlideElementAudio.h", kShow),
      Startup("RegisterImageResourceKind", "model/ZV.SlideElementImage.h", kKinds),
      Startup("RegisterVideoResourceKinds", "model/ZV.SlideElementVideo.h", kKinds),
      Startup("RegisterAudioResourceKind", "model/ZV.SlideElementAudio.h", kKinds),
      Startup("RegisterFeedResourceKind", "model/ZV.SlideElementFeed.h", kKinds),
      Startup("RegisterColorResourceKind", "model/ZV.SlideElementColor.h", kKinds),
      Startup("RegisterGradientResourceKind", "model/ZV.SlideElementGradient.h", kKinds),
      Startup("ThxTextResource::RegisterResourceClass", "model/ZV.SlideElementText.h", kKinds),
      Startup("ThxShapeResource::RegisterResourceClass", "model/ZV.SlideElementShape.h", kKinds),
      Startup("RegisterWebResourceKind", "model/ZV.SlideElementWeb.h", kKinds),
      Startup("RegisterFoldBackTargetResourceKind", "model/ZV.SlideElementFoldBackTarget.h", kKinds),
      Startup("RegisterFoldBackPaintBuffer", "render/ZV.FoldBackPaintBuffer.h", kShow),
      Startup("RegisterFoldBackPaintBufferFactory", "model/ZV.SlideElementFoldBackTarget.h",
              "ThxShowStartup, through RegisterFoldBackPaintBuffer"),
      Startup("RegisterSlidePlayBack", "model/ZV.ShowController.h", kShow),
      Startup("RegisterPresentationsRendererFactory", "render/ZV.ShowControllerPainting.h", kShow),
      Startup("RegisterRendererFactory", "model/ZV.RendererView.h",
              "ThxShowStartup, through RegisterPresentationsRendererFactory"),
      Startup("RegisterMediaStorage", "storage/ZV.PresentationsLoader.h", kShow),
      Startup("RegisterMediaFileNames", "model/ZV.SlideElementImage.h", kMedia),
      Startup("RegisterResourceFileAccess", "storage/ZV.PresentationsLoader.h", kMedia),
      Startup("RegisterLoaderModelServices", "storage/ZV.PresentationsLoader.h", kShow),
      Startup("RegisterAddPresentationAtIndex", "model/ZV.Presentations.h", kLoader),
      Startup("RegisterElementFillBuilders", "model/ZV.Presentations.h", kLoader),
      Startup("RegisterPowerPointResourceLookup", "model/ZV.PresentationsQuickInfo.h", kLoader),
      Startup("RegisterSettingsConversion", "settings/store/ZV.ConvertSettingsBase.h", "row RegisterConvertSettings"),
      Startup("RegisterProfileDataCheck", "storage/ZV.DatabaseCheck.h", "row RegisterDatabaseCheck"),
      Startup("RegisterSongLabelKinds", "libraries/ZV.SongSelectParser2.h",
              "row RegisterLabelKindFunctions"),
      Startup("RegisterAdvEditClipboard", "textengine/richedit/HX.AdvEditClipboard.VCL.h",
              "row TaeAdvEditClipboard::RegisterCreateMethod"),
      Startup("RegisterLiveOutputStartup", "output/alerts/ZV.LiveOutputServices.h", "row RegisterLiveOutputServices"),
      Startup("RegisterTokenDataLookup", "model/ZV.SlideElementText.h", kLiveOutput),
      Startup("RegisterTokenDataRelease", "model/ZV.SlideElementText.h", kLiveOutput),
      Startup("RegisterPresentationTokenRows", "storage/ZV.PresentationsLoader.h", kLiveOutput),
      Startup("RegisterDefaultThemeLookup", "model/ZV.PresentationsDefaults.h", kMain),
      Startup("RegisterMainFormRepaint", "storage/ZV.DatabaseCheck.h", kMain),
      Startup("RegisterScheduleOpener", "app/main.h", kMain),
      Startup("RegisterGeometryPointEditing", "shapes/HX.Shape.DrawingML.GeomEdit.h",
              "its own unit when linked (shapes/HX.Shape.DrawingML.GeomEdit.cpp)"),
      Startup("RegisterDrawingMLGeometryEditor", "shapes/HX.Shape.DrawingML.h", "RegisterGeometryPointEditing"),
      Startup("RegisterRefitShapeGeometry", "shapes/HX.Shape.DrawingML.Shape.h",
              "the shape utilities when linked (shapes/HX.Shape.DrawingML.Utils.cpp)"),

      // ---- Not built yet: each is filled by the issue named ---------------------
      Startup("RegisterVideoBackend", "model/ZV.SlideElementVideo.h", "ThxMediaStartup (media/ZV.MediaStartup.cpp)"),
      Startup("RegisterMediaBitmapLoader", "model/ZV.SlideElementImage.h", "ThxMediaStartup (media/ZV.MediaStartup.cpp)"),
      Startup("RegisterPosterFrameCache", "storage/ZV.FileBuilder6.h", "ThxMediaStartup (media/ZV.MediaStartup.cpp)"),
      Startup("RegisterFFmpegDVDDecoderFactory", "media/ffmpeg/HX.FFmpeg.Decoder.h",
              "RegisterDVDDecoders (dvd/HX.DVD.Startup.cpp), after the media start-up"),
      Startup("RegisterDVDDecoders", "dvd/HX.DVD.Startup.h", "the program's services (app/ZV.ProgramStartup.cpp)"),
      Startup("RegisterDVDNavigator", "dvd/HX.DVDNavigator.h", "RegisterDVDDecoders (dvd/HX.DVD.Startup.cpp)"),
      Startup("ThxPresentationsRenderer::RegisterAirSendFactory", "render/ZV.PresentationsRenderer.h", kMediaNDI),
      Startup("RegisterNDISoundSource", "media/feeds/HX.NewTekNDISend.h", kMediaNDI),
      Startup("RegisterSecondPlayerFactory", "media/player/HX.VideoPlayerWrapper.h",
              "RegisterGraphPlayer (media/directshow/HX.GraphPlayer.cpp), the media start-up's graph player step"),
      Startup("RegisterGraphPlayer", "media/directshow/HX.GraphPlayer.h", "ThxMediaStartup (media/ZV.MediaStartup.cpp)"),
      Startup("RegisterFeedBackend", "model/ZV.SlideElementFeed.h", "ThxMediaStartup (media/ZV.MediaStartup.cpp)"),
      Startup("RegisterFeedSoundSourceFinder", "media/feeds/HX.FeedCaptureSound.h",
              "ThxMediaStartup (media/ZV.MediaStartup.cpp): the capture devices' PulseAudio sources"),
      Startup("RegisterFontSettingsHost", "settings/ZV.FontSettingsHost.h", "the main window, when it is made (app/main.cpp)"),
      Startup("RegisterFeedTypeBitmap", "model/ZV.SlideElementFeed.h", "row RegisterCollectionRuleSQLBuilder"),
      // DVD clips: the drive of a disc for the model, the bookmark rows
      // that fit this system for the loader, the disc list for the media
      // library; GlobalDVDList is made here, on the main thread.
      Service("RegisterDVDClipServices", "dvd/HX.DVDClipServices.h",
              "the DVD list, the model's drive lookup and the loader's bookmark filter",
              [] { RegisterDVDClipServices(); }, [] { UnregisterDVDClipServices(); }),
      Startup("RegisterDVDBackend", "model/ZV.SlideElementVideo.h", "row RegisterDVDClipServices",
              [] { return DVDBackend() != nullptr; }),
      Startup("RegisterDVDBookmarkFilter", "storage/ZV.PresentationsLoader.h", "row RegisterDVDClipServices"),
      NotStartup("RegisterOpticalDriveList", "platform/Platform.OpticalDrives.h",
                 "tests and probes put the in-tree list in place; the program uses the system's udev list"),
      Startup("RegisterAutoPlayCancelEntry", "app/Zevarinthal.h",
              "TzvFoundationServices (app/ZV.ProgramStartup.cpp), so that /PreCheck finds it"),

      Service("RegisterDVDListLookup", "libraries/media/ZV.MediaFileFilter.h", "GlobalDVDList (dvd/HX.DVDList.h)",
              [] { RegisterDVDListLookup(std::make_shared<TzvGlobalDVDListLookup>()); },
              [] { RegisterDVDListLookup(nullptr); }),
      Startup("RegisterEditViewHost", "model/ZV.ShowController.Live.h", "ThxEditorStartup (editor/ZV.EditorStartup.cpp)"),
      Startup("RegisterTextDragStarter", "model/ZV.SlideElementText.h", "ThxEditorStartup (editor/ZV.EditorStartup.cpp)"),
      Startup("RegisterPresentationClipboard", "model/ZV.Presentations.h",
              "the main window's ThxPresentationClipboardAccess (editor/ZV.PresentationsClipbrd.h), while it exists"),
      Service("RegisterDemoDownloadServices", "web/ZV.DemoDownloadHelper.h",
              "ThxDemoDownloadHelper: the demo data dialog's helper and the data conversion's demo content fixes",
              [] { RegisterDemoDownloadServices(); }, [] { UnregisterDemoDownloadServices(); }),
      Startup("RegisterDemoDownloadHelper", "storage/ZV.DemoDownloadHelper.h", "row RegisterDemoDownloadServices",
              [] { return DemoDownloadHelperRegistered(); }),
      Startup("RegisterDemoContentFixes", "storage/ZV.ConvertData.h", "row RegisterDemoDownloadServices"),
      Service("RegisterCloudStoreSteps", "web/ui/ZVctrl.WebBrowser.Cloud.VCL.h",
              "the account session, the login and purchase forms, the cloud helper and TzvMainImport",
              [] { RegisterStoreAccountCloudSteps(); }, [] { RegisterCloudStoreSteps({}); }),
      Startup("RegisterStoreAccountCloudSteps", "web/ui/ZVform.Login.VCL.h", "row RegisterCloudStoreSteps"),
      NotStartup("RegisterLoginStorePopup", "web/ui/ZVform.Login.VCL.h",
                 "a test hook: without one the store pages open in the browser popup"),
      Startup("RegisterCloudLibraryScanRefresh", "web/ZV.CloudHelper.h",
              "the main window's library scanner (FileBuilder6, app/main.FileBuilder.cpp), while it exists"),
      Startup("RegisterStoreAccountChanged", "web/ui/ZVform.Login.VCL.h",
              "the main window's web tab (TFrame_WebBrowser::AccountChanged, app/main.Resources.Online.cpp), while "
              "it exists"),

      // ---- Functions of that name that are no start-up registration -----------
      NotStartup("RegisterKeyDownPendingQuery", "model/ZV.SlideElementText.h",
                 "no counterpart under Qt: keys are delivered as they are read, none waits where a query could "
                 "see it, so typing never counts as ahead and each key lays its text out at once"),
      NotStartup("RegisterVideoCaptureDeviceList", "platform/Platform.VideoCaptureDevices.h",
                 "a test hook: without one the system's udev list is made on first use"),
      NotStartup("ThxShowResource::RegisterClass", "model/ZV.Presentations.Resources.h",
                 "the resource kinds' own table, filled by the Register...ResourceKind rows"),
      NotStartup("RegisterCollation", "foundation/HX.SQLiteDB.h", "a collation of one database connection"),
      NotStartup("Register", "media/directshow/HX.DirectShow.Graph.h", "an entry of one graph's filter registry"),
      NotStartup("RegisterFFmpegFilters", "media/directshow/HX.DirectShow.FFmpegFilters.h",
                 "fills the filter registry it is given (RegisterGraphFilters calls it)"),
      NotStartup("RegisterGraphFilters", "media/directshow/HX.GraphPlayer.h",
                 "fills the filter registry it is given (each graph player's graph calls it)"),
      NotStartup("RegisterPowerPointAutomation", "powerpoint/ZV.PowerPointAutomation.h",
                 "PowerPoint's automation model exists only on Windows: full PowerPoint files load with 101 and say "
                 "why; the tests register a fake model"),
      NotStartup("RegisterChanges", "controls/HX.ImageList.h", "an image list's change listener"),
      NotStartup("RegisterGuideNode", "shapes/HX.Shape.DrawingML.h", "a step of the DrawingML reader"),
      NotStartup("RegisterModelTickSource", "model/ZV.Presentations.h",
                 "a test hook: programs keep the real clock"),
      NotStartup("RegisterTextTargetDims", "model/ZV.SlideElementText.h",
                 "a test hook: programs keep the element's own box"),
      NotStartup("RegisterPresentationSchemaBuilder", "storage/ZV.DBSchemas.h",
                 "a test hook: programs keep the package schema"),
      NotStartup("RegisterMediaListServices", "libraries/media/ZV.MediaListStartup.h",
                 "the step that fills the media list's points (row RegisterCollectionRuleSQLBuilder)"),
      NotStartup("ThxFileSelector::RegisterListHandles", "libraries/media/ZVctrl.FileSelector.VCL.h",
                 "a media list's own sign-up with the disc list, made with its window"),
      NotStartup("RegisterPPWindows", "powerpoint/ZV.PPWindows.h",
                 "a test hook: no PowerPoint window exists here, the program keeps the table without windows"),
      NotStartup("RegisterDXHookGraphics", "dxhook/HX.DXHookGraphics.h",
                 "a test hook of the hook library: without DXGI there is no backend to register"),
  };
}

}  // namespace

// Gives Point without the class in front of it. The result is not a unique key:
// ThxContext::RegisterDefaultCreateMethod and ThxClipboard::RegisterDefaultCreateMethod both give
// RegisterDefaultCreateMethod, so use Point to tell rows apart.
std::string TzvRegistrationPoint::FunctionName() const {
  // Searches from the end, so that only the function is left even if Point names a nested class or
  // a namespace as well.
  const size_t colons = Point.rfind("::");
  // The 2 skips the colons themselves. In "ThxScreens::RegisterQtScreens" they start at 10, so the
  // text from 12 on, "RegisterQtScreens", is returned; "RegisterWindowSystem" has none and comes
  // back whole.
  return colons == std::string::npos ? Point : Point.substr(colons + 2);
}

// Hands out one table for the whole run as a const reference, so callers may keep pointers to its
// rows but cannot change them. The row does not note that its point has been filled; that is asked
// through Filled, where the row has one.
const std::vector<TzvRegistrationPoint>& RegistrationMap() {
  // Built on the first call and not at program load; if several threads call at once, the language
  // lets one build it while the others wait. MakeMap must not call RegistrationMap itself,
  // directly or through something it calls, because entering this initialisation again is
  // undefined behaviour.
  static const std::vector<TzvRegistrationPoint> map = MakeMap();
  return map;
}

}  // namespace zv
