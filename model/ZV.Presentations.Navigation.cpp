// ThxPresentation: the slide list as the operator and the show see it.
// Creating, inserting, moving and deleting slides as undo steps, the
// current slide and its change on the output, stepping through the show,
// and the automatic advance that the current slide's progress drives.
//
// The current number is 0 (no current slide) or lies within
// 1..SlideCount after every operation here. A slide that leaves the list
// leaves the controller's render states first, so no state shows a slide
// the list no longer holds.
#include <algorithm>
#include <set>

#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {
namespace {

using ThxPresentationLock = ThxScopedModelLock<ThxPresentation>;

// One undo sequence of the presentation for a scope; it closes also when
// the work raises.
class ThxPresentationSequence {
 public:
  ThxPresentationSequence(ThxPresentation& Presentation, bool AllowExtend, const char16_t* SeqName,
                          const char16_t* Caption)
      : FPresentation(Presentation), FOpened(Presentation.BeginUndoSequence(AllowExtend, SeqName, Caption)) {}
  ~ThxPresentationSequence() { FPresentation.EndUndoSequence(); }
  ThxPresentationSequence(const ThxPresentationSequence&) = delete;
  ThxPresentationSequence& operator=(const ThxPresentationSequence&) = delete;
  bool Opened() const { return FOpened; }

 private:
  ThxPresentation& FPresentation;
  bool FOpened;
};

void SetIntValue(IhxUndoActionPropSet& Action, const char16_t* Key, int Value) {
  Action.PropSet().SetPropertyValue(Key, dtInt, ThxVariant::Int(Value));
}

// The render states a removed slide hands over to the new current slide.
constexpr ThxRenderStateKind kHandedOverStates[] = {rskCurrent, rskActive, rskPaused};

}  // namespace

// ---- Creating slides -----------------------------------------------------

ThxSlide* ThxPresentation::CreateSlide() {
  ThxPresentationLock lock(this);
  ThxPresentationSequence sequence(*this, false, u"p-create-slide", u"Create Slide");
  const bool hadCurrent = CurrentSlide() != nullptr;
  ThxSlide* slide = CreateSlide(nullptr);
  if (!hadCurrent) SetCurrentSlide(slide);
  return slide;
}

ThxSlide* ThxPresentation::CreateSlide(ThxSlide* /*MasterSlide*/) {
  ThxPresentationLock lock(this);
  ThxPresentationSequence sequence(*this, false, u"p-create-slide", u"Create Slide");
  auto owned = std::make_unique<ThxSlide>(FSlideList.get());
  owned->SetRowID(NextTempRowID());
  owned->InitUndoStackInfo(FUndoStack);
  ThxSlide* slide = FSlideList->Add(std::move(owned));
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"p-create-slide", u"Create Slide", action)) action->ObjectRefDictionary()[u"p-slide-ref"] = slide;
  Changed();
  return slide;
}

ThxSlide* ThxPresentation::CreateSlideAtIndex(int Index, bool Themed) {
  ThxPresentationLock lock(this);
  ThxPresentationSequence sequence(*this, false, u"p-create-slide", u"Create Slide");
  ThxScopedUpdate update(this);
  ThxSlide* remembered = CurrentSlide();
  // However the insertion ends, the slide that was current stays current.
  struct ThxKeepCurrent {
    ThxPresentation& P;
    ThxSlide* Slide;
    ~ThxKeepCurrent() { P.FCurrentSlideNum = Slide ? Slide->SlideNo() : 1; }
  } keep{*this, remembered};

  ThxSlide* master = nullptr;
  if (Themed && FSlideList->Count() > 0) master = FSlideList->Items(Index == 0 ? 0 : Index - 1)->MasterSlide();
  auto owned = std::make_unique<ThxSlide>(FSlideList.get());
  owned->SetRowID(NextTempRowID());
  owned->InitUndoStackInfo(FUndoStack);
  ThxSlide* slide = FSlideList->Insert(Index, std::move(owned));
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"p-create-slide", u"Create Slide", action)) action->ObjectRefDictionary()[u"p-slide-ref"] = slide;

  ThxPresentation* theme = master ? master->Presentation() : nullptr;
  if (theme && !theme->IsGlobal()) {
    // A title slide is followed by content; only the first slide keeps a
    // title layout in front of it.
    const bool wantsContent = Index > 0 ? master->UID() == u"TITLE" : master->UID() != u"TITLE";
    if (wantsContent)
      if (ThxSlide* content = theme->FindSlideByUID(u"TITLE_CONTENT")) master = content;
  }
  if (master) {
    slide->SetTheme(master->Presentation());
    slide->SetThemeSlideUID(master->UID());
  } else {
    FixThemeConnection(true);
  }
  Changed();
  return slide;
}

ThxSlide* ThxPresentation::AddSlide(bool DuplicateSelected) {
  ThxPresentationLock lock(this);
  ThxPresentationSequence sequence(*this, false, u"p-create-slide2", u"Add or Duplicate Slides");
  ThxScopedUpdate update(this);
  if (DuplicateSelected && FSlideList->SelectedCount() > 0)
    if (ThxSlide* last = DuplicateSelectedSlides()) return last;
  ThxSlide* slide = CreateSlideAtIndex(FCurrentSlideNum, true);
  slide->FixThemeConnection(false);
  slide->UpdateCopyrightInfo();
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->SetSelectedMark(false);
  SetCurrentSlideNum(slide->SlideNo());
  return slide;
}

// ---- Moving and removing slides ------------------------------------------

void ThxPresentation::MoveSlide(int CurIndex, int NewIndex) {
  {
    ThxPresentationLock lock(this);
    FSlideList->Items(CurIndex);  // the index checks, before anything is logged
    FSlideList->Items(NewIndex);
    ThxPresentationSequence sequence(*this, false, u"p-move-slide", u"Move Slide");
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"p-move-slide", u"Move Slide", action)) {
      SetIntValue(*action, u"cur-index", CurIndex);
      SetIntValue(*action, u"new-index", NewIndex);
    }
    const int current = FCurrentSlideNum;
    FSlideList->Move(CurIndex, NewIndex);
    FCurrentSlideNum = current;
  }
  Changed();
}

void ThxPresentation::DeleteSlide(int Index) {
  {
    ThxPresentationLock lock(this);
    ThxSlide* slide = FSlideList->Items(Index);
    ThxPresentationSequence sequence(*this, false, u"p-delete-slide", u"Delete Slide");
    slide->SetMasterSlide(nullptr);
    if (sequence.Opened()) {
      // The followers let go of a slide the undo step keeps; a freed slide
      // lets them go itself.
      while (!slide->FChildSlides.empty()) {
        ThxSlide* child = slide->FChildSlides.back();
        if (child->MasterSlide() == slide)
          slide->RemoveChildSlide(child);
        else
          slide->FChildSlides.pop_back();
      }
    }
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (sequence.Opened() && CreateUndoAction(u"p-delete-slide", u"Delete Slide", action)) {
      SetIntValue(*action, u"del-index", Index);
      action->PropSet().SetPropertyValue(u"del-uid", dtStr, ThxVariant::Text(slide->UID()));
      bool kept = false;
      RemoveSlideLow(slide, [&] {
        kept = MoveSlideIntoAction(slide, *action, u"del-slide-object");
        return std::unique_ptr<ThxSlide>();
      });
      if (!kept) {
        // The action could not take the slide: it leaves the step and the
        // slide is freed like an unlogged one.
        FUndoStack->ForceRemoveUndoActionFromSeq(action);
        RemoveSlide(slide);
      }
    } else {
      RemoveSlide(slide);
    }
  }
  Changed();
}

void ThxPresentation::ClearSlideListWithLog() {
  ThxPresentationLock lock(this);
  if (FSlideList->Count() == 0) return;
  ThxPresentationSequence sequence(*this, false, u"p-clear-slide-list", u"(clear slide list)");
  if (sequence.Opened()) {
    for (int i = FSlideList->Count() - 1; i >= 0; --i) DeleteSlide(i);
    return;
  }
  FSlideList->Clear();
  if (FCurrentSlideNum != 0) {
    FCurrentSlideNum = 0;
    CurrentSlideChanged();
  }
}

std::unique_ptr<ThxSlide> ThxPresentation::RemoveSlideLow(ThxSlide* Slide,
                                                          const std::function<std::unique_ptr<ThxSlide>()>& TakeOut) {
  ThxPresentationLock lock(this);
  ThxShowController* controller = ShowController();
  bool noted[std::size(kHandedOverStates)] = {};
  if (controller)
    for (size_t i = 0; i < std::size(kHandedOverStates); ++i)
      if (controller->RenderStateSlide(kHandedOverStates[i]) == Slide) {
        Slide->HideSlide();
        controller->ClearRenderState(kHandedOverStates[i]);
        noted[i] = true;
      }
  const int number = FCurrentSlideNum;
  std::unique_ptr<ThxSlide> owned = TakeOut();
  if (FSlideList->Count() < FCurrentSlideNum) --FCurrentSlideNum;
  if (controller && std::find(std::begin(noted), std::end(noted), true) != std::end(noted)) {
    ThxSlide* current = CurrentSlide();
    for (size_t i = 0; i < std::size(kHandedOverStates); ++i)
      if (noted[i]) controller->SetRenderStateSlide(kHandedOverStates[i], current);
    controller->Invalidate();
  }
  // Told once the states show the new current slide: while they were
  // cleared the controller would not count this as its presentation.
  if (FCurrentSlideNum != number) CurrentSlideChanged();
  return owned;
}

void ThxPresentation::RemoveSlide(ThxSlide* Slide) {
  RemoveSlideLow(Slide, [&] {
    const int index = FSlideList->IndexOf(Slide);
    if (index >= 0) FSlideList->Delete(index);
    return std::unique_ptr<ThxSlide>();
  });
}

std::unique_ptr<ThxSlide> ThxPresentation::ExtractSlide(ThxSlide* Slide) {
  // Out of every render state as well, so that no state keeps a slide the
  // list no longer owns.
  return RemoveSlideLow(Slide, [&] { return DetachSlide(Slide); });
}

// ---- Lookups ---------------------------------------------------------------

int ThxPresentation::IndexOfSlideByUID(std::u16string_view UID) {
  ThxPresentationLock lock(this);
  return FSlideList->IndexOfSlideByUID(UID);
}

ThxSlide* ThxPresentation::FindSlideByUID(std::u16string_view UID) {
  ThxPresentationLock lock(this);
  return FSlideList->FindSlideByUID(UID);
}

int ThxPresentation::IndexOfSlideByID(int64_t aRowID) {
  ThxPresentationLock lock(this);
  return FSlideList->IndexOfSlideByID(aRowID);
}

int ThxPresentation::VisibleIndexOfSlideByID(int64_t aRowID) {
  ThxPresentationLock lock(this);
  return FSlideList->VisibleIndexOfSlideByID(aRowID);
}

ThxSlide* ThxPresentation::FindSlideByID(int64_t aRowID) {
  ThxPresentationLock lock(this);
  return FSlideList->FindSlideByID(aRowID);
}

bool ThxPresentation::ContainsDuplicateUIDs() {
  ThxPresentationLock lock(this);
  std::set<std::u16string> seen;
  for (int i = 0; i < FSlideList->Count(); ++i)
    if (!seen.insert(FSlideList->Items(i)->UID()).second) return true;
  return false;
}

// ---- The current slide ---------------------------------------------------

void ThxPresentation::SetCurrentSlide(ThxSlide* Slide) { SetCurrentSlideNum(FSlideList->IndexOf(Slide) + 1); }

void ThxPresentation::SetCurrentSlideLow(ThxSlide* Slide) {
  {
    ThxPresentationLock lock(this);
    FCurrentSlideNum = FSlideList->IndexOf(Slide) + 1;
  }
  CurrentSlideChanged();
}

void ThxPresentation::SetCurrentSlideNum(int Value) {
  ThxShowController* controller = ShowController();
  bool numberChanged = false, liveChange = false;
  {
    ThxPresentationLock lock(this);
    if (Value < 1 || Value > FSlideList->Count()) return;
    numberChanged = FCurrentSlideNum != Value;
    // Also an unchanged number goes live when the output shows another
    // slide of this presentation (after an edit, say).
    liveChange = controller && controller->GetCurrentPresentation() == this &&
                 FSlideList->Items(Value - 1) != controller->GetCurrentSlide();
    if (numberChanged || liveChange) {
      ThxPresentationSequence sequence(*this, true, u"p-current-slide", u"Set Current Slide");
      std::shared_ptr<IhxUndoActionPropSet> action;
      if (CreateUndoAction(u"p-current-slide", u"Set Current Slide", action)) {
        SetIntValue(*action, u"before", FCurrentSlideNum);
        SetIntValue(*action, u"after", Value);
      }
    }
    FCurrentSlideNum = Value;
  }
  if (liveChange) GoLiveWithCurrentSlide(*controller);
  if (numberChanged) SelectionChanged();
}

void ThxPresentation::GoLiveWithCurrentSlide(ThxShowController& Controller) {
  Controller.KillFocus();
  ThxScopedUpdate controllerUpdate(&Controller);
  ThxPresentationLock lock(this);
  // Theme re-links waiting for an open update run now: the slide goes on
  // air with its final layout.
  uint32_t pending = 0;
  {
    std::lock_guard own(FLock);
    pending = FUpdateFlags & (kPresentationFixThemeConnection | kPresentationFixThemeSlides);
    FUpdateFlags &= ~pending;
  }
  if (pending & kPresentationFixThemeConnection) FixThemeConnection(false);
  if (pending & kPresentationFixThemeSlides) FixThemeConnectionSlides(false);
  ThxSlide* slide = CurrentSlide();
  Controller.SetRenderStateSlide(rskCurrent, slide);
  CurrentSlideChanged();
  if (Controller.BlackOrLogoShown()) {
    // Behind black or the logo the slide waits, ready, until they lift.
    Controller.SetRenderStateSlide(rskPaused, slide);
    if (ThxSlide* paused = Controller.RenderStateSlide(rskPaused)) paused->PrepareShow();
  } else {
    Controller.PrepareSlide(slide, false);
    Controller.RenderState(rskLastActive).Assign(Controller.RenderState(rskActive));
    Controller.SetRenderStateSlide(rskActive, slide);
    if (slide) slide->ShowSlide();
    ThxSlide* last = Controller.RenderStateSlide(rskLastActive);
    if (last && last != slide) last->HideSlide();
    Controller.ClearRenderState(rskLastActive);
    Controller.Invalidate();
    Controller.PlayBackTypeChange();
  }
  Controller.UpdateFoldBackNextItem(Controller.FoldBackNextItem());
  if (IhxRendererView* renderer = Controller.Renderer())
    if (renderer->FoldBackFrozen() && Controller.GetCurrentSlide() != CurrentSlide()) renderer->SetFoldBackFrozen(false);
}

// ---- Navigation ----------------------------------------------------------

bool ThxPresentation::NavigationIsLive() {
  ThxShowController* controller = ShowController();
  if (!controller) return false;
  if (controller->ActiveGoLiveState() == lsLogo) {
    const ThxSlide* active = controller->RenderStateSlide(rskActive);
    if (active && active->Presentation() == this) return true;
  }
  return controller->GetCurrentPresentation() == this;
}

void ThxPresentation::GoToSlideNumber(int Number) {
  if (!NavigationIsLive()) {
    SetCurrentSlideNumLow(Number);
    return;
  }
  // Left waiting for whoever steps (the output window, the main window) to
  // send it on; the controller sends it on itself when nobody does.
  ThxShowController* controller = ShowController();
  ThxScopedModelLock<ThxShowController> lock(controller);
  controller->GoLive(lsSlide, FSlideList->Items(Number - 1), true, false);
  controller->SlideLeftWaiting();
}

void ThxPresentation::RestartSlide(ThxSlide* Slide) { Slide->GotoStart(false); }

void ThxPresentation::FirstSlide() {
  ThxPresentationLock lock(this);
  if (FCurrentSlideNum <= 1 || FSlideList->Count() == 0) return;
  GoToSlideNumber(1);
}

void ThxPresentation::LastSlide() {
  ThxPresentationLock lock(this);
  const int count = FSlideList->Count();
  if (FCurrentSlideNum == count || count == 0) return;
  GoToSlideNumber(count);
}

void ThxPresentation::PrevSlide() {
  ThxPresentationLock lock(this);
  if (FCurrentSlideNum <= 1 || FSlideList->Count() == 0) return;
  GoToSlideNumber(FCurrentSlideNum - 1);
}

void ThxPresentation::NextSlide(bool ForceRestart) {
  ThxPresentationLock lock(this);
  ThxShowController* controller = ShowController();
  const int count = FSlideList->Count();
  // Nothing to step to; a looping show without slides stays as it is.
  if (count == 0) return;
  int target = FCurrentSlideNum + 1;
  if (FCurrentSlideNum == count) {
    if (!FLooping) {
      if (controller) controller->ShowEnd();
      return;
    }
    if (count == 1) {
      RestartSlide(FSlideList->Items(0));
      return;
    }
    if (controller && controller->GetCurrentPresentation() == this) controller->InvalidateProgress();
    ResetSlidesToStart();
    target = 1;
  }
  if (ForceRestart) RestartSlide(FSlideList->Items(target - 1));
  GoToSlideNumber(target);
}

void ThxPresentation::PrevBuild() {
  ThxPresentationLock lock(this);
  if (ThxSlide* slide = CurrentSlide()) slide->PrevBuild();
}

void ThxPresentation::NextBuild() {
  ThxPresentationLock lock(this);
  if (ThxSlide* slide = CurrentSlide()) slide->NextBuild();
}

bool ThxPresentation::AtBegOfBuilds() { return FCurrentSlideNum == 1 && FPresentationType != ptPowerPoint; }

bool ThxPresentation::AtEndOfBuilds() {
  return FCurrentSlideNum == SlideCount() && FPresentationType != ptPowerPoint;
}

void ThxPresentation::ResetSlidesToStart() {
  ThxPresentationLock lock(this);
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->ResetSlideToStart();
}

void ThxSlide::ResetSlideToStart() {
  FWantGotoStart = true;
  FWaitingForUserAction = false;
}

// ---- Progress and automatic advance --------------------------------------

bool ThxPresentation::CalculateProgress(bool DoAdvance, bool UpdateController) {
  ThxPresentationLock lock(this);
  ThxSlide* slide = CurrentSlide();
  int64_t duration = 0, progress = 0;
  if (slide) {
    if (!slide->GetPrepared()) return false;
    slide->CalculateProgress();
    duration = slide->Duration();
    progress = slide->Progress();
  }
  ThxShowController* controller = ShowController();
  bool result = false;
  if (UpdateController && controller) {
    switch (controller->ReportProgress(progress, duration, DoAdvance)) {
      case ThxProgressReport::prUnchanged: return false;
      case ThxProgressReport::prChanged: return true;
      case ThxProgressReport::prTaken: break;
    }
    result = true;
  }
  const bool advancing = DoAdvance && controller && controller->PlayState() == pbsPlaying && slide &&
                         !controller->MasterShowController();
  if (!advancing) return result;
  if (slide->Looping()) {
    // A looping slide without a length would restart on every frame.
    if (duration > 0 && progress >= duration) RestartSlide(slide);
    return result;
  }
  const auto action = ThxSlideAdvanceType(slide->GetStylePropertyValue(u"SlideAdvance", u"Action").ToInt64());
  if (action != saClick && !slide->WaitingForUserAction() && progress >= duration) {
    // Marked first, so that the end reported again on later frames does
    // not advance a second time.
    slide->SetWaitingForUserAction(true);
    NextSlide(true);
  }
  return result;
}

}  // namespace zv
