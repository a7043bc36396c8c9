// ThxPresentation: the theme side of the slide links. Finding the global
// theme and the nearest theme of a slide, the slides of other presentations
// that use this one as their theme, and the re-link of every slide with its
// theme slide in a fixed order (the GLOBAL theme first, then the other
// themes, then the presentation's own slides); themes no slide uses any
// more leaving the list, and the token roll-up along the theme chain.
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// The themes of the list whose level is Level, in list order.
std::vector<ThxPresentation*> ThemesOfLevel(ThxPresentationList& Themes, int Level) {
  std::vector<ThxPresentation*> found;
  for (int i = 0; i < Themes.Count(); ++i)
    if (Themes.Items(i)->Level() == Level) found.push_back(Themes.Items(i));
  return found;
}

// First every slide that wants it re-links with its theme slide, then every
// slide whose followers wait for their elements to be matched again.
void FixSlidesOf(const std::vector<ThxPresentation*>& Presentations) {
  for (ThxPresentation* presentation : Presentations)
    for (int i = 0; i < presentation->SlideList().Count(); ++i) {
      ThxSlide* slide = presentation->SlideList().Items(i);
      if (slide->WantFixThemeConnection()) slide->FixThemeConnection(false);
    }
  for (ThxPresentation* presentation : Presentations)
    for (int i = 0; i < presentation->SlideList().Count(); ++i) {
      ThxSlide* slide = presentation->SlideList().Items(i);
      if (slide->WantFixThemeElements()) slide->FixThemeElements();
    }
}

}  // namespace

ThxPresentation* ThxPresentation::GlobalThemeInternal() {
  if (IsGlobal()) return this;
  ThxPresentationList* list = IsTheme() ? FOwner : FThemes.get();
  return list ? list->FindGlobal() : nullptr;
}

ThxPresentation* ThxPresentation::GlobalTheme() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  return GlobalThemeInternal();
}

ThxPresentation* ThxPresentation::GetNearestTheme(int SlideIndex) {
  const int count = FSlideList->Count();
  if (SlideIndex >= 0 && SlideIndex < count)
    if (ThxPresentation* own = FSlideList->Items(SlideIndex)->Theme()) return own;
  ThxPresentation* candidate = nullptr;
  bool passed = false;
  for (int i = 0; i < count; ++i) {
    if (i == SlideIndex) {
      passed = true;
    } else {
      candidate = FSlideList->Items(i)->Theme();
    }
    if (passed && candidate) break;
  }
  if (candidate) return candidate;
  if (FThemes->Count() == 0) return nullptr;
  ThxPresentation* first = FThemes->Items(0);
  if (first->IsGlobal() && FThemes->Count() >= 2) return FThemes->Items(1);
  return first;
}

ThxPresentation* ThxPresentation::BlankTheme() const { return GetDefaultThemeForType(FPresentationType); }

// ---- Theme users -----------------------------------------------------------

namespace {

// A slide that is being freed (with its undo action, say) is never logged:
// the stack may be letting go of it at that very moment.
void LogChildSlide(ThxPresentation& Theme, ThxSlide* Slide, bool Removed) {
  if (Slide->Destroying()) return;
  const std::u16string caption = u"(add or remove child slide from pres)";
  Theme.BeginUndoSequence(false, u"p-child-add-or-remove", caption);
  try {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (Theme.CreateUndoAction(u"p-child-add-or-remove", caption, action)) {
      action->PropSet().SetPropertyValue(u"slide-removed", dtBoolean, ThxVariant::Bool(Removed));
      action->ObjectRefDictionary()[u"child-slide"] = Slide;
    }
  } catch (...) {
    Theme.EndUndoSequence();
    throw;
  }
  Theme.EndUndoSequence();
}

}  // namespace

void ThxPresentation::AddChildSlide(ThxSlide* Slide) {
  LogChildSlide(*this, Slide, false);
  if (std::find(FChildSlides.begin(), FChildSlides.end(), Slide) == FChildSlides.end())
    FChildSlides.push_back(Slide);
  Slide->FTheme = this;
}

void ThxPresentation::RemoveChildSlide(ThxSlide* Slide) {
  LogChildSlide(*this, Slide, true);
  FChildSlides.erase(std::remove(FChildSlides.begin(), FChildSlides.end(), Slide), FChildSlides.end());
  if (Slide->FTheme == this) Slide->FTheme = nullptr;
}

// ---- Re-link ---------------------------------------------------------------

void ThxPresentation::SetWantFixThemeConnection(bool Value) {
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->SetWantFixThemeConnection(Value);
}

void ThxPresentation::FixThemeConnection(bool CheckLock) {
  if (CheckLock && !DoUpdateAction(kPresentationFixThemeConnection)) return;
  SetWantFixThemeConnection(true);
  for (int i = 0; i < FThemes->Count(); ++i) FThemes->Items(i)->SetWantFixThemeConnection(true);
  DoFixThemeConnection();
}

void ThxPresentation::FixThemeConnectionSlides(bool CheckLock) {
  if (CheckLock && !DoUpdateAction(kPresentationFixThemeSlides)) return;
  DoFixThemeConnection();
}

void ThxPresentation::DoFixThemeConnection() {
  {
    ThxScopedModelLock<ThxPresentation> lock(this);
    RemoveUpdateFlag(kPresentationFixThemeConnection | kPresentationFixThemeSlides);
    for (int i = 0; i < FThemes->Count(); ++i)
      FThemes->Items(i)->RemoveUpdateFlag(kPresentationFixThemeConnection | kPresentationFixThemeSlides);
    SetWantFixThemeConnection(true);
  }
  const bool wasInFix = FInFixThemeConnection;
  FInFixThemeConnection = true;
  try {
    for (const int level : {8, 4}) FixSlidesOf(ThemesOfLevel(*FThemes, level));
    FixSlidesOf({this});
  } catch (...) {
    FInFixThemeConnection = wasInFix;
    throw;
  }
  FInFixThemeConnection = wasInFix;
  WantFixTokens();
}

void ThxPresentation::WantFixTokens() {
  std::vector<const ThxPresentation*> seen;
  for (ThxPresentation* presentation = this; presentation;
       presentation = presentation->FOwner ? presentation->FOwner->Presentation() : nullptr) {
    if (std::find(seen.begin(), seen.end(), presentation) != seen.end()) break;
    seen.push_back(presentation);
    presentation->FWantFixTokens = true;
  }
}

// ---- Themes leaving the list -------------------------------------------------

bool ThxPresentation::IsThemeUsed(ThxPresentation* Theme) {
  if (!Theme || Theme->IsGlobal() || Theme->IsBlankTheme()) return true;
  for (int i = 0; i < FSlideList->Count(); ++i) {
    ThxSlide* slide = FSlideList->Items(i);
    if (slide->Theme() == Theme) return true;
    if (slide->MasterSlide() && slide->MasterSlide()->Presentation() == Theme) return true;
  }
  return false;
}

void ThxPresentation::DeleteThemeIfNotUsed(ThxPresentation* Theme) {
  if (IsThemeUsed(Theme) || FThemes->IndexOf(Theme) < 0) return;
  DropTheme(Theme);
}

void ThxPresentation::DropTheme(ThxPresentation* Theme) {
  BeginUndoSequence(false, u"p-delete-theme-unused-seq", u"(delete unused theme seq)");
  try {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"p-delete-theme", u"(delete theme from list)", action)) {
      MoveThemeToLimbo(Theme, *action);
    } else if (const int index = FThemes->IndexOf(Theme); index >= 0) {
      FThemes->FreeAt(index);
    }
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

// ---- Theme users and followers ---------------------------------------------------

void ThxPresentation::FixChildSlides() {
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate presentationUpdate(this);
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->FixChildren();
}

void ThxPresentation::FixTokens() {
  if (!FWantFixTokens) return;
  FWantFixTokens = false;
  std::vector<ThxPresentation*> masters;
  for (int i = 0; i < FSlideList->Count(); ++i) {
    ThxSlide* master = FSlideList->Items(i)->MasterSlide();
    ThxPresentation* owner = master ? master->Presentation() : nullptr;
    // A layout of this very presentation (a theme's own slides) adds
    // nothing to its own store.
    if (owner && owner != this && std::find(masters.begin(), masters.end(), owner) == masters.end())
      masters.push_back(owner);
  }
  for (ThxPresentation* master : masters) master->FixTokens();
  IhxTokenDataPtr own = TokenDataOf(this);
  if (!own) return;
  for (ThxPresentation* master : masters)
    if (IhxTokenDataPtr theirs = TokenDataOf(master)) own->RollUp(*theirs);
}

}  // namespace zv
