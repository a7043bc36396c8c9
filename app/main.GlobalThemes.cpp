// The main window's eight output global themes: loaded from the active
// profile's settings databases under the profile lock, saved back when
// their layout changed, and applied to the outputs (see main.h).
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.LockFile.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "main.h"

namespace zv {

namespace {

// Each attempt waits this long, and TakeProfileLock asks the user between attempts, so two retries
// can add up to 12 seconds of waiting.
constexpr uint32_t kProfileLockTimeOutMs = 4000;
constexpr char16_t kProfileLockFailed[] = u"Unable to secure lock to save/load settings!";

template <typename TTheme>
std::unique_ptr<ThxPresentation> MakeTheme(ThxShowController* Controller) {
  return std::make_unique<TTheme>(Controller);
}

bool ThemeFlag(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Set,
               const std::u16string& Name) {
  return Theme && Theme->GetGlobalStylePropertyValue(Group, Set, Name).ToBoolean();
}

// The theme's nursery alert: its first slide holds the element
// "NURSERY_ALERT", shown.
bool NurseryAlertShown(ThxPresentation* Theme) {
  if (!Theme || Theme->SlideCount() == 0) return false;
  ThxSlideElement* alert = Theme->Slides(0)->FindElementByUID(u"NURSERY_ALERT");
  return alert && !alert->Hidden();
}

// A theme's file as read by a load: a missing file (or a broken one) gives
// no theme and the caller keeps the default.
std::unique_ptr<ThxPresentation> LoadThemeFile(const std::string& FileName, ThxShowController& Controller) {
  if (!FileExists(FileName)) return nullptr;
  try {
    ThxPresentationList& list = Controller.PresentationList();
    // The loader puts the presentation on the controller's list. Extract takes it off again, so
    // that the returned pointer is its sole owner and the list cannot free it as well.
    ThxPresentation* loaded = ThxPresentationsLoader::DBFileToPresentation(&FileMgr(), FileName, &list, nullptr,
                                                                           nullptr, u"", u"", 0, false);
    return loaded ? list.Extract(loaded) : nullptr;
  } catch (const std::exception& e) {
    // LoadGlobalThemesLow treats this null like a missing file and still records the file's age,
    // so a broken file is not read again until it changes.
    LogOnce("global-theme-" + FileName, "Global theme " + FileName + " not read, the default is used: " + e.what());
    return nullptr;
  }
}

// Writes the theme into a new database beside the file and renames it over
// the file, so a crash leaves either the old or the new file whole.
void WriteThemeFile(const std::string& FileName, ThxPresentation* Theme) {
  const std::string beside = FileName + ".new";
  std::error_code ec;
  // Clears a copy left behind by an interrupted write. Its usual absence is no error, so ec goes
  // unread until the rename sets it again.
  std::filesystem::remove(beside, ec);
  {
    // The inner block closes the database before the rename, so the file moved into place is
    // complete and no open connection is left on its old name.
    std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(beside, true);
    ThxPresentationsLoader loader;
    loader.PresentationToDBLow(&FileMgr(), *db, Theme, 0, 0, true, false);
  }
  std::filesystem::rename(beside, FileName, ec);
  if (ec) {
    std::filesystem::remove(beside);
    throw Exception("Cannot replace " + FileName + ": " + ec.message());
  }
}

}  // namespace

// A missing file gives the empty age, and two such ages compare equal, so an absent settings file
// counts as known once its default is loaded. The inode is kept because replacing a file by rename
// brings a new one even when time and size match.
ThxFileAge FileAgeOf(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) return {};
  ThxFileAge age;
  // Joins both parts into one nanosecond count: 5 s and 20 ns give 5000000020. The seconds are
  // widened first, so the product is computed in 64 bits.
  age.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  age.Size = int64_t(st.st_size);
  age.Inode = uint64_t(st.st_ino);
  return age;
}

// One theme: its field, the remembered file age and layout revision, its
// settings file and the class of its default.
struct TFormZevarinthalMain::TGlobalThemeSlot {
  // Position of the theme's bit in ThxGlobalThemeChanges; a position of 3 would mean the mask 8.
  int Bit;
  // This and the next fields are pointers to members, so one shared table serves without holding a
  // window or its state.
  std::unique_ptr<ThxPresentation> TFormZevarinthalMain::*Theme;
  ThxFileAge TFormZevarinthalMain::*LastAge;
  bool TFormZevarinthalMain::*LastAgeInited;
  int64_t TFormZevarinthalMain::*LastRev;
  // A getter rather than a stored path, asked at each use, so the slot follows the folders the
  // file manager has at that moment.
  std::string (TzvFileMgr::*File)() const;
  std::unique_ptr<ThxPresentation> (*MakeDefault)(ThxShowController*);
};

// In the order themes are loaded and saved.
const std::vector<TFormZevarinthalMain::TGlobalThemeSlot>& TFormZevarinthalMain::GlobalThemeSlots() {
  using M = TFormZevarinthalMain;
  // Built once, on the first call. A new global theme needs its row here to be loaded, saved,
  // reset and freed, as those paths all walk this table.
  static const std::vector<TGlobalThemeSlot> slots = {
      {gtbLive, &M::FLiveGlobalTheme, &M::FLastLiveAge, &M::FLastLiveAgeInited, &M::FLastLiveGlobalThemeRev,
       &TzvFileMgr::SharedDataOptionsLiveFile, &MakeTheme<TzvLiveGlobalTheme>},
      {gtbAlt, &M::FAltGlobalTheme, &M::FLastAltAge, &M::FLastAltAgeInited, &M::FLastAltGlobalThemeRev,
       &TzvFileMgr::SharedDataOptionsAltFile, &MakeTheme<TzvAltGlobalTheme>},
      {gtbFoldBack, &M::FFoldBackGlobalTheme, &M::FLastFoldAge, &M::FLastFoldAgeInited,
       &M::FLastFoldBackGlobalThemeRev, &TzvFileMgr::SharedDataOptionsFoldBackFile,
       &MakeTheme<TzvFoldBackGlobalTheme>},
      {gtbLiveNursery, &M::FLiveNurseryGlobalTheme, &M::FLastLiveNurseryAge, &M::FLastLiveNurseryAgeInited,
       &M::FLastLiveNurseryGlobalThemeRev, &TzvFileMgr::SharedDataOptionsLiveNurseryFile,
       &MakeTheme<TzvNurseryGlobalTheme>},
      {gtbLiveMessage, &M::FLiveMessageGlobalTheme, &M::FLastLiveMessageAge, &M::FLastLiveMessageAgeInited,
       &M::FLastLiveMessageGlobalThemeRev, &TzvFileMgr::SharedDataOptionsLiveMessageFile,
       &MakeTheme<TzvMessageGlobalTheme>},
      {gtbFoldBackMessage, &M::FFoldBackMessageGlobalTheme, &M::FLastFoldBackMessageAge,
       &M::FLastFoldBackMessageAgeInited, &M::FFoldBackMessageGlobalThemeRev,
       &TzvFileMgr::SharedDataOptionsFoldBackMessageFile, &MakeTheme<TzvMessageGlobalTheme>},
      {gtbAltOutMessage, &M::FAltOutMessageGlobalTheme, &M::FLastAltOutMessageAge, &M::FLastAltOutMessageAgeInited,
       &M::FAltOutMessageGlobalThemeRev, &TzvFileMgr::SharedDataOptionsAltOutMessageFile,
       &MakeTheme<TzvMessageGlobalTheme>},
      {gtbAltOutNursery, &M::FAltOutNurseryGlobalTheme, &M::FLastAltOutNurseryAge, &M::FLastAltOutNurseryAgeInited,
       &M::FAltOutNurseryGlobalThemeRev, &TzvFileMgr::SharedDataOptionsAltOutNurseryFile,
       &MakeTheme<TzvNurseryGlobalTheme>},
  };
  return slots;
}

// ---- The profile lock and the settings watch ------------------------------------------

bool TFormZevarinthalMain::TakeProfileLock(ThxLockFileInfo& Lock) {
  const std::string file = FileMgr().SharedDataLocksPath() + "profile.lck";
  // False comes only from the user giving up, and callers then leave without touching the files.
  // On true the caller holds the lock and must release it on its way out, errors included.
  while (!TakeLockFileExclusive(file, Lock, kProfileLockTimeOutMs)) {
    if (ThxMessageDlg::hxMessageDlg(kProfileLockFailed, mtWarning, {mbCancel, mbRetry}, 0, mrCancel) != mrRetry)
      return false;
  }
  return true;
}

void TFormZevarinthalMain::OpenSettingsWatch() {
  // Calling this while the watch is open does nothing. SaveGlobalThemesLow relies on the opposite
  // case and calls it to bring back the watch it closed.
  if (FFileWatchProfileHandle) return;
  const std::string folder = FileMgr().SharedDataOptionsProfileDataPath();
  if (folder.empty()) return;
  // A notice only asks for a load; LoadGlobalThemesLow compares the file ages and returns early
  // when they are the ones it knows.
  FFileWatchProfileHandle =
      GetGlobalFolderWatch().AquireFileItem(folder, "*.settings.db", 0, {fwFileName, fwLastWrite, fwCreate}, false,
                                            ThxFolderWatchNotify([this] { LoadGlobalThemes(); }));
}

void TFormZevarinthalMain::CloseSettingsWatch() {
  if (!FFileWatchProfileHandle) return;
  GetGlobalFolderWatch().CloseHandle(FFileWatchProfileHandle);
  FFileWatchProfileHandle = 0;
}

void TFormZevarinthalMain::ReloadWhenFree() {
  // All three must hold: a load was asked for, no load or save is running, and the options window
  // is closed. The flag is cleared before queueing, so several requests become one queued load.
  if (!FGlobalThemesReloadWanted || FGlobalThemesBusy || OptionsWindowOpen()) return;
  FGlobalThemesReloadWanted = false;
  // Later, from the main loop: the caller may be inside a box's loop.
  platform::QueueProc([this] { LoadGlobalThemes(); }, this);
}

void TFormZevarinthalMain::OptionsWindowClosed() { ReloadWhenFree(); }

// ---- Load -------------------------------------------------------------------------------

void TFormZevarinthalMain::LoadGlobalThemes() {
  // A request that arrives at a bad time is remembered instead of run. It comes back through
  // ReloadWhenFree when the running load or save ends or the options window closes.
  if (FGlobalThemesBusy || OptionsWindowOpen()) {
    FGlobalThemesReloadWanted = true;
    return;
  }
  if (FileMgr().SharedDataOptionsProfileDataPath().empty()) return;
  FGlobalThemesBusy = true;
  try {
    LoadGlobalThemesLow();
  } catch (...) {
    FGlobalThemesBusy = false;
    throw;
  }
  FGlobalThemesBusy = false;
  ReloadWhenFree();
}

void TFormZevarinthalMain::LoadGlobalThemesLow() {
  TzvFileMgr& files = FileMgr();
  // True when each slot has been loaded and its file still has the age remembered then. It runs
  // first without the lock, so a notice about nothing new costs no wait.
  const auto allKnown = [&] {
    for (const TGlobalThemeSlot& slot : GlobalThemeSlots())
      if (!(this->*slot.LastAgeInited) || FileAgeOf((files.*slot.File)()) != this->*slot.LastAge) return false;
    return true;
  };
  if (allKnown()) return;
  ThxLockFileInfo lock;
  if (!TakeProfileLock(lock)) return;
  bool loaded = false;
  try {
    // Read again under the lock: a Retry may have waited for another
    // program's write.
    if (!allKnown()) {
      for (const TGlobalThemeSlot& slot : GlobalThemeSlots()) {
        const std::string file = (files.*slot.File)();
        // Taken before the file is read: if the file is replaced meanwhile, the remembered age is
        // the older one and the next check loads it again.
        const ThxFileAge age = FileAgeOf(file);
        if (this->*slot.LastAgeInited && age == this->*slot.LastAge) continue;
        std::unique_ptr<ThxPresentation>& theme = this->*slot.Theme;
        theme.reset();
        std::unique_ptr<ThxPresentation> fallback = slot.MakeDefault(FShowController.get());
        std::unique_ptr<ThxPresentation> fromFile = LoadThemeFile(file, *FShowController);
        if (fromFile) {
          // The default is merged in before the validity test, so the test judges the merged
          // theme. One that fails is dropped and the default takes its place.
          fromFile->Merge(fallback.get());
          if (!TzvThemeBase::IsValidTheme(fromFile.get())) fromFile.reset();
        }
        theme = fromFile ? std::move(fromFile) : std::move(fallback);
        theme->SetUID(u"GLOBAL");
        if (ThxPropertySet* globals = theme->Globals()) globals->Merge(GlobalOptions(), true);
        this->*slot.LastAge = age;
        this->*slot.LastAgeInited = true;
      }
      // Recorded after the UID and the options went in, so that these steps are part of the
      // baseline and a later save does not take them for edits.
      for (const TGlobalThemeSlot& slot : GlobalThemeSlots())
        this->*slot.LastRev = (this->*slot.Theme)->LayoutRev();
      loaded = true;
    }
  } catch (...) {
    ReleaseLockFile(lock);
    throw;
  }
  // Applying the settings can re-resolve default themes in the libraries, so the profile lock is
  // let go first.
  ReleaseLockFile(lock);
  // All eight: a reload of the alternate output's message or nursery theme
  // refreshes its overlays too.
  if (loaded) ApplyGlobalThemeSettings(kAllGlobalThemes);
}

// ---- Save -------------------------------------------------------------------------------

ThxGlobalThemeChanges TFormZevarinthalMain::SaveGlobalThemes() {
  // The result is 0 when the save was refused, when the lock was not obtained and when nothing
  // differed, so callers cannot tell these apart. A load is still busy while it applies settings,
  // so a save asked for from there ends here.
  if (FGlobalThemesBusy) {
    LogOnce("global-themes-save-busy", "Global themes: a save asked for during a load or save was not run");
    return 0;
  }
  if (!FLiveGlobalTheme) return 0;
  FGlobalThemesBusy = true;
  ThxGlobalThemeChanges changes = 0;
  try {
    changes = SaveGlobalThemesLow();
  } catch (...) {
    FGlobalThemesBusy = false;
    throw;
  }
  FGlobalThemesBusy = false;
  ReloadWhenFree();
  return changes;
}

ThxGlobalThemeChanges TFormZevarinthalMain::SaveGlobalThemesLow() {
  ThxLockFileInfo lock;
  if (!TakeProfileLock(lock)) return 0;
  ThxGlobalThemeChanges changes = 0;
  TzvFileMgr& files = FileMgr();
  try {
    // The watch is closed while the files are written, so the window's own renames do not come
    // back as notices to load. It is opened again below.
    CloseSettingsWatch();
    if (ThxPropertySet* globals = FLiveGlobalTheme->Globals()) GlobalOptions().SaveOptions(*globals);
    for (const TGlobalThemeSlot& slot : GlobalThemeSlots()) {
      ThxPresentation* theme = (this->*slot.Theme).get();
      if (!theme || theme->LayoutRev() == this->*slot.LastRev) continue;
      // Only the files written become known: a file another program
      // changed since our load keeps its unknown age and is loaded next.
      const std::string file = (files.*slot.File)();
      changes |= ThxGlobalThemeChanges(1u << slot.Bit);
      WriteThemeFile(file, theme);
      this->*slot.LastRev = theme->LayoutRev();
      // Taken after the write, as the rename gave the file a new time and inode. With the old age
      // kept, the next load would read back the file just written.
      this->*slot.LastAge = FileAgeOf(file);
      this->*slot.LastAgeInited = true;
    }
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
  }
  ReleaseLockFile(lock);
  OpenSettingsWatch();
  return changes;
}

// ---- Apply ------------------------------------------------------------------------------

bool TFormZevarinthalMain::NurseryEnabled() { return NurseryAlertShown(FLiveNurseryGlobalTheme.get()); }

// Unlike the live check, this one also needs the alternate output switched on.
bool TFormZevarinthalMain::AltNurseryEnabled() {
  return FAltEnabled && NurseryAlertShown(FAltOutNurseryGlobalTheme.get());
}

bool TFormZevarinthalMain::MessageAlertEnabled() {
  return FLiveMessageGlobalTheme && FLiveMessageGlobalTheme->MessageAlertOptionEnabled();
}

bool TFormZevarinthalMain::AltMessageAlertEnabled() {
  return FAltEnabled && FAltOutMessageGlobalTheme && FAltOutMessageGlobalTheme->MessageAlertOptionEnabled();
}

bool TFormZevarinthalMain::FoldBackMessageAlertEnabled() {
  return FFoldBackEnabled && FFoldBackMessageGlobalTheme &&
         FFoldBackMessageGlobalTheme->MessageAlertOptionEnabled();
}

// Copies a changed global theme into the overlay that shows it. The overlay keeps its own copy as
// the first theme of its first presentation; Layer 0 picks the message controller, any other value
// the nursery one. If the output, window, controller or copy is missing, nothing is done.
void TFormZevarinthalMain::RefreshOverlay(ThxGlobalThemeChanges Changed, int Bit, TForm_LiveOutput* Output, int Layer,
                                          ThxPresentation* GlobalTheme) {
  if (!(Changed & (1u << Bit)) || !Output || !GlobalTheme) return;
  ThxPresentationWin* win = Output->Frame_LiveOutput->PresentationWin();
  if (!win) return;
  ThxPaintedShowController* controller = Layer == 0 ? win->ShowControllerMessage() : win->ShowControllerNursery();
  if (!controller) return;
  // The renderer's thread paints the overlay meanwhile.
  ThxScopedModelLock<ThxShowController> lock(controller);
  if (controller->PresentationList().Count() == 0) return;
  ThxPresentation* overlay = controller->PresentationList().Items(0);
  if (overlay->Themes().Count() == 0) return;
  ThxPresentationsLoader::UpdatePresentation(overlay->Themes().Items(0), GlobalTheme);
  overlay->Lock();
  overlay->FixThemeConnection(false);
  overlay->UnLock();
}

void TFormZevarinthalMain::ApplyGlobalThemeSettings(ThxGlobalThemeChanges Changed) {
  if (!FLiveGlobalTheme) return;
  // The enabled flags are set first; ApplyAltEnabled and ApplyFoldBackEnabled act on them near the
  // end, after the overlays and default themes have been refreshed.
  SetAltEnabled(ThemeFlag(FAltGlobalTheme.get(), u"C", u"Computer_Settings", u"Alt_Enabled"));
  SetFoldBackEnabled(ThemeFlag(FFoldBackGlobalTheme.get(), u"C", u"Computer_Settings", u"FoldBack_Enabled"));
  // The setting is stored as Disabled and inverted here, so a false flag or a missing theme leaves
  // the logo screen allowed.
  SetMainCanLogoScreen(!ThemeFlag(FLiveGlobalTheme.get(), u"P", u"Default_Logo_BK", u"Disabled"));
  SetAltCanLogoScreen(!ThemeFlag(FAltGlobalTheme.get(), u"P", u"Default_Logo_BK", u"Disabled"));
  SetPreventDVDSpinDown(ThemeFlag(FLiveGlobalTheme.get(), u"C", u"Computer_Settings", u"Prevent_DVD_Spindown"));
  SetRemoteControlDisplayName(
      FLiveGlobalTheme->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Display_Name").ToString());
  SetRemoteControlEnabled(FLiveGlobalTheme->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Enabled").ToBoolean());
  UpdateAlertTools();
  SyncLiveActions();
  RefreshOverlay(Changed, gtbLiveNursery, FFormLiveOutput, 1, FLiveNurseryGlobalTheme.get());
  RefreshOverlay(Changed, gtbAltOutNursery, FFormAltOutput, 1, FAltOutNurseryGlobalTheme.get());
  RebindNurseryAlerts(Changed);
  RefreshOverlay(Changed, gtbLiveMessage, FFormLiveOutput, 0, FLiveMessageGlobalTheme.get());
  RefreshOverlay(Changed, gtbFoldBackMessage, FFormFoldBackOutput, 0, FFoldBackMessageGlobalTheme.get());
  RefreshOverlay(Changed, gtbAltOutMessage, FFormAltOutput, 0, FAltOutMessageGlobalTheme.get());
  // Forced, so the slots reload even at an unchanged revision: their themes were loaded against
  // global themes that may since have been replaced.
  RefreshOutputDefaults(true);
  ApplyAltEnabled(FAltEnabled);
  ApplyFoldBackEnabled(FFoldBackEnabled);
  UpdateScripturesTab();
  if (MainCanLogoScreen() || AltCanLogoScreen()) ApplyBlackAndLogo();
}

// ---- Making and freeing ---------------------------------------------------------------

void TFormZevarinthalMain::CreateMainShowController() {
  // The built-in and the global themes are made with this controller's pointer, so it has to exist
  // before LoadGlobalThemes runs.
  FShowController = std::make_unique<ThxShowController>();
  FShowController->SetDisplayMode(dmLive);
  FShowController->SetDisplayType(dtMain);
  FShowController->SetOutputSize(TRect(0, 0, 640, 480));
  FShowController->SetTargetSize(TRect(0, 0, 640, 480));
  LogOnce("main-show-controller-renderer",
          "Main window: its show controller holds the themes only; it has no renderer in this build");
  FBuiltInPresentationTheme = std::make_unique<TzvPresentationTheme>(FShowController.get());
  FBuiltInSongTheme = std::make_unique<TzvSongTheme>(FShowController.get());
  FBuiltInScriptureTheme = std::make_unique<TzvScriptureTheme>(FShowController.get());
  for (ThxPresentation* theme : {FBuiltInPresentationTheme.get(), FBuiltInSongTheme.get(), FBuiltInScriptureTheme.get()})
    TzvThemeBase::ThemeContextChanged(theme);
}

void TFormZevarinthalMain::FreeGlobalThemes() {
  // The watch goes first because its callback loads themes through this window. The controller
  // goes last, as the themes were made with a pointer to it.
  CloseSettingsWatch();
  for (const TGlobalThemeSlot& slot : GlobalThemeSlots()) (this->*slot.Theme).reset();
  FBuiltInPresentationTheme.reset();
  FBuiltInSongTheme.reset();
  FBuiltInScriptureTheme.reset();
  FShowController.reset();
}

void TFormZevarinthalMain::CopyCopyrightStyleToAlt() {
  ThxSlide* liveSong = FLiveGlobalTheme ? FLiveGlobalTheme->FindSlideByUID(u"SONG") : nullptr;
  ThxSlide* altSong = FAltGlobalTheme ? FAltGlobalTheme->FindSlideByUID(u"SONG") : nullptr;
  ThxSlideElement* from = liveSong ? liveSong->FindElementByUID(u"COPYRIGHT") : nullptr;
  ThxSlideElement* to = altSong ? altSong->FindElementByUID(u"COPYRIGHT") : nullptr;
  if (from && to) to->StyleProperties().Assign(&from->StyleProperties());
}

// ---- Reset to defaults (the options window refused the data) -------------------------

void TFormZevarinthalMain::ResetGlobalThemesToDefaults() {
  // Refilled in place: the outputs, the overlays and the default-theme
  // slots hold these presentations, so each object stays and takes a fresh
  // default's content.
  for (const TGlobalThemeSlot& slot : GlobalThemeSlots()) {
    std::unique_ptr<ThxPresentation>& theme = this->*slot.Theme;
    std::unique_ptr<ThxPresentation> fresh = slot.MakeDefault(FShowController.get());
    if (ThxPropertySet* globals = fresh->Globals()) globals->Merge(GlobalOptions(), true);
    if (!theme) {
      // With no theme in the field there is no object to keep in place, so the fresh default
      // simply moves in.
      theme = std::move(fresh);
    } else {
      theme->Lock();
      theme->Assign(fresh.get(), true, false);
      theme->UnLock();
    }
    theme->SetUID(u"GLOBAL");
    this->*slot.LastRev = theme->LayoutRev();
  }
}

}  // namespace zv
