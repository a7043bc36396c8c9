#include "main.h"

#include "ZVctrl.PresentationSelector.VCL.h"

#include "ZV.SlideThumbnailBuilder.h"

#include "HX.SQLiteDB.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVframe.PresentationPreview.VCL.h"

namespace zv {

namespace {

constexpr char16_t kEmptyBlackUID[] = u"EMPTYBLACK";

// The presentation's copy of its output's global theme: its theme of the
// global theme's type, made when it has none.
ThxPresentation* GlobalThemeCopyOf(ThxPresentation* Presentation, ThxPresentation* GlobalTheme) {
  ThxPresentationList& themes = Presentation->Themes();
  for (int i = 0; i < themes.Count(); ++i)
    if (themes.Items(i)->PresentationType() == GlobalTheme->PresentationType()) return themes.Items(i);
  return themes.CreatePresentation(GlobalTheme->PresentationType());
}

// Brings the presentation's global-theme copy up to date. Held under the
// controller's lock: the renderer's thread paints black and logo screens.
void ReThemeUnderLock(ThxShowController* Controller, ThxPresentation* Presentation, ThxPresentation* GlobalTheme) {
  if (!Presentation || !GlobalTheme) return;
  ThxScopedModelLock<ThxShowController> lock(Controller);
  if (ThxPresentationsLoader::UpdatePresentation(GlobalThemeCopyOf(Presentation, GlobalTheme), GlobalTheme))
    Presentation->FixThemeConnection(false);
}

}  // namespace

bool TFormZevarinthalMain::IsEmptyBlackPresentation(const ThxPresentation* Presentation) {
  return !Presentation || Presentation->UID() == kEmptyBlackUID;
}

ThxPresentation* TFormZevarinthalMain::CreateEmptyBlackPresentation(ThxShowController* Controller,
                                                                    ThxPresentation* GlobalTheme) {
  ThxPresentation* presentation = Controller->CreatePresentation(ptPresentation);
  {
    ThxScopedLoad load(presentation);
    presentation->SetUID(kEmptyBlackUID);
    presentation->CreateSlide();
    if (GlobalTheme) {
      ThxPresentation* theme = presentation->Themes().CreatePresentation(GlobalTheme->PresentationType());
      if (ThxPresentationsLoader::UpdatePresentation(theme, GlobalTheme)) presentation->FixThemeConnection(false);
    }
  }
  return presentation;
}

// ---- Black presentations ---------------------------------------------------------

void TFormZevarinthalMain::UpdateBlackPresentations() {
  const std::pair<ThxPaintedShowController*, ThxPresentation*> outputs[] = {
      {FormLiveOutput() ? LiveController() : nullptr, LiveGlobalTheme()},
      {FormAltOutput() ? AltController() : nullptr, AltGlobalTheme()}};
  for (const auto& [controller, globalTheme] : outputs) {
    if (!controller) continue;
    if (controller->BlackPresentation) {
      ReThemeUnderLock(controller, controller->BlackPresentation, globalTheme);
      continue;
    }
    ThxPresentation* black = CreateEmptyBlackPresentation(controller, globalTheme);
    controller->BlackPresentation = black;
    // A new output starts on black.
    ThxSlide* slide = nullptr;
    {
      ThxScopedModelLock<ThxShowController> lock(controller);
      slide = black->CurrentSlide();
      if (!slide && black->SlideList().Count() > 0) slide = black->SlideList().Items(0);
    }
    if (slide) controller->SetCurrentSlide(slide);
  }
}

// ---- Logo presentations ----------------------------------------------------------

namespace {

// The logo a stored choice names, loaded or made on Controller's list;
// Current when it is that same revision (reused, not reloaded). Null when
// the choice names nothing that can be shown.
ThxPresentation* LogoFromChoice(const ThxLibraryChoice& Choice, ThxShowController* Controller,
                                ThxPresentation* GlobalTheme, ThxPresentation* Current) {
  if (Choice.ID == 0) return nullptr;
  TzvFileMgr& files = FileMgr();
  std::u16string fileTable, uidField;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(files.DataPath(), Choice.FileType, false, fileTable,
                                                             uidField);
  if (!db) return nullptr;
  // Only reads: the transaction is always rolled back.
  db->BeginTransactionImmediate();
  ThxPresentation* result = nullptr;
  try {
    if (Choice.FileType > ptAudio) {
      std::optional<ThxLibraryPresentationRow> row = ReadyLibraryPresentationRow(*db, fileTable, Choice.ID);
      if (row && row->PresentationID != 0) {
        if (Current && Current->UID() == row->UID && Current->RevUID() == row->RevUID)
          result = Current;
        else
          result = ThxPresentationsLoader::DBToPresentation(&files, &Controller->PresentationList(), db.get(), {},
                                                            GlobalTheme, nullptr, Utf8ToUtf16(files.MediaDataPath()),
                                                            {}, row->PresentationID, false, false);
      }
    } else if (Choice.FileType >= ptVideo) {
      std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::MediaDBToResource(&files, *db, Choice.ID);
      if (resource)
        result = ThxPresentationsLoader::CreatePresentationFromResource(&Controller->PresentationList(),
                                                                        resource.release(), GlobalTheme, true);
    }
  } catch (...) {
    db->Rollback();
    throw;
  }
  db->Rollback();
  return result;
}

}  // namespace

void TFormZevarinthalMain::UpdateLogoPresentations() {
  // One choice, of the live global theme, serves both outputs.
  const ThxLibraryChoice choice = ReadLibraryChoice(LiveGlobalTheme(), kLogoChoiceSection);
  const std::pair<ThxPaintedShowController*, ThxPresentation*> outputs[] = {
      {FormLiveOutput() ? LiveController() : nullptr, LiveGlobalTheme()},
      {FormAltOutput() ? AltController() : nullptr, AltGlobalTheme()}};
  for (const auto& [controller, globalTheme] : outputs) {
    if (!controller) continue;
    ThxPresentation* current = controller->LogoPresentation;
    ThxPresentation* logo = LogoFromChoice(choice, controller, globalTheme, current);
    if (!logo)
      logo = current && current->UID() == kEmptyBlackUID ? current
                                                         : CreateEmptyBlackPresentation(controller, globalTheme);
    if (logo == current) {
      ReThemeUnderLock(controller, current, globalTheme);
      continue;
    }
    ThxScopedModelLock<ThxShowController> lock(controller);
    // The controller's list frees it once nothing shows it any more.
    if (current) current->SetDeleted(true);
    controller->LogoPresentation = logo;
  }
}

// ---- The lists' globals and the refreshes ----------------------------------------

void TFormZevarinthalMain::UpdateSelectorGlobals() {
  if (!FormLiveOutput()) return;
  // Thumbnails cached under an older global theme are made again.
  if (FSlideThumbnailBuilder && FSlideThumbnailBuilder->Active() && LiveGlobalTheme())
    FSlideThumbnailBuilder->SetGlobalRevUID(LiveGlobalTheme()->RevUID());
  if (ThxScheduleSelector* schedule = GetScheduleSelectorCtrl())
    schedule->SetGlobals(LiveGlobalTheme(), GetDefaultTheme(ptPresentation), GetDefaultTheme(ptSong),
                         GetDefaultTheme(ptScripture));
  // The presentation list draws with the default presentation theme, the
  // theme list with none.
  if (PresentationSelector) PresentationSelector->SetGlobals(LiveGlobalTheme(), GetDefaultTheme(ptPresentation));
  if (ThemeSelector) ThemeSelector->SetGlobals(LiveGlobalTheme(), nullptr);
}

void TFormZevarinthalMain::ReThemeShownPresentations() {
  // What the outputs show takes the changed global theme at once, not at
  // its next go-live.
  const std::pair<ThxPaintedShowController*, ThxPresentation*> outputs[] = {
      {FormLiveOutput() ? LiveController() : nullptr, LiveGlobalTheme()},
      {FormAltOutput() ? AltController() : nullptr, AltGlobalTheme()}};
  for (const auto& [controller, globalTheme] : outputs) {
    if (!controller || !globalTheme) continue;
    // One hold over the list (the controller's lock nests).
    ThxScopedModelLock<ThxShowController> lock(controller);
    for (int i = 0; i < controller->PresentationList().Count(); ++i)
      ReThemeUnderLock(controller, controller->PresentationList().Items(i), globalTheme);
  }
  // So does the resource preview, which shows its items with the live
  // output's global theme; it paints only when asked.
  ThxPresentationWin* preview = Frame_ResourcePreview ? Frame_ResourcePreview->PresentationWin() : nullptr;
  ThxShowController* controller = preview ? preview->ShowController() : nullptr;
  if (!controller || !LiveGlobalTheme()) return;
  {
    ThxScopedModelLock<ThxShowController> lock(controller);
    for (int i = 0; i < controller->PresentationList().Count(); ++i)
      ReThemeUnderLock(controller, controller->PresentationList().Items(i), LiveGlobalTheme());
  }
  controller->Invalidate();
}

void TFormZevarinthalMain::RefreshOutputDefaults(bool Force) {
  UpdateBlackPresentations();
  UpdateLogoPresentations();
  if (Force) FLastPrevHash.clear();
  if (Force) ReThemeShownPresentations();
  bool liveChanged = ReResolveSlot(false, FLiveSongTheme, BuiltInSongTheme(), Force, false);
  liveChanged = ReResolveSlot(false, FLiveScriptureTheme, BuiltInScriptureTheme(), Force, false) || liveChanged;
  liveChanged = ReResolveSlot(false, FLivePresentationTheme, BuiltInPresentationTheme(), Force, false) || liveChanged;
  if (liveChanged || Force) UpdateSelectorGlobals();
  if (Force)
    for (ThxPresentation* kind : {BuiltInSongTheme(), BuiltInScriptureTheme(), BuiltInPresentationTheme()})
      UpdateKindPreview(kind);
  ReResolveSlot(true, FAltSongTheme, BuiltInSongTheme(), Force, false);
  ReResolveSlot(true, FAltScriptureTheme, BuiltInScriptureTheme(), Force, false);
  ReResolveSlot(true, FAltPresentationTheme, BuiltInPresentationTheme(), Force, false);
}

void TFormZevarinthalMain::RefreshDefaultsForTheme(ThxPresentation* Theme) {
  if (!Theme) return;
  // Theme may be a slot's own presentation, freed when that slot reloads.
  const std::u16string uid = Theme->UID();
  auto is = [&uid](const ThxDefaultThemeSlot& Slot) { return Slot.Get() && Slot.Get()->UID() == uid; };
  bool liveChanged = false;
  if (is(FLiveSongTheme))
    liveChanged = ReResolveSlot(false, FLiveSongTheme, BuiltInSongTheme(), false, true);
  else if (is(FLiveScriptureTheme))
    liveChanged = ReResolveSlot(false, FLiveScriptureTheme, BuiltInScriptureTheme(), false, true);
  else if (is(FLivePresentationTheme))
    liveChanged = ReResolveSlot(false, FLivePresentationTheme, BuiltInPresentationTheme(), false, true);
  else if (ThxPaintedShowController* live = FormLiveOutput() ? LiveController() : nullptr;
           live && live->LogoPresentation && live->LogoPresentation->UID() == uid)
    UpdateLogoPresentations();
  if (liveChanged) UpdateSelectorGlobals();
  if (is(FAltSongTheme))
    ReResolveSlot(true, FAltSongTheme, BuiltInSongTheme(), false, true);
  else if (is(FAltScriptureTheme))
    ReResolveSlot(true, FAltScriptureTheme, BuiltInScriptureTheme(), false, true);
  else if (is(FAltPresentationTheme))
    ReResolveSlot(true, FAltPresentationTheme, BuiltInPresentationTheme(), false, true);
}

}  // namespace zv
