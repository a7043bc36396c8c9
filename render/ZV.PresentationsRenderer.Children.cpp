// The master/child relation of the fold-back and alternate outputs.
#include <algorithm>
#include <optional>

#include "ZV.FoldBackPaintBuffer.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementFoldBackTarget.h"

namespace zv {

// Drops each occurrence of the pointer and does nothing when there is none. The child itself is
// not destroyed.
void ThxPresentationsRendererChildren::Remove(ThxPresentationsRenderer* Child) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Child), FItems.end());
}

bool ThxPresentationsRendererChildren::Enabled() const {
  return std::any_of(FItems.begin(), FItems.end(), [](ThxPresentationsRenderer* c) { return c->Enabled(); });
}

bool ThxPresentationsRendererChildren::FoldBackEnabled() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](ThxPresentationsRenderer* c) { return c->Enabled() && c->DisplayType() == dtFoldBack; });
}

// Unlike FoldBackEnabled, this asks only the child's NeedsFrames and not Enabled.
bool ThxPresentationsRendererChildren::FoldBackNeedsFrames() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](ThxPresentationsRenderer* c) { return c->DisplayType() == dtFoldBack && c->NeedsFrames(); });
}

bool ThxPresentationsRendererChildren::AltOutputNeedsFrames() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](ThxPresentationsRenderer* c) { return c->DisplayType() == dtAltOutput && c->NeedsFrames(); });
}

bool ThxPresentationsRendererChildren::NeedsFrames() const {
  return std::any_of(FItems.begin(), FItems.end(), [](ThxPresentationsRenderer* c) { return c->NeedsFrames(); });
}

void ThxPresentationsRendererChildren::UpdateFoldBackDurationLeft(int64_t DurationLeft) {
  const int n = Count();
  // The bound is fixed at the start, so children appended during the loop are not visited, and
  // Count is read again so that a list that shrinks meanwhile is not indexed past its end. The
  // other loops over children follow the same pattern.
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (child->Enabled() && child->DisplayType() == dtFoldBack)
      child->QueueCommand(ThxPresentationsRenderer::cmdFoldBackDurationLeft, TOmniValue(DurationLeft), true);
  }
}

void ThxPresentationsRendererChildren::SetFoldBackRenderersFrozen(bool Value) {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (child->Enabled() && child->DisplayType() == dtFoldBack)
      child->QueueCommand(ThxPresentationsRenderer::cmdFoldBackFrozen, TOmniValue(int64_t(Value)), false);
  }
}

void ThxPresentationsRendererChildren::UpdateViewPort(ThxRenderViewPort Value,
                                                      ThxPresentationDisplayType DisplayType) {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i)
    if (FItems[size_t(i)]->DisplayType() == DisplayType) FItems[size_t(i)]->SetWantViewPort(Value);
}

// DisplayTypes is a bit set indexed by display type: a type with the value 2 is served when bit 4
// is set. ForceFrame skips the NeedsFrames question, but not the Enabled or type test.
void ThxPresentationsRendererChildren::RenderBuffer(const IhxPaintBufferDataPtr& Data,
                                                    ThxPresentationDisplayTypes DisplayTypes, bool ForceFrame) {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (!child->Enabled() || !(DisplayTypes & (1u << child->DisplayType()))) continue;
    if (ForceFrame || child->NeedsFrames())
      child->QueueCommand(ThxPresentationsRenderer::cmdFrame, TOmniValue::FromInterface<IhxPaintBufferData>(Data),
                          false);
  }
}

// A null slide is ignored and does not reset the remembered one, so the same slide with the same
// number after it is not announced again.
void ThxPresentationsRendererChildren::SetCurrentSlide(ThxSlide* Value) {
  if (!Value) return;
  const int32_t number = Value->SlideNo();
  // A slide moved to another number is announced again.
  if (Value == FLastSlide && number == FLastSlideNo) return;
  FLastSlide = Value;
  FLastSlideNo = number;
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (!child->Enabled() || child->DisplayType() == dtMain) continue;
    // The latest number wins; the command only has the child's next pass
    // look at it.
    child->FAnnouncedSlideNo = number;
    child->QueueCommand(ThxPresentationsRenderer::cmdCurrentSlide, TOmniValue(), false);
  }
}

void ThxPresentationsRendererChildren::FlushBuffers() {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (child->Enabled() && child->DisplayType() != dtMain) child->FlushFoldBackTarget();
  }
}

void ThxPresentationsRendererChildren::PaintToScreen(const IhxPaintBufferDataPtr& Data,
                                                     ThxPresentationDisplayTypes DisplayTypes) {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    // TryLock keeps the caller from waiting on a busy child. Such a child is passed over entirely,
    // so Data is not queued for it in this round either.
    if (!child->Enabled() || child->LockOutput() || !child->TryLock()) continue;
    try {
      // Queued before RenderFrame, so that the command is already waiting when the child renders.
      if (Data && (DisplayTypes & (1u << child->DisplayType())))
        child->QueueCommand(ThxPresentationsRenderer::cmdFrame, TOmniValue::FromInterface<IhxPaintBufferData>(Data), false);
      if (child->RenderFrame(false) && child->FContext) {
        if (child->PresentFrame(true)) ++child->FFramesPresented;
      }
    } catch (...) {
      child->UnLock();
      throw;
    }
    child->UnLock();
  }
}

// Fn runs with the renderer locked first and its first show controller second, so it must not keep
// the data beyond the call. The element is looked up on that controller's current slide by a UID
// that depends on the display type. The result is false, and Fn is not called, when the output
// type, controller, slide, element or painter data does not fit.
bool ThxPresentationsRenderer::WithFoldBackTargetData(
    const std::function<void(ThxFoldBackTargetResourceData& Data)>& Fn) {
  if (FDisplayType != dtFoldBack && FDisplayType != dtAltOutput) return false;
  ThxRenderLock lock(*this);
  ThxShowController* first = FShowControllerList.empty() ? nullptr : FShowControllerList.front();
  if (!first || !LockShowController(first)) return false;
  bool found = false;
  try {
    ThxSlide* slide = first->GetCurrentSlide();
    ThxSlideElement* element =
        slide ? slide->FindElementByUID(FDisplayType == dtFoldBack ? u"FOLDBACK_TARGET" : u"ALT_TARGET") : nullptr;
    ThxElementPainter* painter = element ? element->ForegroundPainter() : nullptr;
    if (auto* data = painter ? dynamic_cast<ThxFoldBackTargetResourceData*>(painter->ResourceData()) : nullptr) {
      Fn(*data);
      found = true;
    }
  } catch (...) {
    first->UnLock();
    throw;
  }
  first->UnLock();
  return found;
}

// On the paint thread the flush happens at once; from elsewhere it becomes a command, so the
// target is not yet flushed when this returns.
void ThxPresentationsRenderer::FlushFoldBackTarget() {
  if (OnPaintThread())
    WithFoldBackTargetData([](ThxFoldBackTargetResourceData& Data) { Data.FlushBuffers(); });
  else
    QueueCommand(cmdFlushFoldBackTarget, TOmniValue(), true);
}

void ThxPresentationsRenderer::ShowAnnouncedSlide() {
  ThxShowController* first = FShowControllerList.empty() ? nullptr : FShowControllerList.front();
  // If the controller cannot be locked, the announced number is left in place for a later call.
  if (!first || !LockShowController(first)) return;
  try {
    // Taken under the lock it was announced under: a go-live that asked
    // this output for its own slide meanwhile has dropped it.
    const int32_t slideNo = FAnnouncedSlideNo.exchange(0);
    // Slide numbers start at 1 and zero means nothing is announced. With 3 announced, slide 2
    // current and five slides, Slides(2) goes live; with only two slides the announcement is used
    // up without effect.
    ThxPresentation* presentation = slideNo > 0 ? first->GetCurrentPresentation() : nullptr;
    if (presentation && presentation->CurrentSlideNum() != slideNo && presentation->SlideCount() >= slideNo)
      first->GoLive(lsSlide, presentation->Slides(int(slideNo - 1)), false, true);
  } catch (...) {
    first->UnLock();
    throw;
  }
  first->UnLock();
}

void ThxPresentationsRenderer::AddChild(ThxPresentationsRenderer* Child) {
  ThxRenderLock lock(*this);
  FChildren.Add(Child);
}

// The list changes under the master's lock. SetMasterRenderer calls this while already holding
// that lock, so it has to be re-entrant.
void ThxPresentationsRenderer::RemoveChild(ThxPresentationsRenderer* Child) {
  ThxRenderLock lock(*this);
  FChildren.Remove(Child);
}

void ThxPresentationsRenderer::SetMasterRenderer(ThxPresentationsRenderer* Master) {
  ThxPresentationsRenderer* old = FMasterRenderer;
  if (Master == old || Master == this) return;
  // The new master's lock, then the one this renderer answers with now (the
  // old master's, or its own): masters before children. With both held no
  // thread can hold a lock of this renderer that it would then release
  // from the wrong renderer.
  std::optional<ThxRenderLock> newLock;
  // No new master means no lock to take here, hence the optional.
  if (Master) newLock.emplace(*Master);
  ThxRenderLock current(*this);
  const int32_t n = FAnimationCounter;
  const bool paused = FLockAnimation;
  // The animation count is unwound while FMasterRenderer still names the old master, then built up
  // again under the new one. A paused renderer with a count of 2 gets two stops and a resume here,
  // and a pause and two starts at the end.
  for (int32_t i = 0; i < n; ++i) StopAnimation();
  if (paused) ResumeAnimation();
  if (old) old->RemoveChild(this);
  FMasterRenderer = Master;
  FAddedToMaster = 0;
  UpdateThreadContext();
  // A renderer being destroyed only detaches: it joins no new list and its animation is not
  // started again.
  if (FDestroying) return;
  if (Master) Master->AddChild(this);
  // The pause is restored before the starts, so the animation does not run unpaused in between.
  if (paused) PauseAnimation();
  for (int32_t i = 0; i < n; ++i) StartAnimation();
}

}  // namespace zv
