// TFormZevarinthalMain: the program's only main form. What is built here:
// the form's creation (its settings, its message handle, publishing itself
// as MainWindowIntf), the deferred start once it is first shown (the data
// profile of the command line or the default one, the command-line file),
// the working area or the background after each profile change, the
// profile's output global themes and, at the first profile load, the live,
// alternate and fold-back output windows made from them, the first
// activation closing the splash, and the requests other programs send
// (ZV.MainLink): the window to bring forward, a second start's file, and
// our read-only status report.
//
// The subsystems the form will hold later (library trees, remote control,
// MIDI, updates) do not exist in this build: the
// form holds none of them, each counts as not visible, and each
// registration point is skipped and logged once. Opening a command-line
// file goes through the schedule list's opener; without one the file is
// refused with a message.
//
// Main thread only.
#pragma once

#include <chrono>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <string_view>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "HX.AppUpdateHelper.h"
#include "HX.Geometry.h"
#include "HX.MsgHandler.h"
#include "HX.PropertySet.h"
#include "ZV.Main.h"
#include "ZV.OutputMainForm.h"
#include "ZV.OptionsBase.h"
#include "ZV.FontSettingsHost.h"
#include "ZV.OptionsHost.h"
#include "ZV.PresentationsTypes.h"
#include "mainIntf.h"
#include "mainIntf_Remote.h"

class QAction;
class QEvent;
class QKeySequence;
class QObject;
class QSocketNotifier;
class QMenu;
class QTimer;

namespace zv {

class ThxSplitterPanel;
class ThxSplitterItem;
class ThxSlideSelector;
class ThxSlideSelectorBase;
class ThxSlideSelectorSchedule;
class TFrame_LivePreview;
class TFrame_OutlineView;
class TFrame_SlideViewSizer;
class TFrame_ContiguousSelector;
class ThxMainWindowLink;
class ThxShowController;
class ThxSlideThumbnailBuilder;
class ThxPresentationClipboardAccess;
struct ThxLockFileInfo;
class ThxPanel;
class ThxLabel;
class ThxLibrarySelector;
class ThxSongLibrary;
class ThxScriptureLibrary;
class ThxMediaLibrary;
class ThxPresentationLibrary;
class ThxThemeLibrary;
class ThxSongSelector;
class ThxScriptureSelector;
class ThxFileSelector;
class ThxPresentationSelector;
class ThxBaseSelector;
class ThxSpeedButton;
class TFrame_LoadingStatus;
class TFrame_SearchLocateBar;
class TFrame_PresentationPreview;
class TFrame_WebBrowser;
class ThxPaintedShowController;
class ThxSlide;
class ThxSQLDB;
class TForm_LiveOutput;
class TForm_Options;
class TForm_FeedEditor;
class TFrame_AlertsList2;
// The schedule file side's drop targets.
class TFrame_ContiguousSelector;
struct ThxStripDropSource;
enum class ThxStripSourceKind : uint8_t;
struct TStripLibrarySources;
class ThxOutlineEdit;
class ThxButton;
class ThxSpacer;
class ThxToolBar;
class ThxReport;
enum class ThxAlertFocus : uint8_t;
class IhxRemoteDelegate;
class ThxPresentationWinShared;
class ThxSlideThumbnailInfo;
class ThxRemoteServer;
namespace platform {
struct ThxPipeFrame;
}

// ---- Output windows. Where an output window goes is read from the
// computer settings (group "C") of its global theme: the NDI choice, the custom
// rectangle, the output and key monitors and the screen margins; and the
// size of the shared live picture sent to remote clients.
//
// Guarantees (faults of the stored values mended):
// - NDI enabled while no NDI runtime is registered (always so here) places
//   the output as without NDI, and says so once in the log, rather than
//   sending frames to nothing.
// - A margin fraction is clamped to 0 to 0.5 of the window's side, so
//   margins never cover or exceed the window.
// - A live output of zero height gives a shared picture of width 0.

// The NDI runtime's output formats: the resolution of a format, placed at
// (0, 0); registered by the NDI subsystem when its runtime is present (null
// removes it). Absent: no NDI.
using ThxNDIFormatResolution = std::function<std::optional<TRect>(int32_t Format)>;
void RegisterNDIFormatResolution(ThxNDIFormatResolution Resolution);
// The format each output's NDI sender sends in, by the renderer's sender
// name: what the output window was last placed with (the first format
// before that). The start-up hands it to the NDI sender factory.
int32_t OutputNDIFormat(const std::string& SenderName);
void RememberOutputNDIFormat(ThxPresentationDisplayType DisplayType, int32_t Format);

struct ThxOutputWindowSettings {
  bool NDI = false;
  int32_t NDIFormat = 0;  // the output's "NewTek_Format", when NDI is on
  TRect CustomOutputRect;
  int32_t OutputMonitor = 0;  // -1: the custom rectangle
  int32_t AlphaMonitor = 0;
  TRect ScreenMargins;  // left, top, right, bottom in pixels
  bool operator==(const ThxOutputWindowSettings&) const = default;
};

// Group: the global theme's group "C"; Prefix "Live", "Alt" or "FoldBack";
// WindowWidth and WindowHeight the output window's size for the margins.
ThxOutputWindowSettings ReadOutputWindowSettings(ThxPropertySet& Group, const std::u16string& Prefix,
                                                 ThxPresentationDisplayType DisplayType, int WindowWidth,
                                                 int WindowHeight);

// The shared live picture: height round(ScaleFactor x 192), width from the
// live output's aspect (0 for a live output without height).
TPoint SharedLivePictureSize(double ScaleFactor, int LiveWidth, int LiveHeight);

// ---- Output stacking. The windows that take part, as X window ids; 0 for
// one that does not exist.
struct ThxStackingWindows {
  uintptr_t LivePreview = 0, LiveOverlay = 0, Live = 0, FoldBackOverlay = 0, FoldBack = 0, AltOverlay = 0, Alt = 0,
            LiveAlpha = 0, AltAlpha = 0;
  // The main window's top window (a dialog over it), 0 when it is its own.
  uintptr_t TopWindow = 0;
  uintptr_t Main = 0;
};
// The windows from top to bottom: the outputs above the main window while
// they are on top, else below it; empty (nothing to restack) when the
// outputs are not on top and there is no live output.
std::vector<uintptr_t> LiveOutputStackingOrder(const ThxStackingWindows& Windows, bool LiveOutputOnTop);

// Opens a schedule file in the schedule list; true when it took the file
// (a schedule file: the list reports its own failures), false for other
// kinds. The main window registers it over its list (null removes it).
using ThxScheduleOpener = std::function<bool(const std::u16string& FileName)>;
void RegisterScheduleOpener(ThxScheduleOpener Opener);

// ---- The profiles menu: takes Menu's entries tagged 4 (their data) out
// and puts one checkable entry per profile at its top, in the order of the
// profile list, the active profile's checked (names compared without case).
constexpr int kProfileMenuTag = 4;
void FillProfilesMenu(QMenu* Menu, const std::function<void(QAction*)>& OnClick);

// ---- Output global themes: the change set holds one bit per theme.
enum ThxGlobalThemeBit : uint8_t {
  gtbLive = 0,
  gtbFoldBack = 1,
  gtbLiveNursery = 2,
  gtbLiveMessage = 3,
  gtbFoldBackMessage = 4,
  gtbAlt = 5,
  gtbAltOutMessage = 6,
  gtbAltOutNursery = 7
};
using ThxGlobalThemeChanges = uint8_t;
constexpr ThxGlobalThemeChanges kAllGlobalThemes = 0xFF;

// What tells a changed settings file: its modification time in
// nanoseconds, its size and its inode. A missing file has MTimeNs -1.
struct ThxFileAge {
  int64_t MTimeNs = -1;
  int64_t Size = -1;
  uint64_t Inode = 0;
  bool operator==(const ThxFileAge&) const = default;
};
ThxFileAge FileAgeOf(const std::string& FileName);

// ---- A library item chosen in a global theme (group "P", sections
// "Default_Song_BK", "Default_Scripture_BK", "Default_Presentation_BK" and
// "Default_Logo_BK"): the row id of its file entry and its presentation
// type (ptTheme for a theme row, a media kind, or ptPresentation for the
// logo). ID 0: no choice.
struct ThxLibraryChoice {
  int64_t ID = 0;
  ThxPresentationType FileType = ptNone;
};
extern const std::u16string kLogoChoiceSection;
// The section of a kind's default (ptSongTheme, ptScriptureTheme, else
// the presentation default).
std::u16string DefaultChoiceSection(ThxPresentationType KindType);
ThxLibraryChoice ReadLibraryChoice(ThxPresentation* GlobalTheme, const std::u16string& Section);
// "ID" as dtInt64, "FileType" as dtByte; the section's other values stay.
void WriteLibraryChoice(ThxPresentation* GlobalTheme, const std::u16string& Section, const ThxLibraryChoice& Choice);
// The presentation row of a library file entry that is ready and without
// error; none otherwise. FileTable is the library's file table.
struct ThxLibraryPresentationRow {
  int64_t PresentationID = 0;
  ThxPresentationType Type = ptNone;
  std::u16string UID, RevUID;
};
std::optional<ThxLibraryPresentationRow> ReadyLibraryPresentationRow(ThxSQLDB& DB, const std::u16string& FileTable,
                                                                     int64_t FileItemID);

// ---- A default-theme slot: a loaded theme it owns, or a built-in theme it
// only points at.
class ThxDefaultThemeSlot {
 public:
  ThxDefaultThemeSlot();
  ~ThxDefaultThemeSlot();
  ThxDefaultThemeSlot(const ThxDefaultThemeSlot&) = delete;
  ThxDefaultThemeSlot& operator=(const ThxDefaultThemeSlot&) = delete;
  ThxPresentation* Get() const { return FTheme; }
  bool Owned() const { return FOwned != nullptr; }
  // Points at a presentation it does not own (a built-in theme).
  void Borrow(ThxPresentation* Theme);
  // Takes a loaded theme; the one held before is freed unless borrowed.
  void Take(std::unique_ptr<ThxPresentation> Theme);
  void Clear();

 private:
  ThxPresentation* FTheme = nullptr;
  std::unique_ptr<ThxPresentation> FOwned;
};

// ---- The main window's action table (main.Actions.cpp). Every command of
// the window is one row: its name ("Action_..."), its menu category, its
// caption with the access key, its hint, its shortcut, its exclusive group
// (0: none), its tag and its start state. The form makes one QAction per
// row; the part of the window that implements a command binds its handler.
// Menus, tool buttons and key routing all reach the command through it.
struct ThxMainActionRow {
  std::u16string_view Name, Category, Caption, Hint;
  std::string_view Shortcut;
  int Group = 0;
  int Tag = 0;
  bool Enabled = true, Visible = true, Checkable = false;
};
const std::vector<ThxMainActionRow>& MainActionRows();
// Null for a name the table does not hold.
const ThxMainActionRow* FindMainActionRow(std::u16string_view Name);

class ThxMainActions {
 public:
  // The actions are children of Owner (the form's widget).
  explicit ThxMainActions(QObject* Owner);
  ThxMainActions(const ThxMainActions&) = delete;
  ThxMainActions& operator=(const ThxMainActions&) = delete;
  // Null for an unknown name; operator[] throws std::logic_error instead.
  QAction* Find(std::u16string_view Name) const;
  QAction* operator[](std::u16string_view Name) const;
  // The row's handler (null takes it back); an unknown name throws. A row
  // without a handler is held disabled; enabling it waits for its handler.
  void Bind(std::u16string_view Name, std::function<void()> Handler);
  bool HasHandler(std::u16string_view Name) const;
  bool HasHandler(const QAction* Action) const;
  // Runs the handler of an enabled row; false when there is none or the
  // row is disabled.
  bool Execute(std::u16string_view Name);
  // The handlers started so far, the row of the last one, and how many are
  // still running (a handler waits in the loop of the modal window it
  // opened): what the status tells of the commands an operator gave.
  int Runs() const { return FRuns; }
  const std::u16string& LastRun() const { return FLastRun; }
  int Running() const { return FRunning; }

 private:
  struct TEntry {
    QAction* Action;
    std::function<void()> Handler;
    // Enabled once a handler is bound.
    bool WantEnabled = false;
  };
  void HoldWithoutHandler(TEntry& Entry);
  std::map<std::u16string, TEntry> FActions;
  int FRuns = 0;
  int FRunning = 0;
  std::u16string FLastRun;
};

// ---- Keyboard routing: where the keyboard focus is, as the hot keys and
// the go-live context read it.
enum ThxFocusArea : uint8_t {
  faNone,      // nothing of the lists below (or no focus)
  faSchedule,  // the schedule list
  faPreview,   // the preview slide list or outline
  faLive,      // the live slide list or outline
  faStrip,     // the contiguous schedule strip (counts as live)
  faLibrary,   // a library or selector list
  faEdit,      // an edit box
  faWeb,       // the web browser frame
  faResourcePreview  // the resource preview frame
};
// Which window has the keyboard: the main window, one of the output
// windows the keys drive (live, fold-back, their overlays), the separate
// live preview window, or another.
enum ThxKeyForeground : uint8_t { kfOther, kfMain, kfOutput, kfLivePreview };

// ---- Report exports.
enum ThxReportKind : uint8_t { rkScheduleDetails, rkScheduleSummary, rkSongList };
// The export formats offered: 1 text, 2 comma-separated values, 3 both.
int ReportFormats(ThxReportKind Kind);
// A name ending in ".csv" (any case) gets comma-separated output.
bool ReportFileIsCSV(const std::u16string& FileName);

// ---- A preview a list defers while the operator is still moving in it
// (a key held, a drag of the selection). Begin answers whether the preview
// may load now: while locked it only notes that one is wanted. Release
// ends the lock and runs the wanted preview once; losing the focus
// releases as a mouse-up or key-up does, so a preview is never left
// waiting.
class ThxPreviewLock {
 public:
  explicit ThxPreviewLock(std::function<void()> Update) : FUpdate(std::move(Update)) {}
  bool Locked() const { return FLocked; }
  bool Pending() const { return FPending; }
  void Lock() { FLocked = true; }
  void Release();
  // False (and pending) while locked; else clears pending.
  bool Begin();

 private:
  std::function<void()> FUpdate;
  bool FLocked = false;
  bool FPending = false;
};

// Modifier keys and Delete never hold a list's preview; every other key
// held in a list does (Return sends the item instead).
bool KeyHoldsPreview(uint16_t Key);

// The view-size icon of a list's zoom ("view_" and "details", "tiles",
// "list", "small", "medium" or "large"), and of an online page's zoom.
std::u16string ListViewSizerIcon(int Zoom);
std::u16string OnlineViewSizerIcon(int Zoom);
// The zoom a click on the view-size button steps to from the icon shown.
int NextListZoom(const std::u16string& Icon);

// The state of an online page's item menu: the import entry's caption and
// enabled state, and the view-in-library entry's enabled state.
struct ThxOnlineItemMenuState {
  std::u16string ImportCaption;
  bool ImportEnabled = false;
  bool ViewInLibraryEnabled = false;
};
// Type "song" or "media"; Status 0 not in the library, 1 or 2 imported.
ThxOnlineItemMenuState OnlineItemMenuState(int RecordCount, const std::u16string& Type, int Status);

// ---- A drag source as the drop rule sees it: its kind, and what its
// selection carries. The media list gives its usage type; the media,
// presentation and theme lists their selected types; the schedule list and
// the strip the answer of their selected-types query (types, key
// validation, node) for the item under the mouse; a display control
// whether it shows a presentation.
enum ThxDropSourceKind : uint8_t {
  dskNone,
  dskMedia,
  dskSong,
  dskScripture,
  dskPresentation,
  dskTheme,     // the theme list or the theme popup's list
  dskSchedule,  // the schedule list itself
  dskStrip,     // a slide list of the contiguous strip
  dskDisplay,   // a presentation display control
  dskLedger,    // a ledger's editor or the preview ledger's gutter
};
struct ThxDropSource {
  ThxDropSourceKind Kind = dskNone;
  ThxMediaUsageType Usage = mutAutomatic;
  bool OneSelected = false;
  ThxPresentationTypes Types = 0;
  bool NeedKeyValidation = false, CanDropNode = false;
  bool HasPresentation = false;
};
// The control the drop is over.
enum ThxDropTarget : uint8_t { dtSchedule, dtStrip, dtSlideList, dtLedger };
struct ThxDropAnswer {
  bool New = false, Over = false, Node = false;
};

// The caption of a recent-schedules entry: every "&" doubled; and back.
std::u16string RecentScheduleCaption(const std::u16string& FileName);
std::u16string RecentScheduleFileName(const std::u16string& Caption);
constexpr int kMaxRecentSchedules = 10;

// A tree drag: what the dragged node and the target are. Target: the node
// under the mouse or, dropped beside it, that node's parent. A folder never
// goes into itself or below itself; a collection only into a folder or a
// root; items of the tab's own list into any folder, collection or root.
enum class ThxTreeDragSource : uint8_t { tdsTree, tdsOwnList, tdsOther };
struct ThxTreeDropNode {
  int64_t RowID = 0;
  ThxLibraryType Kind = ltNone;
  bool Root = false;  // one of the two roots of shared and personal collections
};
// Ancestors: the row ids from the target's parent up to the tree's top.
bool TreeDropAccepted(ThxTreeDragSource Source, const ThxTreeDropNode& Dragged, const ThxTreeDropNode& Target,
                      const std::vector<int64_t>& TargetAncestors);

// The file dialog's filter of the combined media import ("All Media" first,
// then video, image and audio), from the media kinds' extension lists.
std::u16string BuildMediaFilter();
// "*.a;*.b" of the extensions (each with its dot).
std::u16string ExtensionPatterns(const std::vector<std::u16string>& Extensions);

// A borderless panel of the form, owned by Owner, aligned in Parent.
ThxPanel* NewFormPanel(ThxComponent* Owner, const std::u16string& Name, ThxWinControl* Parent, TAlign Align);

// Where a user finds a list's first rows on the screen: the centres of up
// to Max rows, "x,y;x,y", empty while the list is not shown.
std::string SelectorRowCentres(ThxBaseSelector* List, int Max);

// The main window's caption for a profile ("Zevarinthal" without one).
std::u16string MainWindowCaption(const std::u16string& ProfileName);

class TFormZevarinthalMain : public TzvMain,
                             public IhxMain,
                             public IzvPlacedWindow,
                             public IhxOutputMainForm,
                             public IhxMain_Remote,
                             public IzvOptionsHost,
                             public IzvFontSettingsHost {
 public:
  explicit TFormZevarinthalMain(ThxComponent* AOwner);
  ~TFormZevarinthalMain() override;

  void WndProc(TMessage& Message) override;

  // ---- TzvMain: the resource area's trees and lists (main.Resources.cpp).
  int ResourceTab() override { return FResourceTab; }
  void SetResourceTab(int Value) override { FResourceTab = Value; }
  int SongSelectorTab() override { return FSongSelectorTab; }
  void SetSongSelectorTab(int Value) override { FSongSelectorTab = Value; }
  int ScriptureSelectorTab() override { return FScriptureSelectorTab; }
  void SetScriptureSelectorTab(int Value) override { FScriptureSelectorTab = Value; }
  int MediaSelectorTab() override { return FMediaSelectorTab; }
  void SetMediaSelectorTab(int Value) override { FMediaSelectorTab = Value; }
  IzvLibraryTreeView* SongLibraryCtrl() override { return ResourceTree(0); }
  IzvLibraryTreeView* ScriptureLibraryCtrl() override { return ResourceTree(1); }
  IzvLibraryTreeView* MediaLibraryCtrl() override { return ResourceTree(2); }
  IzvLibraryTreeView* PresentationLibraryCtrl() override { return ResourceTree(3); }
  IzvLibraryTreeView* ThemeLibraryCtrl() override { return ResourceTree(4); }
  IzvItemListView* ScheduleSelectorCtrl() override { return FScheduleListView.get(); }
  IzvItemListView* SongSelectorCtrl() override { return ResourceList(0); }
  IzvItemListView* ScriptureSelectorCtrl() override { return ResourceList(1); }
  IzvItemListView* ScriptureDownloadSelectorCtrl() override { return nullptr; }
  IzvItemListView* MediaSelectorCtrl() override { return ResourceList(2); }
  IzvItemListView* PresentationSelectorCtrl() override { return ResourceList(3); }
  IzvItemListView* ThemeSelectorCtrl() override { return ResourceList(4); }
  // The online pages exist once the web subsystem registers its browsers.
  IzvOnlinePageView* SongSelectorWebCtrl() override { return FOnlinePages[0].get(); }
  IzvOnlinePageView* MediaSelectorWebCtrl() override { return FOnlinePages[1].get(); }
  ThxInterfaceColorType InterfaceColorType() override;
  // Previews the selected schedule item (glcSchedule) or library item
  // (glcResource); nothing for glcWeb.
  void GoLiveContextChanged() override;

  // ---- IhxMain
  std::u16string GetDefaultFontFamilyName() override { return DefaultFontFamilyName(); }
  ThxInterfaceMode GetInterfaceMode() override { return InterfaceMode(); }
  ThxPresentation* GetLiveGlobalTheme() override { return FLiveGlobalTheme.get(); }
  ThxPresentation* GetSongTheme() override { return GetDefaultTheme(ptSong); }
  ThxPresentation* GetLiveMessageGlobalTheme() override { return FLiveMessageGlobalTheme.get(); }
  ThxInterfaceColorType GetInterfaceColorType() override { return InterfaceColorType(); }
  ThxSongSelector* GetSongSelectorCtrl() override { return SongSelector; }
  ThxScheduleSelector* GetScheduleSelectorCtrl() override { return ScheduleSelector; }
  ThxSlideThumbnailBuilder* SlideThumbnailBuilder() const { return FSlideThumbnailBuilder.get(); }
  // The library scanner's finished passes before the loaded profile's first
  // one (what the probe waits past).
  uint64_t FileBuilderScansBefore() const { return FFileBuilderScansBefore; }
  // What the status request answers: one "key: value" a line.
  std::string StatusText();
  // The last item the live output could not prepare and why; empty since
  // the next item was sent.
  const std::string& LiveFailure() const { return FLiveFailure; }
  // When the last go-live had asked every output for its slide (the lists
  // and views follow after): what the go-live benchmark times.
  std::chrono::steady_clock::time_point LastGoLiveRequested() const { return FLastGoLiveRequested; }
  ThxResourceContext GetLibraryResourceType() override { return LibraryResourceType(); }
  void GoLivePresentation(ThxPresentation* Presentation, bool IsResource, bool FromRemote, bool WantPrev) override;
  void WebReady() override;
  void ViewInSongLibrary(bool SwitchTo, int64_t RowID) override { TzvMain::ViewInSongLibrary(SwitchTo, RowID); }
  void ViewInMediaLibrary(bool SwitchTo, int64_t RowID) override { TzvMain::ViewInMediaLibrary(SwitchTo, RowID); }

  // ---- Going live (main.GoLive.cpp, main.LiveSwitching.cpp). Each output
  // gets its own themed copy of what goes live; the caller keeps and frees
  // the presentation it passes. Outputs, lists and views that do not exist
  // count as not visible: their steps are skipped.
  void GoLiveSlide(ThxGoLiveState LiveState, ThxGoLiveState AltState, ThxSlide* FoldBackSlide, ThxSlide* AltSlide,
                   ThxSlide* Slide, ThxGoLiveState FoldBackState);
  // A slide of the live presentation, with the same slide number on the
  // switched-on alternate and fold-back outputs.
  void GoLiveSlide(ThxSlide* Slide);
  void GoLiveSchedule(bool WantPrev);
  void GoLiveLibrary(bool WantPrev);
  // Remote control: false only for a slide row id the item does not hold.
  bool GoLiveScheduleItemAtSlideID(int64_t SlideRowID, int64_t PresID);
  bool GoLiveScheduleItemAtSlideNo(int Index, int SlideNo);
  void ActivateLibraryItem();
  void AddSelectedToSchedule();
  bool AltEnabled() const { return FAltEnabled; }
  void SetAltEnabled(bool Value) override;
  bool FoldBackEnabled() const { return FFoldBackEnabled; }
  void SetFoldBackEnabled(bool Value) override;
  // The forced forms: they act also when the value does not change.
  void ApplyAltEnabled(bool Value);
  void ApplyFoldBackEnabled(bool Value);
  bool PreventDVDSpinDown() const { return FPreventDVDSpinDown; }
  void SetPreventDVDSpinDown(bool Value);
  void UpdateFoldBackNextItem(const std::u16string& NextItem);
  const std::u16string& FoldBackNextItem() const { return FFoldBackNextItem; }
  void UpdateNurseryAlert(const std::u16string& AlertText);
  void UpdateLiveFoldBackOutputButton() override;
  // The live output's and the resource preview's slide changes.
  void LiveSlideChanged();
  // The live output could not prepare the item titled Title: it kept its
  // picture; the log and the status say so.
  void LiveItemFailed(const std::u16string& Title, const std::string& Message);
  void PreviewSlideChanged();
  void SyncLiveSelection();
  void SendLiveSlideImage();
  bool IsLiveSameAsSelector();
  bool IsLiveSameAsSchedule();
  bool RemoteStreamWanted();
  ThxPresentation* PreviewPresentation();
  ThxPresentation* LiveListPresentation();
  ThxPresentationType PrevPresentationType();
  ThxPresentationType LivePresentationType();
  void SetLiveScriptureRange(int64_t BibleIDRange);
  void SyncScriptureToRange(int64_t BibleIDRange);
  int64_t LiveScriptureRangeID() const { return FLiveScriptureRangeID; }
  ThxRSRecordType LastGoLiveRecType() const { return FLastGoLiveRecType; }
  const std::u16string& LastLiveHash() const { return FLastLiveHash; }
  void SetWantLastSlide(bool Value) { FWantLastSlide = Value; }

  // ---- Output switching actions
  bool ShowLiveOutputChecked() override { return FShowLiveOutputChecked; }
  // Toggles the outputs' shown state (the Live button).
  void Action_ShowLiveOutputExecute();
  // Shows or hides the outputs as Action_ShowLiveOutput is checked; the
  // options window checks it while it previews on the live output.
  void ShowOrHideLiveWindow() override;
  void SetShowLiveOutputChecked(bool Value) override { FShowLiveOutputChecked = Value; }
  // Sends the go-live context's item live.
  void Action_GoLiveExecute();
  // Back to the live output's bookmarked presentation.
  void Action_GoBackExecute();
  bool GoBackEnabled() const { return FGoBackEnabled; }
  bool PreviewingAlt() const { return FPreviewingAlt; }
  bool PreviewingFoldBack() const { return FPreviewingFoldBack; }

  // ---- Default themes and the logo background (main.DefaultThemes.cpp).
  // One default theme per kind (song, scripture, presentation) for the
  // live and for the alternate output, chosen in the theme library (or
  // made from a media item) and kept in the output's global theme, so that
  // every program sharing the profile uses it. A slot holds the built-in
  // theme of its kind while nothing else is chosen. Database errors roll
  // back and propagate; the global themes are saved only after the
  // library's transaction ended, so the profile lock's wait and its box
  // never hold a write transaction.
  // The live slot for ptSong, ptScripture, else the presentation slot.
  ThxPresentation* GetDefaultTheme(ThxPresentationType PresentationType) const;
  // The alternate slot; null for ptWeb and ptPowerPoint.
  ThxPresentation* GetDefaultAltTheme(ThxPresentationType PresentationType) const;
  // FileType 0 and ID 0: the stored choice; anything else a new choice
  // (the current default chosen again clears it). True when Slot now holds
  // another presentation. Nothing without the output window.
  bool ResolveDefaultTheme(TForm_LiveOutput* Output, ThxPresentation* GlobalTheme, bool UpdateConnections,
                           bool Reload, ThxPresentationType FileType, int64_t ID, ThxPresentation* Kind,
                           ThxDefaultThemeSlot& Slot);
  // The set-as-default actions, with the row id of the theme selected in
  // the theme library.
  void Action_ResourceThemeSetAsSongTheme(int64_t ThemeRowID);
  void Action_ResourceThemeSetAsScriptureTheme(int64_t ThemeRowID);
  void Action_ResourceThemeSetAsPresentationTheme(int64_t ThemeRowID);
  void Action_ResourceThemeSetAsAltSongTheme(int64_t ThemeRowID);
  void Action_ResourceThemeSetAsAltScriptureTheme(int64_t ThemeRowID);
  void Action_ResourceThemeSetAsAltPresentationTheme(int64_t ThemeRowID);
  // A new default for a kind (ptSongTheme, ptScriptureTheme or
  // ptPresentationTheme) of the live or the alternate output: a theme row
  // (ptTheme) or a media item (its kind's presentation type), which becomes
  // a new theme of the library. The lists and the preview follow a changed
  // live default. True when the slot changed.
  bool SetDefaultChoice(bool Alt, ThxPresentationType KindType, ThxPresentationType FileType, int64_t ID);
  // Toggles the logo background: the item that already is it clears it.
  void SetLogoBackground(ThxPresentationType FileType, int64_t ID);
  // The selected media item (its row id and its media kind's presentation
  // type) or presentation as logo background.
  void Action_ResourceMediaSetAsLogoBK(ThxPresentationType MediaFileType, int64_t MediaRowID);
  void Action_ResourcePresentationSetAsLogoBK(int64_t PresentationRowID);

  // ---- Black and logo screens, refresh of the defaults (main.BlackLogo.cpp).
  // The live and alternate outputs each keep a black and a logo
  // presentation on their show controller, themed with the output's global
  // theme; they are re-themed under the controller's lock, since the
  // renderer's thread paints them.
  // A ptPresentation "EMPTYBLACK" with one empty slide on Controller,
  // carrying a copy of GlobalTheme when one is given.
  ThxPresentation* CreateEmptyBlackPresentation(ThxShowController* Controller, ThxPresentation* GlobalTheme);
  // The empty black presentation a controller shows while no item is
  // shown (null counts as well).
  static bool IsEmptyBlackPresentation(const ThxPresentation* Presentation);
  void UpdateBlackPresentations();
  void UpdateLogoPresentations();
  // The live global theme and the live defaults to the lists that draw
  // thumbnails.
  void UpdateSelectorGlobals();
  // After a theme was edited and saved: whatever uses it is refreshed.
  void RefreshDefaultsForTheme(ThxPresentation* Theme);
  // Black and logo presentations and the six default themes; Force
  // reloads the defaults and rebuilds the previews.
  void RefreshOutputDefaults(bool Force);

  // ---- Live output switches (main.Switches.cpp): Black, Logo and Clear
  // Text keep the live and the switched-on alternate output in step. Black
  // and Logo exclude each other.
  bool IsBlackScreen() const { return FIsBlackScreen; }
  void SetIsBlackScreen(bool Value);
  bool IsLogoScreen() const { return FIsLogoScreen; }
  void SetIsLogoScreen(bool Value);
  bool ClearTextChecked() const { return FClearTextChecked; }
  bool ClearTextEnabled() const { return FClearTextEnabled; }
  bool MainCanLogoScreen() const { return FMainCanLogoScreen; }
  void SetMainCanLogoScreen(bool Value);
  // Read as true only while the alternate output is enabled.
  bool AltCanLogoScreen() const { return FAltCanLogoScreen && FAltEnabled; }
  void SetAltCanLogoScreen(bool Value);
  // The logo button and the two set-as-logo actions are shown.
  bool LogoOffered() const { return FLogoOffered; }
  void Action_BackoutLiveOutputExecute();
  void Action_LogoOnLiveOutputExecute();
  void Action_ClearTextOnLiveOutputExecute();
  // Each checked switch is executed, so switched off with all its effects.
  void ClearLiveSwitches();
  // Clear Text is enabled only while a song, scripture or presentation is
  // live.
  void UpdateClearTextAvailability();
  // Sends the black and logo states the switches ask for to the live and
  // the switched-on alternate output.
  void ApplyBlackAndLogo();
  // The remote clients' status of black and logo (without a delegate
  // nothing).
  void ReportBlackAndLogo();
  // The alternate output just switched on takes black, logo and clear text.
  void ApplyLiveSwitchesToAlt();

  // ---- Schedule list (main.Schedule.cpp): the form's schedule list, the
  // answers to its events, and the one rule deciding what a dragged object
  // may do when dropped on the schedule list, a slide list or the strip.
  // Enter and a double click send the selected item live; a key held in
  // the list defers the preview until it is released, as a mouse release
  // or a lost focus does. Each drag source passes its own arguments to the
  // rule (DropAcceptance); a source the target does not know is refused.
  // The strip's and the ledgers' drag handlers and events are here for
  // those controls to bind.
  ThxPanel* Panel_Schedule = nullptr;
  ThxLabel* Label_Schedule = nullptr;
  ThxScheduleSelector* ScheduleSelector = nullptr;
  // The schedule list's view-size menu (tags 100, 50, 0, -1) and button
  // (a click steps the size, its drop-down opens the view-size popup).
  QMenu* PopupMenu_ScheduleViews = nullptr;
  ThxPanel* Panel_ScheduleHeader = nullptr;
  ThxSpeedButton* ToolButton_ScheduleSelectorViewSizer = nullptr;
  // The drop rule: what Carried may do on a target of TargetType (ptNone:
  // no item under the mouse). Writes the three acceptances; reads only the
  // Ctrl key.
  static void GetDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive, bool& AcceptNode,
                                bool& AcceptOver, bool& AcceptNew, ThxMediaUsageType Usage, bool NeedKeyValidation,
                                bool CanDropNode, bool WantOver, ThxPresentationTypes Carried);
  // The rule for slide lists: the node answer is their new acceptance.
  static void GetSlideListDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive, bool& AcceptOver,
                                         bool& AcceptNew, ThxMediaUsageType Usage, bool WantOver,
                                         ThxPresentationTypes Carried);
  // The same with the Ctrl key's state given.
  static void GetDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive, bool& AcceptNode,
                                bool& AcceptOver, bool& AcceptNew, ThxMediaUsageType Usage, bool NeedKeyValidation,
                                bool CanDropNode, bool WantOver, ThxPresentationTypes Carried, bool CtrlHeld);
  // The rule with each drag source's arguments, for the target Target of
  // TargetType under the mouse: what the schedule list, the strip, a
  // slide list and a ledger accept. A source the target does not take
  // (or none) is refused.
  static ThxDropAnswer DropAcceptance(const ThxDropSource& Source, ThxDropTarget Target,
                                      ThxPresentationType TargetType, bool TargetInteractive, bool CtrlHeld);
  // The source Source is for the drop rule (its kind and its selection);
  // DstPresRowID is the item under the mouse, for the schedule's and the
  // strip's own rows.
  ThxDropSource DropSourceOf(ThxComponent* Source, int64_t DstPresRowID);
  static bool MediaCanDropOver(ThxPresentationType First, ThxPresentationType TargetType, bool TargetInteractive,
                               ThxMediaUsageType Usage);
  static bool ThemeFitsPresentationType(ThxPresentationType TargetType, ThxPresentationType ThemeType);
  // The schedule list's events.
  void ScheduleSelectorKeyDown(uint16_t& Key, TShiftState Shift);
  void ScheduleSelectorKeyUp(uint16_t& Key, TShiftState Shift);
  void ScheduleSelectorMouseUp();
  void ScheduleSelectorSelChange();
  void ScheduleSelectorDBLClick();
  void ScheduleSelectorModifiedChange();
  void ScheduleSelectorActiveChange();
  void ScheduleSelectorFileNameChanged();
  void ScheduleSelectorCloseSchedule(bool& CanClose);
  void ScheduleSelectorDragOverEx(ThxComponent* Source, int Index, bool& AcceptNew, bool& AcceptOver,
                                  bool& AcceptNode);
  void ScheduleSelectorDragDrop(ThxComponent* Source);
  // Files dragged from the desktop onto the schedule list: a schedule file
  // opens (while none is open), the others are added as items.
  bool ScheduleSelectorFileDrop(const std::vector<std::u16string>& Uris, bool Drop);
  // The strip's drag-over (Sender: the strip's slide list under the mouse,
  // or none), drop and exit; the strip binds them when it is made.
  void ContiguousSelectorDragOverEx(TFrame_ContiguousSelector& Strip, ThxBaseSelector* Sender,
                                    ThxComponent* Source, int Index, bool& AcceptNew, bool& AcceptOver,
                                    bool& AcceptNode);
  void ContiguousSelectorDragDrop();
  void ContiguousSelectorExit(TFrame_ContiguousSelector& Strip);
  // What a library list dragged onto the strip offers the schedule (the
  // strip resolves its drag sources through it; none for anything else).
  // The answer holds until the next call (main.Resources.Actions.cpp).
  ThxStripDropSource StripDropSource(ThxComponent* Source);
  // A ledger's drag-over and drop (Live: the live column's ledger, which
  // takes drops only in the stacked mode); the ledgers bind them.
  void Frame_OutlineViewOutlineEditDragOverEx(ThxOutlineEdit* Sender, bool Live, ThxComponent* Source, int Index,
                                              bool& AcceptNew, bool& AcceptOver);
  void Frame_OutlineViewOutlineEditDragDrop(ThxOutlineEdit* Sender, bool Live, ThxComponent* Source);
  // The ledgers' other events, bound with them: the live ledger's slide
  // change, double click, keys and edits, the preview ledger's slide
  // change and edits.
  void Frame_LiveOutlineViewOutlineEditActiveSlideChange(ThxOutlineEdit& Ledger);
  void Frame_LiveOutlineViewOutlineEditDBLClick(ThxOutlineEdit& Ledger);
  void Frame_LiveOutlineViewOutlineEditKeyDown(uint16_t& Key, TShiftState Shift);
  void Frame_LiveOutlineViewOutlineEditShowChanged(ThxOutlineEdit& Ledger);
  void Frame_PrevOutlineViewOutlineEditActiveSlideChange(ThxOutlineEdit& Ledger);
  void Frame_PrevOutlineViewOutlineEditShowChanged(ThxOutlineEdit& Ledger);
  // The scripture search bar's Sync button and the web panel's Close.
  void Frame_SearchLocateBarScriptureButton_SyncClick();
  void Frame_WebBrowserButton_CloseClick();
  // A theme over the resource preview: taken when it fits the shown
  // presentation; the preview's highlight follows. The drop hands the
  // theme to OnPreviewThemeDrop (the preview slide list or ledger, when
  // shown; true when one took it).
  bool PreviewThemeFits(ThxComponent* Source);
  void PreviewThemeDragOver(ThxComponent* Source, bool& Accept);
  void PreviewThemeDrop(ThxComponent* Source);
  std::function<bool(ThxPresentationSelector* Themes)> OnPreviewThemeDrop;
  // The theme popup's list, a drag source as the theme list is (none
  // while no popup was made).
  ThxPresentationSelector* FPopupThemeSelector = nullptr;
  // The library lists' schedule sources of the strip's last resolve.
  std::shared_ptr<TStripLibrarySources> FStripSources;
  // Library selections dropped on the schedule at Index, by the schedule
  // list's drop flags (main.Resources.Actions.cpp).
  void AddListToSchedule(ThxComponent* Source, int Index);
  // Which library list of this window Source is (song, scripture, media,
  // presentation or theme list), for the schedule's and the strip's drops;
  // sskNone for anything else.
  ThxStripSourceKind LibraryListKind(ThxComponent* Source) const;
  void ScheduleSelectorZoomChange() { UpdateScheduleViewSizerIcon(); }
  // The schedule's preview: deferred while a key is held in the list.
  void SchedulePreviewChanged();
  bool SchedulePreviewLocked() const { return FSchedulePreview.Locked(); }
  bool SchedulePreviewWaiting() const { return FSchedulePreview.Pending(); }
  // "Schedule", " - " and the file's name (or "UNTITLED" for a new one).
  std::u16string ScheduleCaption() const;
  // The view-size button's icon name for the list's zoom, the menu item
  // that chooses a zoom, and the button's click stepping through them.
  void UpdateScheduleViewSizerIcon();
  const std::u16string& ScheduleViewSizerIcon() const { return FScheduleViewSizerIcon; }
  void ScheduleViewMenuClick(int Tag);
  void ScheduleViewSizerClick();
  // The view-size button's popup: the sizes, "Summary View" and, only in
  // the stacked mode, the "Contiguous" box (checked while the strip is
  // switched on). Its change sets the list's zoom and, in the stacked
  // mode, switches between the strip and the single live list, saves the
  // choice and previews the selected entry.
  std::unique_ptr<TFrame_SlideViewSizer> NewScheduleViewSizer();
  void ScheduleViewSizerDropDown();
  void ScheduleViewSizerChange(int Position, bool Contiguous);
  // ---- Schedule file side (main.ScheduleFile.cpp): open, save, save as,
  // close and new, the files appended to the schedule, the actions on its
  // entries and their enabled states. A failed save warns and leaves the
  // schedule modified; a cancelled one changes nothing.
  // Opens a schedule file in the list (the form's schedule opener and the
  // recent entries'); false for a file that is no schedule.
  bool OpenScheduleFile(const std::u16string& FileName);
  void ScheduleOpenExecute();
  // True when the schedule was written.
  bool ScheduleSaveExecute();
  bool ScheduleSaveAsExecute();
  // True when the schedule was closed.
  bool ScheduleCloseExecute();
  void ScheduleNewPresentationExecute();
  void UpdateScheduleFileActions();
  // The name Save As writes for the one chosen: ".zvsx" added unless it
  // ends so (letter case ignored).
  static std::string ScheduleSaveName(const std::string& Chosen);
  // The last save that wrote: the file, whether it packed the media, and
  // how many saves wrote so far.
  struct TScheduleSaveInfo {
    std::string FileName;
    bool Packed = false;
    int Saves = 0;
  };
  const TScheduleSaveInfo& LastScheduleSave() const { return FLastScheduleSave; }
  // The schedule's last preview that loaded: the list's row, and how many
  // loaded so far.
  struct TSchedulePreviewInfo {
    int Row = 0;
    int Count = 0;
  };
  const TSchedulePreviewInfo& LastSchedulePreview() const { return FLastSchedulePreview; }
  // The list's view size kept in the settings store: loaded when the
  // working area is first shown, saved when the window goes.
  void LoadScheduleSelectorSettings();
  // The active profile's user: its login recorded, the id generator set.
  void RecordProfileUser();
  // The helper program hears of the active profile (not while switched off).
  void TellHelperOfProfile();
  int64_t FUserID = 0;
  void SaveScheduleSelectorSettings();

  // ---- Profiles menu (main.Profiles.cpp): one radio entry per profile,
  // the active one checked; choosing another loads it.
  void ProfileMenuClick(QAction* Item);
  QMenu* MItem_Profiles() const;

  // ---- IzvPlacedWindow (the entry's placement)
  TRect GetNormalRect() const override;
  void SetNormalRect(const TRect& Rect) override;
  TWindowState GetWindowState() const override;
  void SetWindowState(TWindowState State) override;
  TRect GetBoundsRect() const override { return BoundsRect(); }
  void SetBoundsRect(const TRect& Rect) override { ThxWinControl::SetBoundsRect(Rect); }
  void BringToTop() override;
  double GetScaleFactor() const override { return 1.0; }

  // ---- IhxOutputMainForm
  ThxForm* Form() override { return this; }
  // True from the Options action's making of the window until it is freed.
  bool OptionsWindowOpen() override { return FOptionsWindow != nullptr; }
  // Restacks the output windows with the main window. The form holds no
  // output window in this build, so at most its top window and itself are
  // restacked.
  void UpdateLiveOutputZOrder() override;
  bool LiveOutputOnTop() const { return FLiveOutputOnTop; }

  // ---- Output global themes (main.GlobalThemes.cpp). Eight themes, one
  // settings database each in the profile's data folder; the main window
  // owns them (null until the first load). A file's age is its nanosecond
  // modification time, size and inode, so a rewrite within the same second
  // is seen. Loading and saving run under the profile lock and never
  // re-enter: a reload asked for meanwhile (the folder watch firing inside
  // the lock's Retry box) or while the options window is open waits and
  // runs afterwards. A save writes beside the file and renames over it, and
  // marks as known only the ages of files unchanged since the last load, so
  // another process's change is still loaded.
  ThxShowController* ShowController() const { return FShowController.get(); }
  ThxPresentation* LiveGlobalTheme() const { return FLiveGlobalTheme.get(); }
  ThxPresentation* AltGlobalTheme() const { return FAltGlobalTheme.get(); }
  ThxPresentation* FoldBackGlobalTheme() const { return FFoldBackGlobalTheme.get(); }
  ThxPresentation* LiveNurseryGlobalTheme() const { return FLiveNurseryGlobalTheme.get(); }
  ThxPresentation* LiveMessageGlobalTheme() const { return FLiveMessageGlobalTheme.get(); }
  ThxPresentation* FoldBackMessageGlobalTheme() const { return FFoldBackMessageGlobalTheme.get(); }
  ThxPresentation* AltOutMessageGlobalTheme() const { return FAltOutMessageGlobalTheme.get(); }
  ThxPresentation* AltOutNurseryGlobalTheme() const { return FAltOutNurseryGlobalTheme.get(); }
  // The built-in themes made on the main show controller.
  ThxPresentation* BuiltInPresentationTheme() const { return FBuiltInPresentationTheme.get(); }
  ThxPresentation* BuiltInSongTheme() const { return FBuiltInSongTheme.get(); }
  ThxPresentation* BuiltInScriptureTheme() const { return FBuiltInScriptureTheme.get(); }
  void LoadGlobalThemes();
  // The change set of the themes written (empty when cancelled or busy).
  ThxGlobalThemeChanges SaveGlobalThemes();
  void ApplyGlobalThemeSettings(ThxGlobalThemeChanges Changed);
  bool NurseryEnabled();
  bool AltNurseryEnabled();
  bool MessageAlertEnabled();
  bool AltMessageAlertEnabled();
  bool FoldBackMessageAlertEnabled();
  // A reload waits for the load or save running, or for the options window.
  bool GlobalThemesReloadWaiting() const { return FGlobalThemesReloadWanted; }
  // The options window closed: a reload that waited for it runs now.
  void OptionsWindowClosed() override;

  // ---- Output windows (main.Outputs.cpp); not owned, null until the first
  // profile load made them.
  TForm_LiveOutput* FormLiveOutput() const { return FFormLiveOutput; }
  TForm_LiveOutput* FormAltOutput() const { return FFormAltOutput; }
  TForm_LiveOutput* FormFoldBackOutput() const { return FFormFoldBackOutput; }

  // ---- IzvOptionsHost: the options window previews on these outputs and
  // keeps the schedule's pack option.
  TForm_LiveOutput* OptionsLiveOutput() override { return FFormLiveOutput; }
  TForm_LiveOutput* OptionsAltOutput() override { return FFormAltOutput; }
  TForm_LiveOutput* OptionsFoldBackOutput() override { return FFormFoldBackOutput; }
  std::string ScheduleFileName() override;
  void SetSchedulePackFiles(bool Value) override;

  // ---- IzvFontSettingsHost: a changed fallback list lays the outputs'
  // texts out again; the compatibility fonts matter to outline views only,
  // which this window does not hold.
  void FontFallbacksChanged() override;
  void SuperfontsChanged() override {}
  // What an output shows: the presentation's uid, its title in quotes, the
  // slide's number from 1 (0 for none), the show's go-live state and
  // "black" or "logo" while either screen is on; "none" without the output.
  static std::string OutputShowText(TForm_LiveOutput* Output);
  // The live output's size reached the views that draw for it: the main
  // show controller, the shared remote picture, the schedule list, both
  // slide lists and ledger views, the resource preview, the media,
  // presentation and theme lists and the other outputs' previews.
  void OutputSizeChanged();
  // The resource preview reports its slide changes and double clicks here,
  // and has its display control.
  void BindResourcePreview();

  // ---- The resource area (main.Resources*.cpp): five tabs (songs,
  // scriptures, media, presentations, themes), each a library tree beside
  // its item list with a status line, and the resource preview. The
  // controls are made with the form and opened on each profile's data;
  // the lists load on their refresh threads, never on the main thread.
  static constexpr int kResourceTabs = 5;
  ThxPanel* Panel_Resources = nullptr;
  ThxPanel* ToolBar_ResourceTabs = nullptr;
  ThxSpeedButton* ImageButton_Songs = nullptr;
  ThxSpeedButton* ImageButton_Scriptures = nullptr;
  ThxSpeedButton* ImageButton_Media = nullptr;
  ThxSpeedButton* ImageButton_Presentations = nullptr;
  ThxSpeedButton* ImageButton_Themes = nullptr;
  ThxSongLibrary* SongLibrary = nullptr;
  ThxScriptureLibrary* ScriptureLibrary = nullptr;
  ThxMediaLibrary* MediaLibrary = nullptr;
  ThxPresentationLibrary* PresentationLibrary = nullptr;
  ThxThemeLibrary* ThemeLibrary = nullptr;
  ThxSongSelector* SongSelector = nullptr;
  ThxScriptureSelector* ScriptureSelector = nullptr;
  // The Scriptures tab's search and locate bar, in locate mode: the verse
  // list's locator, which typed references go to.
  TFrame_SearchLocateBar* Frame_SearchLocateBarScripture = nullptr;
  // The other tabs' bars: the song bar locates in the song list, the
  // media, presentation and theme bars search their lists.
  TFrame_SearchLocateBar* Frame_SearchLocateBarSong = nullptr;
  TFrame_SearchLocateBar* Frame_SearchLocateBarMedia = nullptr;
  TFrame_SearchLocateBar* Frame_SearchLocateBarPresentation = nullptr;
  TFrame_SearchLocateBar* Frame_SearchLocateBarTheme = nullptr;
  ThxFileSelector* MediaSelector = nullptr;
  ThxPresentationSelector* PresentationSelector = nullptr;
  ThxPresentationSelector* ThemeSelector = nullptr;
  ThxSpeedButton* ToolButton_ResourceGoLive = nullptr;
  ThxSpeedButton* ToolButton_ResourceAddToSchedule = nullptr;
  TFrame_PresentationPreview* Frame_ResourcePreview = nullptr;
  // The control of a tab (0 songs .. 4 themes); null outside 0..4.
  ThxSpeedButton* ResourceTabButton(int Tab) const;
  ThxLibrarySelector* ResourceLibrary(int Tab) const;
  ThxBaseSelector* ResourceSelector(int Tab) const;
  TFrame_LoadingStatus* ResourceStatus(int Tab) const;
  ThxSpeedButton* ResourceViewSizer(int Tab) const;
  IzvLibraryTreeView* ResourceTree(int Tab) const;
  IzvItemListView* ResourceList(int Tab) const;
  // The tab of a list or tree; -1 for another control.
  int ResourceTabOf(const ThxComponent* Control) const;

  // Tabs: a tab button's OnSelect. The switch arranges the area, the
  // buttons and the tab's preview, and focuses its list.
  void hxImageButton_ResourceSelect(int Tab);
  bool BeginResourceTabSwitch();
  void EndResourceTabSwitch(bool Begun);
  void UpdateResourceView();
  void UpdateResourceButtons();
  // Shows the active tab's page (and its local or online page).
  void ArrangeResourceArea();
  // The library trees' selection changes.
  void SongLibrarySelChange();
  void ScriptureLibrarySelChange();
  void MediaLibrarySelChange();
  void PresentationLibrarySelChange();
  void ThemeLibrarySelChange();
  void ScriptureLibraryMouseDown(int X, int Y);
  void ScriptureLibraryDBLClick();
  // The item lists' events, by tab.
  void ResourceListKeyDown(int Tab, uint16_t& Key);
  void ResourceListKeyUp(int Tab);
  void ResourceListMouseUp(int Tab);
  void ResourceListExit(int Tab);
  void ResourceListSelChange(int Tab);
  void ResourceListBeforeDataChange(int Tab);
  void ResourceListDataChange(int Tab);
  void ResourceListDBLClick(int Tab);
  void ResourceListZoomChange(int Tab);
  // "N of M" as the tab's status line shows it.
  void UpdateResourceStatus(int Tab);
  std::u16string ResourceStatusText(int Tab) const;
  // The add-to-schedule and go-live buttons.
  void ToolButton_ResourceAddToScheduleClick();
  void ToolButton_ResourceGoLiveClick();
  bool ResourceGoLiveEnabled() const { return FResourceGoLiveEnabled; }
  // The status report's lines of the resource area: "tab:", "songs:" (the
  // rows the song list holds), "songs_data_ms:" (from the process start to
  // the main thread taking the song list's first rows) and "ready_ms:" (to
  // the working area painted with the song list's first page; -1 before).
  std::string ScriptureStatusLines() const;
  std::string ResourceStatusLines() const;
  int64_t ReadyMs() const { return FReadyMs; }
  bool ResourceAddToScheduleEnabled() const { return FResourceAddEnabled; }

  // Previews: one routine per list, each deferred by its lock while keys
  // are held (ThxPreviewLock).
  ThxPreviewLock& PreviewLock(int Tab);
  ThxPreviewLock& SchedulePreviewLock() { return FSchedulePreview; }
  void SongPreviewChanged();
  void ScripturePreviewChanged();
  void MediaPreviewChanged();
  void PresentationPreviewChanged();
  void ThemePreviewChanged();
  void ResourcePreviewChanged(int Tab);
  // What the resource preview last loaded: the kind, the row id and how
  // many loads ran (each routine that loaded counts one).
  struct TResourcePreviewInfo {
    ThxResourceContext Kind = rNone;
    int64_t RowID = 0;
    int Loads = 0;
  };
  const TResourcePreviewInfo& ResourcePreviewInfo() const { return FResourcePreviewInfo; }
  // The Bible whose load ends in going live (0: none).
  int ScriptureGoLiveBible() const { return FWantScriptureGoLive; }
  // View sizes of the lists: the icon, a menu choice and the button click.
  std::u16string ResourceViewSizerIcon(int Tab) const;
  void UpdateResourceViewSizerIcon(int Tab);
  void ResourceViewMenuClick(int Tab, int Zoom);
  void ResourceViewSizerClick(int Tab);
  QMenu* ResourceViewsMenu(int Tab) const;
  // The Scriptures tab follows "Scriptures_Enabled".
  void UpdateScripturesTab();
  // Saves the lists' settings and the recent schedules (the form's close).
  void SaveResourceSettings();
  // Files dragged from the desktop: the control under the cursor is held
  // for 500 ms before its tab opens.
  void ResourceOleDragOver(ThxWinControl* Under);
  void Timer_OleSelectionChangeTimer();
  bool MediaLibraryOleDragDrop(const std::vector<std::u16string>& Uris, int32_t KeyState);
  // The existing local files of a drag's list (paths, or file URIs);
  // another host's or a missing file is none.
  static std::vector<std::u16string> DroppedLocalFiles(const std::vector<std::u16string>& Uris);

  // ---- Menus of the resource area (main.Resources.Menus.cpp).
  QMenu* PopupMenu_Schedule = nullptr;
  QMenu* PopupMenu_CollectionEdit = nullptr;
  QMenu* PopupMenu_ScriptureCollectionEdit = nullptr;
  QMenu* MItem_Reopen = nullptr;
  QMenu* PopupMenu_Reopen = nullptr;
  static bool IsEditableScheduleType(ThxPresentationType Type);
  QMenu* PrepareSchedulePopup();
  // The item-action menu of the list and the delete row it holds.
  QMenu* PrepareItemPopup(ThxBaseSelector* List);
  QMenu* PrepareCollectionPopup(ThxLibrarySelector* List);
  QMenu* ItemMenu(ThxResourceContext Kind) const;
  // The video, image and feed menus' "Copy to Theme" submenus, and the
  // item menu PrepareItemPopup prepared last.
  std::map<QMenu*, QMenu*> FCopyToThemeMenus;
  QMenu* FPreparedItemMenu = nullptr;
  // File > Reopen and the Open button's drop-down (made with the main menu).
  void CreateReopenMenus();
  void AddRecentSchedule(const std::u16string& FileName);
  // The recent schedules' files, newest first.
  std::vector<std::u16string> RecentSchedules() const;
  void LoadRecentSchedules();
  void SaveRecentSchedules();
  ThxLibrarySelector* CollectionContext() const { return FCollectionContext; }
  void SetCollectionContext(ThxLibrarySelector* Value);
  void UpdateCollectionActions();
  // The theme menu's set-as rows follow the selected theme's kind.
  void UpdateThemeItemMenu();

  // ---- Library actions (main.Resources.Actions.cpp).
  void ScheduleEditExecuteLow();
  // The feed editor shown modally as the process's one open feed editor
  // (the preview leaves the feed's device to it); a result other than OK
  // shows the previewed feed anew.
  TModalResult ShowFeedEditor(TForm_FeedEditor& Editor);
  // Rebuilds the resource preview of the selected feed when it is still
  // the previewed one and no feed editor is open.
  void RefreshFeedPreview();
  bool FeedEditorOpen() const { return FFeedEditorOpen; }
  // The file dialog's choice handed to a list (or the schedule); false on
  // Cancel.
  bool BrowseAndAddFiles(const std::u16string& Title, const std::u16string& Filter, ThxBaseSelector* Target);
  // Tree drags and drops: the tree, its tab's item list and the drop.
  bool LibraryDragOver(ThxLibrarySelector* Tree, ThxComponent* Source, int Index);
  void LibraryDragDrop(ThxLibrarySelector* Tree, ThxComponent* Source, int Index, bool On);
  // The rules editor of the tree's selected smart collection; the tree
  // reloads after OK.
  void EditCollection(ThxLibrarySelector& Tree);
  // The editors the library actions open (registered by the editor and
  // media subsystems; absent ones are skipped and logged once).
  int LibraryEditorRuns() const { return FLibraryEditorRuns; }

  // ---- Online pages and the web panel (main.Resources.Online.cpp).
  void UpdateOnlineItemMenu(int Page);
  void OnlinePageEvent(int Page, const std::u16string& Event, const std::vector<std::u16string>& Args);
  void ShowWebPanel();
  // The web tab over the preview area (hidden until Web or Store is down),
  // the account hook, the Getting Started window and its menu entry.
  void CreateWebPanel();
  void FreeWebPanel();
  // The tab, made on first use (its browser starts the web engine).
  TFrame_WebBrowser* WebFrame();
  // Once the web resources' host is known: the tab's and the welcome
  // page's set-up.
  void StartupDownloadsReady();
  // The Getting Started window at start: once, after its page was
  // refreshed, with a profile active, unless the user opted out.
  void CheckOnboarding();
  // The web tab's look waits for the live output window (WebReady came first).
  bool WantWebReady() const { return FWantWebReady; }
  ThxPanel* Panel_WebBrowser = nullptr;
  TFrame_WebBrowser* Frame_WebBrowser = nullptr;
  QMenu* PopupMenu_SongOnlineItemAction = nullptr;
  QMenu* PopupMenu_MediaOnlineItemAction = nullptr;

  // ---- The action table (main.Actions.cpp): made with the form.
  ThxMainActions& Actions() const { return *FMainActions; }

  // ---- The upper half: preview and live columns (main.Layout.cpp). The
  // schedule, the preview column and the live column stand in nested
  // splitter panels; the interface mode decides where each sits. The
  // layout last built is remembered with the side of the live output
  // preview that step placed, so re-choosing the mode just built neither
  // rebuilds nor saves. Splitter positions are kept per splitter in the
  // settings store's window settings.
  ThxSplitterPanel* SplitterPanel_Top = nullptr;
  ThxSplitterItem* SplitterItem_TopLeft = nullptr;
  ThxSplitterItem* SplitterItem_TopRight = nullptr;
  ThxSplitterPanel* SplitterPanel_LiveOutputAndSchedule = nullptr;
  ThxSplitterItem* SplitterItem_LivePreviewLeft = nullptr;
  ThxSplitterItem* SplitterItem_Schedule = nullptr;
  ThxPanel* Panel_LiveAndPreview = nullptr;
  ThxPanel* Panel_LiveSelectorAndOutput = nullptr;
  ThxSplitterPanel* SplitterPanel_LiveAndPreview = nullptr;
  ThxSplitterItem* SplitterItem_Preview = nullptr;
  ThxSplitterItem* SplitterItem_Live = nullptr;
  ThxSplitterPanel* SplitterPanel_Preview = nullptr;
  ThxSplitterItem* SplitterItem_PreviewSelector = nullptr;
  ThxSplitterItem* SplitterItem_PreviewPreview = nullptr;
  ThxPanel* Panel_Preview = nullptr;
  ThxPanel* Panel_ResourcePreview = nullptr;
  ThxSplitterPanel* SplitterPanel_Live = nullptr;
  ThxSplitterItem* SplitterItem_LiveSelector = nullptr;
  ThxSplitterItem* SplitterItem_LivePreview = nullptr;
  ThxPanel* Panel_LiveSelector = nullptr;
  ThxPanel* Panel_LiveSelectorSingle = nullptr;
  ThxPanel* Panel_LiveOutput = nullptr;
  ThxPanel* ToolBar_PreviewOutput = nullptr;
  ThxPanel* ToolBar_LiveOutput = nullptr;
  // Above the live panel's picture: Go Back while the live output keeps an
  // item to go back to; the output chooser while the alternate or fold-back
  // output is switched on, else the plain caption.
  ThxPanel* ToolBar_GoBackLeft = nullptr;
  ThxButton* ToolButton_GoBack = nullptr;
  ThxLabel* Label_LiveOutput = nullptr;
  ThxButton* ToolButton_LiveFoldBackOuputSelect = nullptr;
  ThxLabel* Label_Preview = nullptr;
  ThxLabel* Label_Live = nullptr;
  ThxSpeedButton* ToolButton_PrevSelectorViewSizer = nullptr;
  ThxSpeedButton* ToolButton_LiveSelectorViewSizer = nullptr;
  TFrame_LivePreview* Frame_LiveOutput = nullptr;
  ThxSlideSelector* SlideSelector_Prev = nullptr;
  ThxSlideSelector* SlideSelector_Live = nullptr;
  TFrame_OutlineView* Frame_PrevOutlineView = nullptr;
  TFrame_OutlineView* Frame_LiveOutlineView = nullptr;
  TFrame_ContiguousSelector* ContiguousSelector = nullptr;
  void CreateLivePreviewColumns();
  // The lists give their thumbnail handles back and report nothing more
  // (before the thumbnail builder and the schedule list go).
  void FreeLivePreviewColumns();
  // True while the base form sizes or the resource area is rearranged.
  bool GetInSize() override;
  void ApplyInterfaceMode(bool Save);
  void ApplyContiguousSetting(bool Save);
  void ApplyInterfaceColor(bool Save);
  void PlaceLivePreview(ThxLivePreviewLoc Loc);
  // lplRight in imSideBySide, else the chosen side.
  ThxLivePreviewLoc LivePreviewLoc();
  void SetLivePreviewLoc(ThxLivePreviewLoc Value) { FLivePreviewLoc = Value; }
  ThxInterfaceMode LastInterfaceMode() const { return FLastInterfaceMode; }
  // How many layouts ApplyInterfaceMode built and how many it saved.
  int LayoutBuilds() const { return FLayoutBuilds; }
  int LayoutSaves() const { return FLayoutSaves; }
  void Frame_LiveOutputResize();
  // The transport bar's minimum width (the live preview's second snap
  // outside side by side).
  int TransportMinWidth();
  // One value of the live global theme's user settings, written through.
  void WriteUserSetting(const std::u16string& Name, ThxFieldType Type, const ThxVariant& Value);
  void Frame_ResourcePreviewResize();
  // The view actions (their rows' handlers).
  void Action_ViewExecute(ThxInterfaceMode Mode);
  void Action_ViewLivePreviewExecute(ThxLivePreviewLoc Loc);
  void Action_InterfaceColorExecute(int Color);
  void Action_ShowHidePreviewExecute();
  float LastPreviewPercent() const { return FLastPreviewPercent; }
  // Splitter events.
  void SplitterPanel_AfterSize(ThxSplitterPanel* Splitter);
  void SplitterPanel_LiveChange();
  void SplitterPanel_LiveOutputAndScheduleChange();
  void SplitterPanel_TopChange();
  void SplitterPanel_MainChange();
  void LoadSplitterSize(ThxSplitterPanel* Splitter, double DefaultPercent);
  void SaveSplitterSize(ThxSplitterPanel* Splitter);
  // The re-styling after a theme or interface colour change.
  void MainThemeChanged();
  // The status report's lines of the two columns: "mode:", "preview:"
  // (the preview list's slide count, its presentation's title and the
  // selected index), "live_slide:" (the live list's selected index).
  std::string SlideListStatusLines();
  // "Panel_X>Panel_Y" chains of the upper half's moving parts (what the
  // schedule probe prints after each line).
  std::string LayoutParentsText() const;

  // ---- The slide lists' events (main.SlideLists.cpp).
  bool PreviewSlideKeyDown(uint16_t& Key, TShiftState Shift);
  bool LiveSlideKeyDown(uint16_t& Key, TShiftState Shift);
  void SlideSelector_SelChange(ThxSlideSelector* Sender);
  void SlideSelector_DBLClick(ThxSlideSelector* Sender);
  void SlideSelectorChange(ThxSlideSelector* Sender);
  void PreviewDBLClick();
  void ContiguousSelectorSelChange(ThxSlideSelectorBase* Sender);
  void ApplySlideListView(bool IsPreview, ThxSlideSelector* List, bool Ledger, TFrame_OutlineView* OutlineView);
  void ApplySlideListViewAndIcon(bool IsPreview, ThxSlideSelector* List, bool Ledger, TFrame_OutlineView* OutlineView,
                                 ThxSpeedButton* ViewSizer);
  // A view-sizer button's click and its drop-down's change (Position -1 the
  // ledger view).
  void SlideViewSizerClick(bool IsPreview);
  void SlideViewSizerChange(bool IsPreview, int Position, bool ShowText);
  bool LedgerViewShown(bool IsPreview) const;
  // Shows Presentation in a ledger view; false (logged once) when the
  // ledger's editor cannot work (its services are not made).
  bool LoadLedger(TFrame_OutlineView* View, ThxPresentation* Presentation, bool WantSelected);
  // The list's view kept for the type it shows (nothing for ptNone).
  void SaveSlideListView(bool IsPreview);
  void LoadSlideListView(bool IsPreview, ThxPresentationType Type);
  // The icon a view-sizer button shows for a ledger flag and a zoom.
  const std::u16string& SlideViewIcon(bool IsPreview) const { return IsPreview ? FPrevViewIcon : FLiveViewIcon; }
  // Makes the list's window and display control when it has none yet.
  void PrepareSlideList(ThxSlideSelector* List);
  // Shows Presentation in a list when it shows another one.
  void ShowInSlideList(ThxSlideSelector* List, ThxPresentation* Presentation, bool WantSelected);
  ThxPresentationType SlideListSavedType(bool IsPreview);
  // The live item's slide SlideNo (from 1) goes live on every output;
  // false when the live item has no such slide.
  bool GoLiveSlideNo(int SlideNo);
  // Focuses the strip, else the live ledger view, else the live list, when shown.
  void FocusLiveList();

  // ---- Start and profile data
  void OpenCommandLineFile();
  // Opens the file handed over by a second start (empty: the key store's
  // hand-over, else the command line's first existing file).
  void OpenCommandLineFile(const std::u16string& HandedOver);
  // Brings the window (or its last active pop-up) forward, restoring it
  // when minimised.
  void ActivateFromRequest();
  // The answer to a request of another program.
  void AnswerRequest(const platform::ThxPipeFrame& Request, platform::ThxPipeFrame& Reply);

  const std::u16string& Caption() const { return FCaption; }
  bool InitialShown() const { return FInitialShown; }
  bool InitialActivated() const { return FInitialActivated; }
  bool WorkingAreaShown() const;
  // The menu titles shown now, in order.
  std::vector<std::u16string> VisibleMenuTitles() const;
  bool DataLoaded() const { return FDataLoaded; }
  // The last file a second start or the command line asked to open.
  const std::u16string& LastCommandLineFile() const { return FLastCommandLineFile; }

  ThxPanel* Panel_Form;
  ThxPanel* Panel_Background;
  ThxPanel* Panel_Main;

  // Serves the requests of other programs (ZV.MainLink); a failure is
  // logged and the program runs without them.
  void StartRequestLink();
  // The window was closed (the entry ends the event loop).
  std::function<void()> OnClosed;

  // ---- Remote control (main.Remote.cpp). The delegate is the one the
  // schedule list publishes to (RemoteDelegate, a shared reference taken
  // under its lock for every call), the server the process's one; without
  // a delegate the commands still act on the outputs and the state
  // operations do nothing. The remote cursor is a 1-based schedule item
  // number, 0 when not set, and never leaves the schedule's items; slide
  // numbers below 1 are ignored. Image sizes are clamped to the live
  // output's size, 0 meaning that size.
  void RemoteLogoChange(bool Value) override;
  void RemoteBlackChange(bool Value) override;
  void RemoteClearChange(bool Value) override;
  void RemotePrevSchedule() override;
  void RemoteNextSchedule() override;
  void RemotePrevSlide() override;
  void RemoteNextSlide() override;
  void RemotePrevBuild() override;
  void RemoteNextBuild() override;
  void RemoteGotoStartOfPres() override;
  void RemoteGotoStartOfSlide() override;
  void RemotePlayPauseToggle() override;
  void RemotePlay() override;
  void RemotePause() override;
  void RemoteGotoScheduleNo(int Value) override;
  void RemoteGotoSlideNo(int Value) override;
  void RemoteGotoSlideRowID(ThxRSRecordType RecType, int64_t SlideRowID, int64_t PresRowID) override;
  bool RemoteGetSlideInfo(ThxRSSlideInfo& SlideInfo) override;
  void RemoteGetSlideImage(ThxRSSlideInfo& SlideInfo) override;
  void RemoteGetSlideImageByRowID(int RecType, int Width, int Height, int64_t SlideRowID,
                                  int64_t PresRowID) override;
  bool GetRemoteControlActive() override;
  void SetRemoteControlActive(bool Value) override;
  bool RemoteControlEnabled() const { return FRemoteControlEnabled; }
  void SetRemoteControlEnabled(bool Value);
  const std::u16string& RemoteControlDisplayName() const { return FRemoteControlDisplayName; }
  void SetRemoteControlDisplayName(const std::u16string& Value);
  // Delegate, server and tool button in line with the three properties.
  // A prompt (DNS-SD missing) is shown after the server's lock is left.
  void UpdateRemoteControl(bool Save);
  void RemoteClientsChanged();
  // The deferred start's step: the server gets the delegate and this
  // window's message handle for its client-list changes, and the devices
  // paired before are listed again (not connected). StopRemoteControl, at
  // the window's end, switches the delegate off and undoes the rest.
  void StartRemoteControl();
  void StopRemoteControl();
  // The status lines of remote control (icon, the Remote button's centre,
  // the port listened on, 0 when off, the paired devices, and while the
  // drop-down is open where its switch and rows are).
  std::string RemoteStatusLines() const;
  // The three values as the live global theme's "RC" / "Settings" keep
  // them, applied without saving (each profile load).
  void LoadRemoteControlState();
  // Runs on the shared live window's builder thread.
  void OnLiveSharedThreadNewImage(ThxPresentationWinShared* Sender, ThxSlideThumbnailInfo& ThumbnailInfo);
  // The hidden window that paints the live presentation's slides for the
  // clients: made with the form, given every presentation that goes live,
  // freed (its thread stopped) before the remote delegate goes.
  void CreateLiveSharedWindow();
  void FreeLiveSharedWindow();
  void UpdateLiveSharedWindow(ThxPresentation* Presentation);
  // A go-live hands the shared window its item after the key or click that
  // sent it is done (its copy is not on the way to the outputs); anything
  // that reads the window first brings it up to date.
  void QueueLiveSharedWindowUpdate();
  void FlushLiveSharedWindow();
  ThxPresentationWinShared* LiveSharedWindow() const { return FPresWinLiveShared.get(); }
  void Action_RemoteControlEnabledExecute() { SetRemoteControlEnabled(!FRemoteControlEnabled); }
  // The remote tool button's drop-down: the remote popup, then the clients
  // not yet paired count as seen.
  void ToolButton_RemoteDropDown();
  int RemoteScheduleIndex() const { return FRemoteScheduleIndex; }
  // "remote_off", "remote_on" or "remote_connected", maybe + "_available".
  const std::u16string& RemoteIcon() const { return FRemoteIcon; }
  bool RemoteButtonVisible() const { return FRemoteButtonVisible; }
  // The size a remote picture is made at: each side within 1 and the live
  // output's (0 or less: the output's).
  static TPoint ClampRemoteImageSize(int Width, int Height, int OutputWidth, int OutputHeight);

  // ---- Keyboard routing, focus and window messages (main.Keys.cpp). An
  // event filter on the application sees every key and mouse event before
  // the controls: keys become virtual-key codes through the controls'
  // table. The routine's answers decide whether the control still gets
  // the key. The go-live context follows the focus, applied at the mouse
  // button's release (or through message 37074 while a drag runs).
  void InstallApplicationHook();
  void RemoveApplicationHook();
  // The filter's answer for one event: true when it was handled here.
  bool ApplicationMessage(QObject* Target, QEvent* Event);
  // The application's activation changed; answers whether the change was
  // handled (a deactivation while shutting down posts CM_DEACTIVATE).
  bool ApplicationActivationChanged(bool Active, bool ShuttingDown);
  // Key-down and key-up routines; true when handled.
  bool MainKeyDown(uint16_t Key, TShiftState Shift);
  bool MainKeyUp(uint16_t Key, TShiftState Shift);
  // The main window is on top for a hot key with this shift state.
  bool MainWindowOnTop(TShiftState Shift);
  void MainFocusChanged();
  ThxFocusArea FocusArea();
  ThxKeyForeground KeyForeground();
  // Offscreen there is no window manager to move the keyboard between
  // windows: tests and probes say which window has it (null: Qt's focus
  // window decides).
  std::function<ThxKeyForeground()> ForegroundOverride;
  bool MouseDown() const { return FMouseDown; }
  ThxGoLiveContext WantGoLiveContext() const { return FWantGoLiveContext; }
  // The message handle's callback for message 37074 and the update notices.
  void MainNotify(int64_t First, int64_t Second);
  // Size/move end, system commands (window-state changes) and font changes.
  void WindowStateChanged();
  void WindowSettled();
  void FontsChanged();
  // A drag runs (the strip and the lists set it while they drag).
  void SetDragInProgress(bool Value) { FDragInProgress = Value; }
  bool DragInProgress() const { return FDragInProgress; }
  // The windows as the stacking would order them now, top first, by role
  // ("live", "foldback", "alt", "main", "top", ...), comma-separated.
  std::string StackingText();
  // What the last key routine ran ("" when nothing): the action's name.
  const std::string& LastRan() const { return FLastRan; }
  // The hook's answer to the last key press: kept from the control.
  bool LastKeyHandled() const { return FLastKeyHandled; }
  // Process-wide: the application is active (show controllers blink the
  // caret only then).
  static bool ApplicationActive();

  // ---- Options, alerts popup, output chooser, reports (main.Menus.cpp).
  void Action_OptionsExecute();
  TForm_Options* OptionsWindow() const { return FOptionsWindow; }
  // Tags 0 live, 1 alternate, 2 fold-back; other tags change nothing.
  void MenuItem_OutputClick(int Tag);
  // The chooser's checks and visibility as it pops up.
  struct TOutputChooserState {
    bool LiveChecked, AltChecked, AltVisible, FoldBackChecked, FoldBackVisible;
  };
  TOutputChooserState PopupMenu_OutputsPopup() const;
  // Exports a report into FileName (".csv": comma-separated when offered,
  // else text). The file is written beside and renamed; false, with a
  // warning shown, when it could not be written (nothing is left behind).
  bool ExportReport(ThxReportKind Kind, const std::u16string& FileName);
  void Timer_LiveTimer();
  const std::u16string& LiveButtonCaption() const { return FLiveButtonCaption; }
  // Only an installed translation is hidden; any other slot does nothing.
  void Action_HideBibleExecute(int Slot);
  // Opens the alerts popup (nothing while one is open).
  void ShowAlertsPopup(ThxAlertFocus Focus);
  TFrame_AlertsList2* AlertsPopup() const { return Frame_AlertsList; }
  // The status lines of the alerts: the popup's controls on the screen and
  // the live lists.
  std::string AlertsStatusLines() const;
  // Set by tests and probes: runs in place of showing the options window
  // modally (set its ModalResult to take OK).
  std::function<void(TForm_Options&)> OnOptionsShown;
  // The eight global themes refilled in place with fresh defaults merged
  // with the program settings; their revisions become the remembered ones.
  void ResetGlobalThemesToDefaults();
  void Action_SaveReportExecute(ThxReportKind Kind);
  // Printing: the report's preview (the song list straight to the printer
  // setup); the song activity's period dialog, printing or saving.
  void Action_PrintReportExecute(ThxReportKind Kind);
  void Action_SongActivityReportExecute(bool SaveToFile);
  // The open dialog for Bible files (".zvb"); the chosen ones go into the
  // translations' plug-in folder, where the translation list installs them.
  void Action_InstallBiblesFromDiskExecute();
  // The update check of the menu and of message 36902; the answers of the
  // update helper and of the helper program (36901, 36903).
  void CheckForUpdates();
  void UpdateMessage(int64_t Msg, int64_t First, int64_t Second);
  // The helper program's messages go to (or, false, no longer to) the
  // window's message handle.
  void ConnectHelperMessages(bool Connect);
  const IhxMsgHandlePtr& MessageHandle() const { return FMsgHandle; }
  // The update check started at start-up, answered by message 36903.
  void SetPendingUpdateCheck(IhxAppUpdateHelperPtr Check) { FIAppUpdateHelperInterface = std::move(Check); }
  // ---- The update check at start and the notice it may leave waiting.
  // Starts the version download without waiting when the resource host
  // answered (HostKnown) and no check runs; its answer is message 36903.
  void StartUpdateCheck(bool HostKnown);
  bool UpdateCheckPending() const { return bool(FIAppUpdateHelperInterface); }
  // A notice came while a profile changed and waits for its data.
  bool UpdateNoticeWaits() const { return FWantUpdate; }
  // Starts the helper program unless it runs (or ZV_NO_HELPER is set).
  void StartHelperProgram();
  bool SelectAllEnabled();
  // The update of the edit commands (Undo, Cut, Copy, Paste, Delete, Select
  // All): enabled as the focused control allows them.
  void UpdateEditActions();
  // Runs the enabled action whose shortcut Keys is; false when none.
  bool RunActionShortcut(const QKeySequence& Keys);
  void Action_SelectAllExecute();
  // Keeps the checks and enabled states of the live actions in line.
  void SyncLiveActions();
  // The action table and the menus as text: one line per action (name,
  // category, caption, hint, shortcut, group, tag and start state), then
  // each menu's entries indented by depth.
  std::string ActionsText() const;
  QMenu* PopupMenu_Outputs = nullptr;
  // The main tool bar and its buttons by name ("ToolButton_Live", ...).
  ThxToolBar* ToolBar_Main = nullptr;
  ThxButton* ToolButton(const std::u16string& Name) const {
    auto it = FToolButtons.find(Name);
    return it == FToolButtons.end() ? nullptr : it->second;
  }

 private:
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormDestroy();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void DeferredStart();
  void LoadProfileFromCommandLine();
  int ProfileLoadResult(int Result);
  void ProfileBeforeChange();
  void ProfileChanged();
  void ProfileAfterChange();
  void ProfileSetup();
  void LoadProfileData();
  void InitSlideThumbnailBuilder();
  // The process's library scanner (main.FileBuilder.cpp): its events and the
  // cloud helper's scan restart while the window exists, its folders on each
  // profile load, paused before the profile's data goes.
  void BindFileBuilder();
  void UnbindFileBuilder();
  void ResetFileBuilder();
  void StopFileBuilder();
  // The clock counts towards the profile's service intervals.
  void ConnectServiceIntervals();
  void UnloadProfileData(bool Save);
  void SelectStartTabs();
  void CreateOutputs();
  void ShowWorkingArea();
  void SetCaption(const std::u16string& Value);
  void BuildMainMenu();
  void ShowMenuItemsByTag(int Mask);
  void HandleMessage(const IhxMsgHandleMsgPtr& Msg);
  std::string ActiveWindowControls() const;
  std::string MenusStatusLines() const;
  std::string ThemeAreasText();
  void ReThemeShownPresentations();
  static std::string FocusedControlName();

  // ---- Going live
  // The show controllers of the output windows; null without the window.
  ThxPaintedShowController* LiveController() const;
  ThxPaintedShowController* AltController() const;
  ThxPaintedShowController* FoldBackController() const;
  // The fold-back line that announces the next item.
  std::u16string FoldBackNextItemLine(ThxPresentation* Presentation);
  // Switches an alternate or fold-back output on or off (ApplyAltEnabled).
  void ApplyOutputEnabled(TForm_LiveOutput* Output, bool Value, ThxPresentation* GlobalTheme, bool WithDefaultTheme);
  int FLockSlideSelector_LiveSelChange = 0;
  // The layout (main.Layout.cpp).
  ThxInterfaceMode FLastInterfaceMode = imSideBySide;
  ThxLivePreviewLoc FLastLivePreviewLoc = lplRight;
  ThxLivePreviewLoc FLivePreviewLoc = lplRight;
  bool FLayoutBuilt = false;
  int FLayoutBuilds = 0;
  int FLayoutSaves = 0;
  float FLastPreviewPercent = 0;
  // The web panel hid the live output's preview; what it was before.
  bool FWebHidLivePreview = false;
  bool FLivePreviewBeforeWeb = false;
  bool FPrevLedger = false;
  bool FLiveLedger = false;
  std::u16string FPrevViewIcon;
  std::u16string FLiveViewIcon;
  std::u16string FLastLiveHash;
  std::u16string FLastPrevHash;
  // The live output's copy of the item last sent live and the content hash
  // of that item as sent: the copy, themed for the output, hashes
  // otherwise, and the strip and the schedule know the item by the hash
  // they hold. LiveItemHash gives the sent hash for that copy, else the
  // presentation's own.
  const ThxPresentation* FLiveSentCopy = nullptr;
  std::chrono::steady_clock::time_point FLastGoLiveRequested;
  std::u16string FLiveSentHash;
  std::u16string LiveItemHash(ThxPresentation* LivePresentation) const;
  ThxRSRecordType FLastGoLiveRecType = kRSRecordSchedule;
  ThxRSRecordType FRemoteLastGoLiveRecType = kRSRecordSchedule;
  std::u16string FFoldBackNextItem;
  bool FAltEnabled = false;
  bool FFoldBackEnabled = false;
  bool FPreventDVDSpinDown = false;
  bool FPreviewingAlt = false;
  bool FPreviewingFoldBack = false;
  int64_t FLiveScriptureRangeID = 0;
  bool FWantLastSlide = false;
  int FRemoteScheduleIndex = 0;
  bool FShowLiveOutputChecked = false;
  bool FGoBackEnabled = false;

  // ---- Default themes
  ThxDefaultThemeSlot FLiveSongTheme, FLiveScriptureTheme, FLivePresentationTheme, FAltSongTheme,
      FAltScriptureTheme, FAltPresentationTheme;
  // The slot and the built-in theme of a kind (ptSongTheme,
  // ptScriptureTheme, else the presentation kind).
  ThxDefaultThemeSlot& DefaultSlot(bool Alt, ThxPresentationType KindType);
  ThxPresentation* BuiltInThemeOf(ThxPresentationType KindType) const;
  // The model's lookup of the built-in theme of a presentation type
  // answers with this window's built-in themes (false takes it back).
  void PublishBuiltInThemes(bool Publish);
  // Re-resolves one slot from its stored choice; true when it changed.
  bool ReResolveSlot(bool Alt, ThxDefaultThemeSlot& Slot, ThxPresentation* Kind, bool Reload,
                     bool UpdateConnections);
  // The preview of a kind is brought up to date (no preview in this build).
  void UpdateKindPreview(ThxPresentation* Kind);

  // ---- Live output switches
  ThxGoLiveState BlackLogoState(ThxPaintedShowController* Controller, bool Black, bool Logo) const;
  // Clear Text's availability follows the type of what the live output
  // shows (its show controller's type-change notice).
  void WatchLiveOutputType();
  void UpdateLogoAvailability();
  bool FIsBlackScreen = false;
  bool FIsLogoScreen = false;
  bool FClearTextChecked = false;
  bool FClearTextEnabled = false;
  bool FMainCanLogoScreen = false;
  bool FAltCanLogoScreen = false;
  bool FLogoOffered = false;

  // ---- Output global themes
  struct TGlobalThemeSlot;
  static const std::vector<TGlobalThemeSlot>& GlobalThemeSlots();
  bool TakeProfileLock(ThxLockFileInfo& Lock);
  void LoadGlobalThemesLow();
  ThxGlobalThemeChanges SaveGlobalThemesLow();
  void ReloadWhenFree();
  void OpenSettingsWatch();
  void CloseSettingsWatch();
  void RefreshOverlay(ThxGlobalThemeChanges Changed, int Bit, TForm_LiveOutput* Output, int Layer,
                      ThxPresentation* GlobalTheme);
  // The nursery lists of the changed nursery themes rewrite their text and
  // are bound to their layers again, taking the style's delay afresh.
  void RebindNurseryAlerts(ThxGlobalThemeChanges Changed);
  std::unique_ptr<ThxShowController> FShowController;
  // The process-wide slide thumbnail builder: made with the window, opened
  // on each profile's caches while its data is loaded.
  std::unique_ptr<ThxSlideThumbnailBuilder> FSlideThumbnailBuilder;
  // The process's one holder of copied slides and elements: registered with
  // the model while the window exists, taken back before it is freed.
  std::unique_ptr<ThxPresentationClipboardAccess> FPresentationClipboard;
  // Capture hardware coming and going: the live feed list is refreshed
  // from the main loop when the device list's descriptor turns readable.
  void WatchCaptureDevices();
  QPointer<QSocketNotifier> FCaptureDeviceWatch;
  // The last item the live output could not prepare, with the reason;
  // empty once another item is sent live.
  std::string FLiveFailure;
  std::unique_ptr<ThxPresentation> FBuiltInPresentationTheme, FBuiltInSongTheme, FBuiltInScriptureTheme;
  std::unique_ptr<ThxPresentation> FLiveGlobalTheme, FAltGlobalTheme, FFoldBackGlobalTheme, FLiveNurseryGlobalTheme,
      FLiveMessageGlobalTheme, FFoldBackMessageGlobalTheme, FAltOutMessageGlobalTheme, FAltOutNurseryGlobalTheme;
  ThxFileAge FLastLiveAge, FLastAltAge, FLastFoldAge, FLastLiveNurseryAge, FLastLiveMessageAge,
      FLastFoldBackMessageAge, FLastAltOutMessageAge, FLastAltOutNurseryAge;
  bool FLastLiveAgeInited = false, FLastAltAgeInited = false, FLastFoldAgeInited = false,
       FLastLiveNurseryAgeInited = false, FLastLiveMessageAgeInited = false, FLastFoldBackMessageAgeInited = false,
       FLastAltOutMessageAgeInited = false, FLastAltOutNurseryAgeInited = false;
  int64_t FLastLiveGlobalThemeRev = 0, FLastAltGlobalThemeRev = 0, FLastFoldBackGlobalThemeRev = 0,
          FLastLiveNurseryGlobalThemeRev = 0, FLastLiveMessageGlobalThemeRev = 0, FFoldBackMessageGlobalThemeRev = 0,
          FAltOutMessageGlobalThemeRev = 0, FAltOutNurseryGlobalThemeRev = 0;
  int FFileWatchProfileHandle = 0;
  bool FGlobalThemesBusy = false;
  bool FGlobalThemesReloadWanted = false;

  // ---- Schedule list
  void CreateScheduleSelector();
  void FreeScheduleSelector();
  ThxGoLiveContext FWantGoLiveContext = glcSchedule;
  // Set while the schedule's selection follows a slide chosen in the strip:
  // what the strip chose goes live (or previews) itself, so the schedule's
  // selection change previews nothing on the way.
  bool FScheduleFollowsStrip = false;
  std::u16string FScheduleViewSizerIcon;
  std::unique_ptr<IzvItemListView> FScheduleListView;
  // ---- Schedule file side
  void BindScheduleFileActions();
  void BindResourcePreviewDrops();
  void ScheduleSaved(bool Written, const std::string& FileName);
  TScheduleSaveInfo FLastScheduleSave;
  TSchedulePreviewInfo FLastSchedulePreview;

  // ---- Output windows
  TForm_LiveOutput* CreateOutputWindow(ThxPresentation* GlobalTheme, const std::u16string& Prefix,
                                       ThxShowController* MasterShowController,
                                       ThxPresentationDisplayType DisplayType,
                                       ThxPresentationDisplayMode DisplayMode);
  // De-initialises the display controls, the alternate and fold-back ones
  // before the live one, their master.
  void DeInitOutputs();
  // De-initialises and frees the output windows.
  void FreeOutputs();
  // FormCreate: the main show controller (it owns the themes; it paints
  // nothing, so it has no renderer) and the built-in themes on it.
  void CreateMainShowController();
  // FormDestroy: the eight global themes, the built-in themes, then the
  // main show controller.
  void FreeGlobalThemes();
  // The COPYRIGHT element of the live theme's SONG slide styles the
  // alternate theme's.
  void CopyCopyrightStyleToAlt();
  // One line per output window: its rectangle and whether it is shown.
  std::string OutputsStatusText();
  void FillOutputStackingWindows(ThxStackingWindows& Windows);
  bool FBlockZOrderCheck = false;
  TForm_LiveOutput* FFormLiveOutput = nullptr;
  TForm_LiveOutput* FFormAltOutput = nullptr;
  TForm_LiveOutput* FFormFoldBackOutput = nullptr;
  TForm_LiveOutput* FFormLivePreview = nullptr;

  // ---- The resource area
  void CreateResourceArea();
  void CreateResourceMenus();
  void BindResourceActions();
  void LoadResourceData();
  void UnloadResourceData();
  void FreeResourceArea();
  void BindResourceList(int Tab);
  // The tab's search bar: the list's locator, clicks in its edits.
  void BindSearchBar(int Tab);
  void LibrarySelChange(int Tab);
  // The active tab's locator takes the focus when it is shown, for the next
  // item; false while the tabs are not made.
  bool FocusResourceLocator();
  void FocusResourceList();
  // One tab's controls (owned by the form) and the views the rules read.
  struct TResourceTab {
    ThxSpeedButton* Button = nullptr;
    ThxPanel* Page = nullptr;
    ThxLibrarySelector* Tree = nullptr;
    ThxBaseSelector* List = nullptr;
    TFrame_LoadingStatus* Status = nullptr;
    TFrame_SearchLocateBar* SearchBar = nullptr;
    ThxSpeedButton* ViewSizer = nullptr;
    QMenu* ViewsMenu = nullptr;
    std::u16string ViewSizerIcon;
    std::unique_ptr<IzvLibraryTreeView> TreeView;
    std::unique_ptr<IzvItemListView> ListView;
  };
  std::vector<std::unique_ptr<TResourceTab>> FTabs;
  bool FFeedEditorOpen = false;
  // The helper program prepares the item the preview shows.
  void NotifyHelperDataChanged(ThxPresentationType Type, int64_t RowID);
  std::unique_ptr<IzvOnlinePageView> FOnlinePages[2];
  ThxPreviewLock FSchedulePreview{[this] { SchedulePreviewChanged(); }};
  ThxPreviewLock FSongPreview{[this] { SongPreviewChanged(); }};
  ThxPreviewLock FScripturePreview{[this] { ScripturePreviewChanged(); }};
  ThxPreviewLock FMediaPreview{[this] { MediaPreviewChanged(); }};
  ThxPreviewLock FPresentationPreview{[this] { PresentationPreviewChanged(); }};
  ThxPreviewLock FThemePreview{[this] { ThemePreviewChanged(); }};
  TResourcePreviewInfo FResourcePreviewInfo;
  bool FScriptureChanged = false;
  int FWantScriptureGoLive = 0;
  ThxResourceContext FLastLibraryResourceSelectorType = rNone;
  ThxResourceContext FLastPrevResourceType = rNone;
  int64_t FLastPrevResourceRowID = 0;
  int FForceProportionalSize = 0;
  bool FResourceGoLiveEnabled = false;
  bool FResourceAddEnabled = false;
  bool FResourceDataLoaded = false;
  int64_t FReadyMs = -1;
  // When the main thread took the song list's first rows (-1 before).
  int64_t FSongsDataMs = -1;
  bool FReadyPending = false;
  void NoteSongListReady();
  // The control a desktop drag hovers; guarded, so a control freed within
  // the timer's interval is never read.
  QPointer<QObject> FOleLastControl;
  QTimer* Timer_OleSelectionChange = nullptr;
  ThxLibrarySelector* FCollectionContext = nullptr;
  std::vector<QAction*> FRecentEntries;
  int FLibraryEditorRuns = 0;
  std::vector<QMenu*> FItemMenus;

  // ---- The action table
  void CreateMainActions();
  std::unique_ptr<ThxMainActions> FMainActions;

  bool FFirstShow = true;
  bool FDeferredStartPosted = false;
  bool FInitialShown = false;
  bool FInitialActivated = false;
  bool FDataLoaded = false;
  bool FLockUpdate = false;
  bool FWantWebReady = false;
  bool FWantOnboarding = true;
  bool FLiveOutputOnTop = false;
  bool FProfileEventsBound = false;
  bool FFileBuilderBound = false;
  uint64_t FFileBuilderScansBefore = 0;
  int FResourceTab = 0, FSongSelectorTab = 0, FScriptureSelectorTab = 0, FMediaSelectorTab = 0;
  std::u16string FCaption;
  std::u16string FLastCommandLineFile;
  TRect FNormalRect;
  IhxMsgHandlePtr FMsgHandle;
  std::unique_ptr<ThxMainWindowLink> FLink;
  struct TMenuItem {
    QMenu* Menu;
    int Tag;
  };
  std::vector<TMenuItem> FMenus;

  // ---- Remote control
  int SelectedScheduleItemNo();
  bool FRemoteControlEnabled = false;
  bool FRemoteControlActive = false;
  std::u16string FRemoteControlDisplayName;
  int FRSLastChangedRev = 0;
  int FRSLastNonPairedRev = 0;
  int FRemoteButtonTag = 0;
  bool FRemoteButtonVisible = false;
  std::u16string FRemoteIcon = u"remote_off";
  // The server StartRemoteControl attached; null before and after.
  std::shared_ptr<ThxRemoteServer> FRemoteServer;
  // The state last written to the log (switching on names the port).
  bool FRemoteLoggedActive = false;
  void LogRemoteControlState(bool Active);

  // ---- Keyboard routing
  bool StackedContiguousSlideKey(uint16_t Key, TShiftState Shift, bool LiveFocused, bool OutputFg);
  int StripSoftAdvance() const;
  void SetStripSoftAdvance(int Value);
  bool RunIfEnabled(const char* Name, bool Enabled, const std::function<void()>& Execute);
  std::unique_ptr<QObject> FAppHook;
  QTimer* FSettleTimer = nullptr;
  bool FMouseDown = false;
  bool FDragInProgress = false;
  std::string FLastRan;
  bool FLastKeyHandled = false;
  bool FApplicationQuitting = false;

  std::unique_ptr<ThxPresentationWinShared> FPresWinLiveShared;
  bool FLiveSharedWindowPending = false;

  // ---- Updates
  void UpdateAnswered(ThxAppUpdateHelperFlag Answer);
  IhxAppUpdateHelperPtr FIAppUpdateHelperInterface;
  bool FWantUpdate = false;
  bool FUpdatePartialSilence = true;

  // ---- Options, alerts, reports
  void BindMenuActions();
  // Help, the helper program, the profile's utilities and the schedule's
  // check and auto-expand switch.
  void BindUtilityActions();
  void Action_ContentsExecute();
  bool ResetSongsThemeEnabled() const;
  void UpdateResetSongsThemeAction();
  void Action_ResetSongsThemeExecute();
  void Action_AutoExpandScheduleItemsOnDragExecute();
  void CreateToolBar();
  // The buttons show the switches' states and the Live caption.
  void SyncToolBar();
  std::map<std::u16string, ThxButton*> FToolButtons;
  std::map<std::u16string, ThxSpacer*> FToolSpacers;
  // The alert actions and the Alerts button (with its spacer) follow which
  // alerts the global themes switch on.
  void UpdateAlertTools();
  QMenu* PopupMenu_New = nullptr;
  bool InitOptionsWindow(TForm_Options& Options);
  // Exports lose their page numbers or footers and size their labels.
  std::unique_ptr<ThxReport> MakeReport(ThxReportKind Kind, bool ForExport);
  TFrame_AlertsList2* Frame_AlertsList = nullptr;
  TForm_Options* FOptionsWindow = nullptr;
  QTimer* Timer_Live = nullptr;
  bool FFlashingLive = false;
  std::u16string FLiveButtonCaption = u"Live ";
};

}  // namespace zv
