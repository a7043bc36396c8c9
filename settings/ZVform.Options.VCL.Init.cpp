// The options window's working copies (Init and what a second Init drops
// first) and the write paths into them with their lock pairs (see
// ZVform.Options.VCL.h).
#include <stdexcept>

#include "HX.Monitors.h"
#include "HX.Strings.h"
#include "ZV.MessageAlerts.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.ShowControllerSet.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

namespace {

// A required element that is missing ends Init with false.
struct EOptionsAbort : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Walks theme, slide and element in turn, and a null at any stage ends as a null result. With
// Required set, that null becomes an EOptionsAbort, which the guard in Init turns into a return of
// false. Without it the caller stores the null in its element field.
ThxSlideElement* ElementOf(ThxPresentation* Theme, std::u16string_view Slide, std::u16string_view UID,
                           bool Required) {
  ThxSlide* slide = Theme ? Theme->FindSlideByUID(Slide) : nullptr;
  ThxSlideElement* element = slide ? slide->FindElementByUID(UID) : nullptr;
  // A missing theme, a missing slide and a missing element all arrive here alike, so the message
  // names the UIDs asked for and not the stage that failed.
  if (!element && Required)
    throw EOptionsAbort("the theme has no element " + Utf16ToUtf8(std::u16string(UID)) + " on slide " +
                        Utf16ToUtf8(std::u16string(Slide)));
  return element;
}

// Looks on slide 0 only and never throws by itself. The alert element fields filled from it can
// therefore be null after a successful Init.
ThxSlideElement* FirstSlideElement(ThxPresentation* Theme, std::u16string_view UID) {
  if (!Theme || Theme->SlideCount() == 0) return nullptr;
  return Theme->Slides(0)->FindElementByUID(UID);
}

// A working copy of GlobalTheme in the theme list of Presentation, with
// forced styles and its theme context refreshed; the presentation's
// connection to its themes fixed.
ThxPresentation* WorkingThemeCopy(ThxPresentation* Presentation, ThxPresentation* GlobalTheme) {
  // Tested before anything is created, so a missing global theme leaves the theme list of
  // Presentation as it was.
  if (!GlobalTheme) throw EOptionsAbort("a global theme is missing");
  // The copy is made inside the presentation's own theme list. Edits in the window go to this copy
  // and leave GlobalTheme alone.
  ThxPresentation* copy = Presentation->Themes().CreatePresentation(GlobalTheme->PresentationType());
  copy->Assign(GlobalTheme, true, false);
  copy->SetForceStyles(true);
  TzvThemeBase::ThemeContextChanged(copy);
  Presentation->Lock();
  Presentation->FixThemeConnection(false);
  Presentation->UnLock();
  return copy;
}

// Takes a presentation this window made out of its list and frees it.
void FreeFromList(ThxPresentationList& List, ThxPresentation*& Presentation) {
  // Extract hands back the owning pointer and reset() destroys the object at once. The argument is
  // a reference, so the caller's variable is nulled too and cannot be left pointing at freed
  // memory. Null is accepted and does nothing.
  if (Presentation) List.Extract(Presentation).reset();
  Presentation = nullptr;
}

}  // namespace

ThxPresentationWin* TForm_Options::PreviewWin(TFrame_LiveOutput* Frame) const {
  return Frame ? Frame->PresentationWin() : nullptr;
}

// A second Init finds the copies of the first: the layer presentations'
// theme copies, the sample presentations and the black and logo copies go,
// so that every element field points into the copies made now.
void TForm_Options::DropWorkingCopies() {
  // Only the theme copy is freed. The layer presentation itself was already in the layer when
  // MakeLayerCopy picked it, so it stays and the next Init picks it up again. The locks go
  // controller first, then presentation, the same order as in MakeLayerCopy.
  auto dropLayerTheme = [](ThxShowController* Layer, ThxPresentation* Presentation, ThxPresentation*& Theme) {
    if (Layer && Presentation && Theme) {
      ThxScopedModelLock<ThxShowController> lock(Layer);
      FreeFromList(Presentation->Themes(), Theme);
      // The theme list has just lost an entry, so the connection is worked out again, as
      // WorkingThemeCopy does after adding one.
      Presentation->Lock();
      Presentation->FixThemeConnection(false);
      Presentation->UnLock();
    }
    // Reached even when the layer or the presentation is missing, so the field is cleared either
    // way.
    Theme = nullptr;
  };
  auto dropScreens = [](ThxPaintedShowController* Controller) {
    if (!Controller) return;
    ThxScopedModelLock<ThxShowController> lock(Controller);
    // The pointers are moved to locals and the controller's fields cleared before anything is
    // freed. Code that reads these fields under the controller's lock sees either a living
    // presentation or null.
    ThxPresentation* black = Controller->BlackPresentation;
    ThxPresentation* logo = Controller->LogoPresentation;
    Controller->BlackPresentation = nullptr;
    Controller->LogoPresentation = nullptr;
    FreeFromList(Controller->PresentationList(), black);
    FreeFromList(Controller->PresentationList(), logo);
  };
  // Live and alternate output have the same set of copies, so one loop serves both. A frame
  // without a presentation window is skipped and its element fields are left untouched.
  for (auto [frame, out] : {std::pair{Frame_PreviewLive, &FPrevLive}, std::pair{Frame_PreviewAltOut, &FPrevAlt}}) {
    ThxPresentationWin* win = PreviewWin(frame);
    if (!win) continue;
    // The alerts are taken off while the message presentation still has its theme copy; the theme
    // is freed two calls further on.
    if (out->MessagePresentation) SetOrUpdateMessageAlerts(*out->MessagePresentation, nullptr);
    dropLayerTheme(win->ShowControllerNursery(), out->NurseryPresentation, out->NurseryGlobalTheme);
    dropLayerTheme(win->ShowControllerMessage(), out->MessagePresentation, out->MessageGlobalTheme);
    {
      // The extra block releases this lock before dropScreens takes the lock of the same
      // controller itself.
      ThxScopedModelLock<ThxShowController> lock(win->ShowController());
      // The working theme in GlobalTheme sits in the theme list of this sample presentation, so it
      // gets no free of its own. Its pointer is cleared with the whole structure at the end of the
      // loop body.
      FreeFromList(win->ShowController()->PresentationList(), out->Presentation);
    }
    dropScreens(win->ShowController());
    *out = ThxOutputElements();
  }
  // The foldback preview has no nursery layer and gets no black or logo copies, so just the
  // message theme and the sample presentation are dropped.
  if (ThxPresentationWin* win = PreviewWin(Frame_PreviewFoldback)) {
    if (FPrevFold.MessagePresentation) SetOrUpdateMessageAlerts(*FPrevFold.MessagePresentation, nullptr);
    dropLayerTheme(win->ShowControllerMessage(), FPrevFold.MessagePresentation, FPrevFold.MessageGlobalTheme);
    ThxScopedModelLock<ThxShowController> lock(win->ShowController());
    FreeFromList(win->ShowController()->PresentationList(), FPrevFold.Presentation);
  }
  FPrevFold = ThxFoldBackElements();
}

// Returns null for a null source, so a screen the output lacks is also absent in the preview. The
// copy belongs to the controller Into, whose lock the caller holds.
ThxPresentation* TForm_Options::CopyScreen(ThxShowController* Into, ThxPresentation* From) {
  if (!From) return nullptr;
  ThxPresentation* made = Into->CreatePresentation(From->PresentationType());
  ThxScopedLoad load(made);
  made->Assign(From, true, false);
  return made;
}

// The result says whether the output has a logo presentation, not whether the copying worked. It
// is also false when either window is missing, and Init carries on in that case.
bool TForm_Options::CopyOutputScreens(TForm_LiveOutput* Output, TFrame_LiveOutput* Preview) {
  ThxPresentationWin* previewWin = PreviewWin(Preview);
  ThxPresentationWin* outputWin = Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin()
                                                                      : nullptr;
  if (!previewWin || !outputWin) return false;
  ThxPaintedShowController* target = previewWin->ShowController();
  ThxPaintedShowController* source = outputWin->ShowController();
  // Two controllers together only as a pair (the theme locks take them
  // preview first, this copy would take the output's first).
  ThxScopedControllerPair locks(source, target);
  // The two fields are overwritten without freeing what they held, so DropWorkingCopies has to run
  // first, as it does in Init.
  target->BlackPresentation = CopyScreen(target, source->BlackPresentation);
  target->LogoPresentation = CopyScreen(target, source->LogoPresentation);
  return source->LogoPresentation != nullptr;
}

// Gives back two pointers: the theme copy as the result and, through the reference, the layer
// presentation it was made for. Throws if the layer is missing or empty, or if there is no global
// theme.
ThxPresentation* TForm_Options::MakeLayerCopy(ThxShowController* Layer, ThxPresentation* GlobalTheme,
                                              ThxPresentation*& Presentation) {
  // Cleared first, so that a throw on the next line leaves null in the caller's field and not a
  // pointer from an earlier run.
  Presentation = nullptr;
  if (!Layer || Layer->PresentationList().Count() == 0) throw EOptionsAbort("a preview has no alert layer");
  ThxScopedModelLock<ThxShowController> lock(Layer);
  // Uses the presentation the layer already holds and appends none. That is why DropWorkingCopies
  // frees the theme here but not the presentation.
  Presentation = Layer->PresentationList().Items(0);
  ThxPresentation* copy = WorkingThemeCopy(Presentation, GlobalTheme);
  // Puts the first slide on show in the preview layer, once the theme copy is connected. A
  // presentation without slides is left as it is.
  if (Presentation->SlideCount() > 0) Layer->GoLive(lsNextPresentation, Presentation->Slides(0), false, true);
  return copy;
}

// Each alert element is looked up in the copy made on the line before it, so the order within each
// pair matters: the element fields must point into the working copy, not into the global theme.
void TForm_Options::MakeLayerCopies(ThxOutputElements& Elements, ThxPresentationWin* Win,
                                    ThxPresentation* NurseryTheme, ThxPresentation* MessageTheme) {
  Elements.NurseryGlobalTheme = MakeLayerCopy(Win->ShowControllerNursery(), NurseryTheme, Elements.NurseryPresentation);
  Elements.NurseryAlertElement = FirstSlideElement(Elements.NurseryGlobalTheme, u"NURSERY_ALERT");
  Elements.MessageGlobalTheme = MakeLayerCopy(Win->ShowControllerMessage(), MessageTheme, Elements.MessagePresentation);
  Elements.MessageAlertElement = FirstSlideElement(Elements.MessageGlobalTheme, u"MESSAGE_ALERT");
}

// TTheme selects the presentation class of the sample. The sample is appended to the controller's
// list, which owns it, and the theme copy goes into the sample's own theme list. The sample is
// returned and the theme comes back through WorkingTheme.
template <class TTheme>
ThxPresentation* TForm_Options::MakeSampleCopy(ThxShowController* Controller, ThxPresentation* GlobalTheme,
                                               ThxPresentation*& WorkingTheme) {
  ThxScopedModelLock<ThxShowController> lock(Controller);
  ThxPresentation* sample = Controller->PresentationList().Append(std::make_unique<TTheme>(Controller));
  WorkingTheme = WorkingThemeCopy(sample, GlobalTheme);
  return sample;
}

// Fills one of four element sets, chosen by two flags: Alt true with Screen false, for example,
// gives FPrevAlt. With Check set, the first missing element throws and the fields after it keep
// their earlier values.
void TForm_Options::LookUpLiveElements(ThxPresentation* Theme, bool Alt, bool Screen, bool Check) {
  ThxOutputElements& e = Alt ? (Screen ? FScreenAlt : FPrevAlt) : (Screen ? FScreenLive : FPrevLive);
  // This lookup never throws, but with Check set a missing MASTER slide is caught on the next
  // line, which needs the same slide.
  e.ThemeSlide = Theme ? Theme->FindSlideByUID(u"MASTER") : nullptr;
  e.DefaultElement = ElementOf(Theme, u"MASTER", u"CONTENT", Check);
  e.SongElement = ElementOf(Theme, u"SONG", u"CONTENT_SONG", Check);
  e.CopyrightElement = ElementOf(Theme, u"SONG", u"COPYRIGHT", Check);
  e.ScriptureElement = ElementOf(Theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE", Check);
  e.TitleElement = ElementOf(Theme, u"PRESENTATION", u"TITLE", Check);
  e.SubTitleElement = ElementOf(Theme, u"PRESENTATION", u"SUBTITLE", Check);
  e.PresentationElement = ElementOf(Theme, u"PRESENTATION", u"CONTENT_PRESENTATION", Check);
}

// The elements on the MASTER and PRESENTATION slides are optional and may end up null.
// CheckRequired applies to the song and scripture elements alone.
void TForm_Options::LookUpFoldBackElements(ThxPresentation* Theme, bool Screen, bool CheckRequired) {
  ThxFoldBackElements& e = Screen ? FScreenFold : FPrevFold;
  e.ContentElement = ElementOf(Theme, u"MASTER", u"CONTENT", false);
  e.NextItemElement = ElementOf(Theme, u"MASTER", u"NEXT_SLIDE", false);
  e.ClockElement = ElementOf(Theme, u"MASTER", u"FOLDBACK_CLOCK", false);
  e.SIElement = ElementOf(Theme, u"MASTER", u"FOLDBACK_SI", false);
  // The target element is looked up for the preview only; for the screen set the field is not
  // touched.
  if (!Screen) e.TargetElement = ElementOf(Theme, u"PRESENTATION", u"FOLDBACK_TARGET", false);
  e.SongElement = ElementOf(Theme, u"SONG", u"CONTENT_SONG", CheckRequired);
  e.ScriptureElement = ElementOf(Theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE", CheckRequired);
}

// Returns false when anything in the guarded part throws, and then the enables, the clock format
// and the samples are not refreshed. It can be called again: windows are reused, while the copies
// are dropped and made anew.
bool TForm_Options::Init(ThxPresentation* LiveGlobalTheme, ThxPresentation* AltOutGlobalTheme,
                         ThxPresentation* FoldBackGlobalTheme, ThxPresentation* NurseryGlobalTheme,
                         ThxPresentation* LiveMessageGlobalTheme, ThxPresentation* FoldBackMessageGlobalTheme,
                         ThxPresentation* AltOutNurseryGlobalTheme, ThxPresentation* AltOutMessageGlobalTheme) {
  // 1. The preview frames.
  for (TFrame_LiveOutput* frame : {Frame_PreviewLive, Frame_PreviewAltOut, Frame_PreviewFoldback}) {
    // These choices are made before the frame's Init below, which on a first run creates the
    // window.
    frame->SetDisplayMode(dmPreviewTransition);
    frame->SetWantMessageLayer(true);
    frame->SetWantNurseryLayer(frame != Frame_PreviewFoldback);
    frame->SetWantOptions(true);
    // The window is created once. A later Init finds it and keeps it, together with its
    // controllers.
    if (!frame->PresentationWin()) frame->Init(dtMain, nullptr);
  }
  ThxPresentationWin* live = PreviewWin(Frame_PreviewLive);
  ThxPresentationWin* alt = PreviewWin(Frame_PreviewAltOut);
  ThxPresentationWin* fold = PreviewWin(Frame_PreviewFoldback);
  for (ThxShowController* c : {static_cast<ThxShowController*>(live->ShowController()),
                               static_cast<ThxShowController*>(live->ShowControllerNursery()),
                               static_cast<ThxShowController*>(live->ShowControllerMessage()),
                               static_cast<ThxShowController*>(fold->ShowController()),
                               static_cast<ThxShowController*>(alt->ShowController())})
    // Written only when it changes: from a second start on, the previews'
    // paint thread reads it while it prepares their texts.
    if (c && c->IsThemeEditor()) c->SetThemeEditor(false);

  // 2. The main window's themes.
  FLiveGlobalTheme = LiveGlobalTheme;
  // The global themes are stored before the guarded part, so these fields already hold the new
  // pointers even when Init then returns false.
  FAltOutGlobalTheme = AltOutGlobalTheme;
  FFoldBackGlobalTheme = FoldBackGlobalTheme;
  FNurseryGlobalTheme = NurseryGlobalTheme;
  FLiveMessageGlobalTheme = LiveMessageGlobalTheme;
  FFoldBackMessageGlobalTheme = FoldBackMessageGlobalTheme;
  FAltOutNurseryGlobalTheme = AltOutNurseryGlobalTheme;
  FAltOutMessageGlobalTheme = AltOutMessageGlobalTheme;

  // 3. to 9. under one guard.
  try {
    // Must come before the first copy is made, because the steps below overwrite the pointers to
    // the earlier copies.
    DropWorkingCopies();
    FLiveLogoPresentation = CopyOutputScreens(LiveOutputWindow(), Frame_PreviewLive);
    MakeLayerCopies(FPrevLive, live, NurseryGlobalTheme, LiveMessageGlobalTheme);
    FPrevLive.Presentation =
        MakeSampleCopy<TzvLiveOptionsTheme>(live->ShowController(), LiveGlobalTheme, FPrevLive.GlobalTheme);
    LookUpLiveElements(FPrevLive.GlobalTheme, false, false, true);

    FPrevFold.Presentation = MakeSampleCopy<TzvFoldBackOptionsTheme>(fold->ShowController(), FoldBackGlobalTheme,
                                                                     FPrevFold.GlobalTheme);
    // This first pass demands nothing and cannot abort over a missing element. The second pass,
    // after the message layer is set up, repeats the lookup and insists on the song and scripture
    // elements.
    LookUpFoldBackElements(FPrevFold.GlobalTheme, false, false);
    FPrevFold.MessageGlobalTheme =
        MakeLayerCopy(fold->ShowControllerMessage(), FoldBackMessageGlobalTheme, FPrevFold.MessagePresentation);
    FPrevFold.MessageAlertElement = FirstSlideElement(FPrevFold.MessageGlobalTheme, u"MESSAGE_ALERT");
    LookUpFoldBackElements(FPrevFold.GlobalTheme, false, true);

    FAltOutLogoPresentation = CopyOutputScreens(AltOutputWindow(), Frame_PreviewAltOut);
    FPrevAlt.Presentation =
        MakeSampleCopy<TzvAltOptionsTheme>(alt->ShowController(), AltOutGlobalTheme, FPrevAlt.GlobalTheme);
    LookUpLiveElements(FPrevAlt.GlobalTheme, true, false, true);
    MakeLayerCopies(FPrevAlt, alt, AltOutNurseryGlobalTheme, AltOutMessageGlobalTheme);
  } catch (...) {
    // Catches every exception, not only EOptionsAbort. Copies already recorded in the fields stay
    // there until DropWorkingCopies runs in the next Init.
    return false;
  }

  // 10. The enables.
  FFoldBackEnabled = FPrevFold.GlobalTheme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings",
                                                                          u"FoldBack_Enabled")
                         .ToBoolean();
  // Getting this far means the foldback and alternate samples were both made, so their working
  // themes are read without a null test.
  FAltOutEnabled =
      FPrevAlt.GlobalTheme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"Alt_Enabled").ToBoolean();

  // 11. The clock format.
  const std::u16string clock =
      FPrevFold.GlobalTheme->GetGlobalStylePropertyValue(u"P", u"FoldBack_Attributes", u"Clock_Format").ToString();
  Edit_FoldBackClockCustomFormat->SetTextNoChange(clock);
  const int listed = ComboBox_FoldBackClockFormat->Items().IndexOf(clock);
  // An index counts only if the listed text equals the stored format exactly. With five entries, a
  // format that is not listed selects index 4, the last one, while a blank format selects index 0.
  // The edit field receives the stored text in all these cases.
  const bool exact = listed >= 0 && ComboBox_FoldBackClockFormat->Items().Get(listed) == clock;
  if (Trim(clock).empty())
    ComboBox_FoldBackClockFormat->SetItemIndex(0);
  else
    ComboBox_FoldBackClockFormat->SetItemIndex(exact ? listed : ComboBox_FoldBackClockFormat->Items().Count() - 1);

  // 12. The first page and the samples.
  const int page = GetCurrentPageId();
  // The page id is read once and handed on, so that all the refreshes below work for the same
  // page.
  RefreshLiveGeneralPage(page);
  RefreshAltOutGeneralPage(page);
  RefreshFoldBackGeneralPage(page);
  ShowOptionsPage(page);
  UpdateScriptureSamples(page);
  UpdateCopyrightSamples();
  UpdateLiveNurserySample();
  UpdateLiveMessageAlerts();
  UpdateFoldBackMessageAlerts();
  UpdateAltOutNurserySample();
  UpdateAltOutMessageAlerts();
  LayoutCopyrightElements();

  // 13. The main output's transition buttons.
  RefreshTransitionButtons();
  return true;
}

// ---- Lock pairs -------------------------------------------------------------------

namespace {

// The controller's update opens before the presentation's, and EndThemeUpdate closes them in
// reverse. A presentation without a controller opens just its own.
void BeginThemeUpdate(ThxPresentation* Presentation) {
  if (ThxShowController* c = Presentation->ShowController()) c->BeginUpdate();
  Presentation->BeginUpdate();
}

void EndThemeUpdate(ThxPresentation* Presentation) {
  Presentation->EndUpdate();
  if (ThxShowController* c = Presentation->ShowController()) c->EndUpdate();
}

}  // namespace

// Must be matched by UnlockPresentation with the same pointer. Null is ignored in both, so callers
// need no test of their own.
void TForm_Options::LockPresentation(ThxPresentation* Presentation) {
  if (!Presentation) return;
  Presentation->Lock();
  BeginThemeUpdate(Presentation);
}

void TForm_Options::UnlockPresentation(ThxPresentation* Presentation) {
  if (!Presentation) return;
  // The updates end while the lock is still held, so whatever ending them sets off runs before
  // another thread can take the lock.
  EndThemeUpdate(Presentation);
  Presentation->UnLock();
}

// The working theme's controller is the preview's, the screen theme's the
// output's: the two are locked together, never one after the other. While
// the pair is held neither controller's lock owner can change, so each is
// let go through its presentation again.
void TForm_Options::LockThemePair(ThxPresentation* Theme, ThxPresentation* ScreenTheme) {
  ThxShowControllerPair pair;
  // A missing theme passes a null controller here and is skipped in the loop below, so a preview
  // can be edited without a screen theme.
  LockShowControllers(Theme ? Theme->ShowController() : nullptr,
                      ScreenTheme ? ScreenTheme->ShowController() : nullptr, pair);
  for (ThxPresentation* p : {Theme, ScreenTheme})
    if (p) BeginThemeUpdate(p);
}

// Needs the same two pointers that LockThemePair was given. Works in reverse order, and for each
// theme ends the update before letting go of the lock.
void TForm_Options::UnlockThemePair(ThxPresentation* Theme, ThxPresentation* ScreenTheme) {
  for (ThxPresentation* p : {ScreenTheme, Theme})
    if (p) {
      EndThemeUpdate(p);
      p->UnLock();
    }
}

// Calls may nest: only the outermost takes the locks, inner ones just raise the depth.
// SetOutputMonitorOption relies on this, going from 0 to 1 itself while each SetGlobalOption
// inside it goes to 2 and back to 1.
void TForm_Options::LockAllThemes() {
  if (FLockAllDepth++ > 0) return;
  // The six controllers (three previews, three outputs) are taken as one
  // set; the themes and locks taken are kept for the matching unlock.
  FAllThemesLocked.clear();
  std::vector<ThxShowController*> controllers;
  for (ThxPresentation* p : {FPrevLive.GlobalTheme, FScreenLive.GlobalTheme, FPrevFold.GlobalTheme,
                             FScreenFold.GlobalTheme, FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme})
    if (p) {
      FAllThemesLocked.push_back(p);
      controllers.push_back(p->ShowController());
    }
  LockShowControllerSet(controllers, FAllThemesTaken);
  for (ThxPresentation* p : FAllThemesLocked) BeginThemeUpdate(p);
}

void TForm_Options::UnlockAllThemes() {
  // Only the call that brings the depth back to 0 goes on. Every LockAllThemes therefore needs
  // exactly one unlock, also on the exception paths.
  if (--FLockAllDepth > 0) return;
  // Works from the remembered list, last theme first, and ends all updates before the controllers
  // are unlocked.
  for (auto it = FAllThemesLocked.rbegin(); it != FAllThemesLocked.rend(); ++it) EndThemeUpdate(*it);
  FAllThemesLocked.clear();
  UnlockShowControllerSet(FAllThemesTaken);
}

// ---- Write paths ------------------------------------------------------------------

bool TForm_Options::SetGlobalOption(const std::u16string& Group, const std::u16string& Section,
                                    const std::u16string& FieldName, ThxFieldType FieldType,
                                    const ThxVariant& Value) {
  // Writes the value to all six themes, previews and screens alike, under one lock. The result
  // reports the live preview theme alone: it is false if that theme is missing or reports no
  // change, whatever the other five did.
  LockAllThemes();
  bool changed = false;
  try {
    changed = FPrevLive.GlobalTheme &&
              FPrevLive.GlobalTheme->SetGlobalStylePropertyValue(Group, Section, FieldName, FieldType, Value);
    for (ThxPresentation* theme : {FPrevFold.GlobalTheme, FPrevAlt.GlobalTheme, FScreenLive.GlobalTheme,
                                   FScreenFold.GlobalTheme, FScreenAlt.GlobalTheme})
      if (theme) theme->SetGlobalStylePropertyValue(Group, Section, FieldName, FieldType, Value);
  } catch (...) {
    // The locks are released before the exception goes on. Themes written before the failure keep
    // the new value; nothing is rolled back.
    UnlockAllThemes();
    throw;
  }
  UnlockAllThemes();
  return changed;
}

namespace {

// Writes a value in group P to a working theme and its screen counterpart as one locked step. The
// result comes from the working theme, and a missing theme of either kind is skipped.
bool SetThemePairOption(ThxPresentation* Theme, ThxPresentation* ScreenTheme, const std::u16string& Section,
                        const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value) {
  TForm_Options::LockThemePair(Theme, ScreenTheme);
  bool changed = false;
  try {
    changed = Theme && Theme->SetGlobalStylePropertyValue(u"P", Section, FieldName, FieldType, Value);
    if (ScreenTheme) ScreenTheme->SetGlobalStylePropertyValue(u"P", Section, FieldName, FieldType, Value);
  } catch (...) {
    TForm_Options::UnlockThemePair(Theme, ScreenTheme);
    throw;
  }
  TForm_Options::UnlockThemePair(Theme, ScreenTheme);
  return changed;
}

}  // namespace

bool TForm_Options::SetLiveThemeOption(const std::u16string& Section, const std::u16string& FieldName,
                                       ThxFieldType FieldType, const ThxVariant& Value) {
  return SetThemePairOption(FPrevLive.GlobalTheme, FScreenLive.GlobalTheme, Section, FieldName, FieldType, Value);
}

bool TForm_Options::SetFoldBackThemeOption(const std::u16string& Section, const std::u16string& FieldName,
                                           ThxFieldType FieldType, const ThxVariant& Value) {
  return SetThemePairOption(FPrevFold.GlobalTheme, FScreenFold.GlobalTheme, Section, FieldName, FieldType, Value);
}

// Stores a monitor choice as number, primary flag and device id. The numbers 0 and -1 are stored
// as given, with the other settings at their defaults; any other number is looked up among the
// monitors present.
void TForm_Options::SetOutputMonitorOption(const std::u16string& Prefix, const std::u16string& SubPrefix,
                                           int32_t OutputMonitor) {
  ThxOutputMonitorSettings settings;
  settings.OutputMonitor = OutputMonitor;
  if (OutputMonitor != 0 && OutputMonitor != -1) {
    int index = ThxMonitors::OutputMonitorToIndex(OutputMonitor);
    // A number that matches no monitor falls back to the one found for 0. If 3 is asked for and
    // has no index, the settings of that fallback monitor are written, so the stored number need
    // not be 3.
    if (index < 0) index = ThxMonitors::OutputMonitorToIndex(0);
    if (index < 0)
      settings = ThxOutputMonitorSettings{0, false, false, u""};
    else
      settings = ThxMonitors::IndexToMonitorSettings(index);
  }
  // Prefix and SubPrefix are joined on without a separator, so the caller has to include one where
  // the names need it.
  const std::u16string section = Prefix + u"Output_Monitor";
  // Holds the locks across all three writes, so the number, flag and device id change together and
  // no reader that locks these controllers sees a mix of old and new.
  LockAllThemes();
  try {
    SetGlobalOption(u"C", section, SubPrefix + u"Monitor_Number", dtInt, ThxVariant::Int(settings.OutputMonitor));
    SetGlobalOption(u"C", section, SubPrefix + u"Primary", dtBoolean, ThxVariant::Bool(settings.Primary));
    SetGlobalOption(u"C", section, SubPrefix + u"DeviceID", dtStr, ThxVariant::Text(settings.DeviceID));
  } catch (...) {
    UnlockAllThemes();
    throw;
  }
  UnlockAllThemes();
}

// Sets one style value on a preview element and its screen counterpart. Either may be null and is
// then skipped; the result is that of the preview element and is false without one.
bool TForm_Options::SetElementsStyleOption(ThxSlideElement* Element, ThxSlideElement* ScreenElement,
                                           const std::u16string& Section, const std::u16string& FieldName,
                                           ThxFieldType FieldType, const ThxVariant& Value) {
  // The themes to lock are derived from the elements themselves, and the same two pointers are
  // kept for the unlock on both ways out.
  ThxPresentation* p = Element ? Element->Presentation() : nullptr;
  ThxPresentation* s = ScreenElement ? ScreenElement->Presentation() : nullptr;
  LockThemePair(p, s);
  bool changed = false;
  try {
    if (Element) {
      changed = Element->SetStylePropertyValue(Section, FieldName, FieldType, Value);
      // Refreshed whether or not the value changed, and still inside the lock pair.
      RefreshElement(Element);
    }
    if (ScreenElement) {
      ScreenElement->SetStylePropertyValue(Section, FieldName, FieldType, Value);
      RefreshElement(ScreenElement);
    }
  } catch (...) {
    UnlockThemePair(p, s);
    throw;
  }
  UnlockThemePair(p, s);
  return changed;
}

// Reports the element as changed and then invalidates its text styles, so that they are not kept
// from before the new value. SetElementsStyleOption calls it with the element's theme locked.
void TForm_Options::RefreshElement(ThxSlideElement* Element) {
  if (!Element) return;
  Element->Changed();
  Element->InvalidateTextStyles();
}

}  // namespace zv
