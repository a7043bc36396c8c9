// The model's share of the show controller: its resource-data list, its
// children, the play-back settings that reach every output, the animation
// count and the delivery of live-data changes.
#include "ZV.ShowController.h"

#include <algorithm>

#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

// ---- Children --------------------------------------------------------------

ThxShowController* ThxShowControllerChildren::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return FItems[size_t(Index)];
}

void ThxShowControllerChildren::Remove(ThxShowController* Child) {
  const auto it = std::find(FItems.begin(), FItems.end(), Child);
  if (it != FItems.end()) FItems.erase(it);
}

int ThxShowControllerChildren::IndexOf(const ThxShowController* Child) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Child);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void ThxShowControllerChildren::GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious,
                                          bool BasicChange) {
  for (int i = 0; i < Count(); ++i) Items(i)->GoLiveLow(GoLiveState, Slide, StorePrevious, BasicChange, false);
}

void ThxShowControllerChildren::PrepareLow(bool BasicChange, bool InThread) {
  for (int i = 0; i < Count(); ++i) {
    ThxShowController* child = Items(i);
    child->UnLock();
    try {
      child->PrepareLow(BasicChange, InThread);
    } catch (...) {
      child->Lock();
      throw;
    }
    child->Lock();
  }
}

void ThxShowControllerChildren::UnLockRenderer() {
  for (int i = 0; i < Count(); ++i)
    if (IhxRendererView* renderer = Items(i)->Renderer()) renderer->SetLockOutput(false);
}

void ThxShowControllerChildren::GraphComplete() {
  for (int i = 0; i < Count(); ++i) Items(i)->GraphComplete();
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)()) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)();
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(bool), bool Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(int64_t), int64_t Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

void ThxShowControllerChildren::DoProcForObject(void (ThxShowController::*Proc)(int), int Value) {
  for (int i = 0; i < Count(); ++i) (Items(i)->*Proc)(Value);
}

// ---- Controller --------------------------------------------------------------

ThxShowController::ThxShowController() : FResourceDataList(std::make_shared<ThxShowResourceDataList>(this)) {}

ThxShowController::~ThxShowController() {
  if (FMaster) FMaster->RemoveChild(this);
  while (FChildren.Count() > 0) RemoveChild(FChildren.Items(FChildren.Count() - 1));
  if (FResourceDataList && FResourceDataList->ShowController() == this) FResourceDataList->SetShowController(nullptr);
}

void ThxShowController::AddChild(ThxShowController* Child) {
  if (!Child || Child == this || FChildren.IndexOf(Child) >= 0) return;
  if (Child->FMaster) Child->FMaster->RemoveChild(Child);
  FChildren.Add(Child);
  Child->FMaster = this;
  Child->FResourceDataList = FResourceDataList;
}

void ThxShowController::RemoveChild(ThxShowController* Child) {
  if (!Child || FChildren.IndexOf(Child) < 0) return;
  FChildren.Remove(Child);
  Child->FMaster = nullptr;
  // The child goes back to a list of its own.
  Child->FResourceDataList = std::make_shared<ThxShowResourceDataList>(Child);
}

ThxPresentation* ThxShowController::GetCurrentPresentation() {
  ThxSlide* slide = GetCurrentSlide();
  return slide ? slide->Presentation() : nullptr;
}

std::shared_ptr<IhxContext> ThxShowController::Context() const {
  const IhxRendererView* renderer = Renderer();
  return renderer ? renderer->Context() : nullptr;
}

void ThxShowController::SetVolume(int Value) {
  FVolume = Value;
  FChildren.DoProcForObject(&ThxShowController::SetVolume, Value);
}

void ThxShowController::SetPreviewMode(bool Value) {
  FPreviewMode = Value;
  FChildren.DoProcForObject(&ThxShowController::SetPreviewMode, Value);
}

void ThxShowController::SetRepeating(bool Value) {
  FRepeating = Value;
  FChildren.DoProcForObject(&ThxShowController::SetRepeating, Value);
}

void ThxShowController::SetProgress(int64_t Value) {
  FProgress = Value;
  FChildren.DoProcForObject(&ThxShowController::SetProgress, Value);
}

void ThxShowController::StartAnimation() { ++FAnimationCount; }

void ThxShowController::StopAnimation() {
  int current = FAnimationCount.load();
  while (current > 0 && !FAnimationCount.compare_exchange_weak(current, current - 1)) {
  }
}

bool ThxShowController::GraphComplete() {
  FChildren.GraphComplete();
  return !FRepeating;
}

void ThxShowController::DeliverDelayedChanges() {
  if (!TryLock()) {
    PostDelayedChanges();
    return;
  }
  try {
    ThxScopedUpdate update(this);
    const ThxShowResourceChangeFlags flags = FResourceDataList ? FResourceDataList->ResourceChangedDelay(0) : 0;
    if (flags & cfDimsChanged) SlideMinMaxChanged(false);
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
}

void ThxShowController::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  if (!Data) return;
  // Every painter of the data, children's too: they share the data.
  for (ThxElementPainter* painter : Data->ElementPainters()) painter->ResourceDataChanged(Data, Flags);
}

TaeRenderBitmapCache* ThxShowController::TextRenderCache() const {
  const ThxPresentationDisplayMode mode = DisplayMode();
  return mode == dmEdit || mode == dmPreviewEditorTransition ? ThxModelStartup::TextRenderCache() : nullptr;
}

}  // namespace zv
