/*
 * Stands in for a window's renderer by running a software context with no window behind it.
 * Controllers register with the view and are told of size changes and of a lost or changed device.
 * Registration, device notices and frames run under the view's lock.
 */
#include "ZV.OffscreenRendererView.h"

#include <algorithm>

#include "HX.ContextSoft.h"
#include "ZV.ShowController.h"

namespace zv {

ThxOffscreenRendererView::ThxOffscreenRendererView(const ThxRendererRequest& Request)
    : FRequest(Request), FOutputSize(Request.OutputSize), FTargetSize(Request.OutputSize) {
  FContext = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  FContext->SetInitParams(params);
  // Without a context the view still exists and keeps its sizes, but RunFrame then returns false.
  if (!FContext->InitContext(nullptr)) {
    FContext.reset();
    return;
  }
  FContext->SetOnDeviceLost([this](IhxContext*) { TellControllers(true); });
  FContext->SetOnDeviceChanged([this](IhxContext*) { TellControllers(false); });
}

int32_t ThxOffscreenRendererView::Lock() {
  // The depth changes only while FLock is held, so UnLock lowers it before letting go.
  FLock.lock();
  return ++FLockDepth;
}

int32_t ThxOffscreenRendererView::UnLock() {
  const int32_t depth = --FLockDepth;
  FLock.unlock();
  return depth;
}

void ThxOffscreenRendererView::TellControllers(bool Lost) {
  ThxScopedModelLock<IhxRendererView> lock(this);
  if (OnDeviceNotice) OnDeviceNotice(Lost);
  // Walks a copy, since a controller may add or remove itself while it is being told.
  for (ThxShowController* controller : std::vector<ThxShowController*>(FControllers))
    Lost ? controller->DeviceLost() : controller->DeviceChanged();
}

ThxOffscreenRendererView::~ThxOffscreenRendererView() {
  for (ThxShowController* controller : std::vector<ThxShowController*>(FControllers))
    if (controller->Renderer() == this) controller->SetRenderer(nullptr);
  // The context is shared and may outlive the view, so the callbacks that capture this are taken
  // off.
  if (FContext) {
    FContext->SetOnDeviceLost(nullptr);
    FContext->SetOnDeviceChanged(nullptr);
  }
}

std::shared_ptr<IhxContext> ThxOffscreenRendererView::Context() const { return FContext; }

void ThxOffscreenRendererView::SetOutputSize(const TRect& Value) {
  FOutputSize = Value;
  for (ThxShowController* controller : FControllers) controller->OutputSizeChanged();
}

void ThxOffscreenRendererView::SetTargetSize(const TRect& Value) {
  FTargetSize = Value;
  for (ThxShowController* controller : FControllers) controller->OutputSizeChanged();
}

void ThxOffscreenRendererView::AddShowController(ThxShowController* Controller) {
  ThxScopedModelLock<IhxRendererView> lock(this);
  // A controller is listed once, so it gets each notice once.
  if (std::find(FControllers.begin(), FControllers.end(), Controller) == FControllers.end())
    FControllers.push_back(Controller);
}

void ThxOffscreenRendererView::RemoveShowController(ThxShowController* Controller) {
  ThxScopedModelLock<IhxRendererView> lock(this);
  std::erase(FControllers, Controller);
}

// Counts a frame only when the scene could be begun.
bool ThxOffscreenRendererView::RunFrame() {
  ThxScopedModelLock<IhxRendererView> lock(this);
  if (!FContext || !FContext->BeginScene()) return false;
  FContext->Clear(0xFF000000);
  FContext->EndScene();
  ++FFrames;
  return true;
}

ThxRendererFactory ThxOffscreenRendererView::Factory() {
  return [](const ThxRendererRequest& Request) { return std::make_unique<ThxOffscreenRendererView>(Request); };
}

}  // namespace zv
