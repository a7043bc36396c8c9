// The master/child relation of the fold-back and alternate outputs.
#include <algorithm>

#include "ZV.PresentationsRenderer.h"

namespace zv {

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

void ThxPresentationsRendererChildren::PaintToScreen(const IhxPaintBufferDataPtr& Data,
                                                     ThxPresentationDisplayTypes DisplayTypes) {
  const int n = Count();
  for (int i = 0; i < n && i < Count(); ++i) {
    ThxPresentationsRenderer* child = FItems[size_t(i)];
    if (!child->Enabled() || child->LockOutput() || !child->TryLock()) continue;
    try {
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

void ThxPresentationsRenderer::AddChild(ThxPresentationsRenderer* Child) {
  Lock();
  FChildren.Add(Child);
  UnLock();
}

void ThxPresentationsRenderer::RemoveChild(ThxPresentationsRenderer* Child) {
  Lock();
  FChildren.Remove(Child);
  UnLock();
}

void ThxPresentationsRenderer::SetMasterRenderer(ThxPresentationsRenderer* Master) {
  if (Master == FMasterRenderer) return;
  ThxPresentationsRenderer* old = FMasterRenderer;
  ThxPresentationsRenderer* locked = old ? old : Master ? Master : this;
  int32_t n = 0;
  bool paused = false;
  locked->LockNow();
  try {
    n = FAnimationCounter;
    paused = FLockAnimation;
    for (int32_t i = 0; i < n; ++i) StopAnimation();
    if (paused) ResumeAnimation();
    if (old) old->RemoveChild(this);
    FMasterRenderer = Master;
    FAddedToMaster = 0;
    UpdateThreadContext();
  } catch (...) {
    locked->UnLock();
    throw;
  }
  locked->UnLock();

  Lock();  // the new master's lock when there is one
  try {
    if (!FDestroying) {
      if (Master) Master->AddChild(this);
      if (paused) PauseAnimation();
      for (int32_t i = 0; i < n; ++i) StartAnimation();
    }
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
}

}  // namespace zv
