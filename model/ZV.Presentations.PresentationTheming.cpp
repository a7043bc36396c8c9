// ThxPresentation: re-theming and the life of the theme copies it carries.
// UpdateTheme puts copies of the global and the default theme into the
// theme list and re-links every slide with them in one undo step; a theme
// no slide uses any more leaves the list into limbo, owned by the undo
// action that removed it, so undo brings back the same object. Also the
// auto-theme flag and the slide's revert of what depends on its theme.
#include "ZV.Presentations.h"

namespace zv {
namespace {

// The controller stays paused with its threads stopped while slides and
// themes change under it, and plays again afterwards when it was playing.
class ThxPausedController {
 public:
  explicit ThxPausedController(ThxShowController* Controller)
      : FController(Controller), FWasPlaying(Controller && Controller->PlayState() == pbsPlaying) {
    if (!FController) return;
    FController->Pause();
    FController->AbortThreads();
  }
  ~ThxPausedController() {
    if (FWasPlaying) FController->Play();
  }
  ThxPausedController(const ThxPausedController&) = delete;
  ThxPausedController& operator=(const ThxPausedController&) = delete;

 private:
  ThxShowController* FController;
  bool FWasPlaying;
};

// Pairs a presentation's BeginUndoSequence with its end, also on failure.
class ThxPresentationSequence {
 public:
  ThxPresentationSequence(ThxPresentation& Presentation, const std::u16string& SeqName,
                          const std::u16string& Caption)
      : FPresentation(Presentation) {
    FPresentation.BeginUndoSequence(false, SeqName, Caption);
  }
  ~ThxPresentationSequence() { FPresentation.EndUndoSequence(); }
  ThxPresentationSequence(const ThxPresentationSequence&) = delete;
  ThxPresentationSequence& operator=(const ThxPresentationSequence&) = delete;

 private:
  ThxPresentation& FPresentation;
};

}  // namespace

// ---- Re-theming ------------------------------------------------------------

void ThxPresentation::UpdateTheme(ThxPresentation* aGlobalTheme, ThxPresentation* DefaultTheme, bool ResetLayout) {
  ThxShowController* controller = ShowController();
  ThxPausedController paused(controller);
  ThxPresentationSequence sequence(*this, u"p-undo-update-theme-seq", u"Update Theme");
  std::vector<int> scriptureSlides;
  ThxScopedModelLock<ThxPresentation> lock(this);
  ThxScopedUpdate controllerUpdate(controller);
  // Whatever happened, the themes no slide uses any more leave the list
  // once the presentation's pending re-links have run.
  auto dropUnusedThemes = [this] {
    for (int i = FThemes->Count() - 1; i >= 0; --i)
      if (i < FThemes->Count()) DeleteThemeIfNotUsed(FThemes->Items(i));
  };
  try {
    ThxScopedUpdate presentationUpdate(this);
    const ThxPresentationDisplayType display = DisplayType();
    if ((display == dtFoldBack || display == dtAltOutput) && !DefaultTheme) {
      for (int i = 0; i < FSlideList->Count(); ++i) {
        FSlideList->Items(i)->SetTheme(nullptr);
        FSlideList->Items(i)->Changed();
      }
      // The dropped themes go into limbo while actions are logged: the
      // sequence's theme changes of the slides still name them.
      for (int i = FThemes->Count() - 1; i >= 0; --i)
        if (!FThemes->Items(i)->IsGlobal()) DropTheme(FThemes->Items(i));
    }
    if (aGlobalTheme) {
      ThxPresentation* global = GlobalThemeInternal();
      if (!global) {
        global = FThemes->CreatePresentation(aGlobalTheme->PresentationType());
        if (FUndoStack) global->InitUndoStackInfo(FUndoStack);
      }
      global->Assign(aGlobalTheme, true, false);
      if (FUndoStack) global->InitUndoStackInfo(FUndoStack);
      FixThemeConnection(true);
    }
    if (DefaultTheme) {
      ThxPresentation* theme = FThemes->FindPresentationByUID(DefaultTheme->UID(), DefaultTheme->RevUID());
      if (!theme) {
        theme = FThemes->CreatePresentation(DefaultTheme->PresentationType());
        if (FUndoStack) theme->InitUndoStackInfo(FUndoStack);
        theme->Assign(DefaultTheme, true, false);
      }
      if (FUndoStack) theme->InitUndoStackInfo(FUndoStack);
      for (int i = 0; i < FSlideList->Count(); ++i) {
        ThxSlide* slide = FSlideList->Items(i);
        if (slide->IsScriptureSlide()) scriptureSlides.push_back(i);
        if (slide->Theme() == theme) continue;
        slide->SetTheme(theme);
        slide->Changed();
      }
      FixThemeConnection(true);
    }
    if (ResetLayout) {
      FixThemeConnection(false);
      for (int i = 0; i < FSlideList->Count(); ++i)
        if (!FSlideList->Items(i)->Interactive()) FSlideList->Items(i)->ResetThemeChanged();
    } else if (!scriptureSlides.empty()) {
      FixThemeConnection(false);
    }
    for (const int index : scriptureSlides)
      if (index < FSlideList->Count()) FSlideList->Items(index)->FixScriptureElementsLow();
    Changed();
  } catch (...) {
    dropUnusedThemes();
    throw;
  }
  dropUnusedThemes();
}

void ThxPresentation::SetAutoTheme(bool Value) {
  if (IsTheme() || Value == FAutoTheme) return;
  ThxPresentationSequence sequence(*this, u"p-set-autotheme", u"(set presenation autotheme)");
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"p-set-autotheme", u"(set presenation autotheme)", action)) {
    action->PropSet().SetPropertyValue(u"autotheme-before", dtBoolean, ThxVariant::Bool(FAutoTheme));
    action->PropSet().SetPropertyValue(u"autotheme-after", dtBoolean, ThxVariant::Bool(Value));
  }
  FAutoTheme = Value;
}

bool ThxPresentation::IsDefault() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  return FAutoTheme && FSlideList->IsDefault();
}

bool ThxPresentation::IsThemeDefault() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  return FAutoTheme && FSlideList->IsThemeDefault();
}

bool ThxPresentation::IsSongDefault() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  return FAspectRatio == 0 && !FLooping && IsDefault();
}

// ---- The slide's revert of theme-dependent content ---------------------------------

void ThxSlide::ResetThemeChanged() {
  static const struct {
    ThxMasterOverrideFlag Flag;
    ThxElementPainterType Painter;
    const char16_t* Section;
  } kLayers[] = {{mofBackground, eptBackground, u"Background"},
                 {mofForeground, eptForeground, u"Foreground"},
                 {mofShape, eptShape, u"Shape"}};
  BeginUndoSequence(false, u"sl-reset-theme-changed", u"(reset theme changed slide)");
  try {
    for (int i = 0; i < ElementCount(); ++i) {
      ThxSlideElement* element = Elements(i);
      ThxScopedUpdate update(element);
      element->BeginUndoLogging();
      try {
        element->SetMasterOverrides(element->MasterOverrides() & ~ThxMasterOverrideFlags(mofDims));
        ThxSlideElement* source = element->GetStyleSource(0, true);
        if (source != element) {
          element->ResetHidden();
          if (element->UID() == u"BACKGROUND" || element->UID() == u"AUDIO")
            for (const auto& layer : kLayers) {
              ThxElementPainter* theirs = source->Painters()[size_t(layer.Painter)];
              if (!element->IsMasterOverride(layer.Flag) || !theirs || !theirs->Resource()) continue;
              element->SetMasterOverrides(element->MasterOverrides() & ~ThxMasterOverrideFlags(layer.Flag));
              element->ResetStyleProperties(layer.Section);
            }
        }
        element->Changed();
      } catch (...) {
        element->EndUndoLogging();
        throw;
      }
      element->EndUndoLogging();
    }
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  SlideMinMaxChanged();
}

}  // namespace zv
